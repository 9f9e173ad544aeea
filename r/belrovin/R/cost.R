# The expected cost of a study.

cost_rates <- function(fixed = 0, capture_period = 0, resight_period = 0, mark = 0,
                       sighting = 0, effort = 0, pilot = NULL) {
  checked_rates(list(fixed = fixed, capture_period = capture_period,
                     resight_period = resight_period, mark = mark, sighting = sighting,
                     effort = effort, pilot = pilot), !missing(effort))
}

# The rates of cost_rates(), checked as belrovin-plan checks --cost, where
# `effort_given` says whether `effort` was given: effort and pilot each
# need the other, as their keys do (effort = 0 with a pilot gives the
# effort without costing it).
checked_rates <- function(rates, effort_given) {
  meanings <- c(fixed = "the cost of the study, whatever its size",
                capture_period = "the cost of each capture period",
                resight_period = "the cost of each resighting-only period",
                mark = "the cost of each animal newly marked, adult or young",
                sighting = "the cost of each sighting of a marked animal",
                effort = "the cost of each unit of capture effort in a capture period")
  for (name in names(meanings)) {
    rate <- rates[[name]]
    if (!(is.numeric(rate) && length(rate) == 1 && is.finite(rate) && rate >= 0)) {
      stop(sprintf("`%s` must be a single finite number of 0 or more: %s", name, meanings[[name]]),
           call. = FALSE)
    }
    rates[[name]] <- as.numeric(rate)
  }
  pilot <- rates$pilot
  pilot_form <- paste("c(P0 = , E0 = ), the capture probability P0 that a pilot study reached",
                      "with the capture effort E0, as c(P0 = 0.3, E0 = 10)")
  if (!is.null(pilot)) {
    if (!(is.numeric(pilot) && length(pilot) == 2 && setequal(names(pilot), c("P0", "E0")))) {
      stop("`pilot` must be NULL or ", pilot_form, call. = FALSE)
    }
    P0 <- pilot[["P0"]]
    E0 <- pilot[["E0"]]
    if (!isTRUE(P0 > 0 && P0 < 1)) {
      stop(sprintf("`pilot`'s P0 = %s must be a capture probability above 0 and below 1%s",
                   format(P0, digits = 15), percent_hint(P0)), call. = FALSE)
    }
    if (!isTRUE(E0 > 0 && is.finite(E0))) {
      stop(sprintf("`pilot`'s E0 = %s must be a finite effort above 0", format(E0, digits = 15)),
           call. = FALSE)
    }
    pilot <- c(P0 = as.numeric(P0), E0 = as.numeric(E0))
  }
  if (effort_given && is.null(pilot)) {
    stop("`effort` needs `pilot`: ", pilot_form, call. = FALSE)
  }
  if (!is.null(pilot) && !effort_given) {
    stop("`pilot` goes with `effort`, the cost of each unit of capture effort ",
         "(0 gives the effort without costing it)", call. = FALSE)
  }
  rates["pilot"] <- list(pilot)
  structure(rates, class = "belrovin_cost_rates")
}

cost_table <- function(design, N = design$n, P = design$p, fixed = 0, capture_period = 0,
                       resight_period = 0, mark = 0, sighting = 0, effort = 0, pilot = NULL) {
  check_design(design)
  rates <- checked_rates(list(fixed = fixed, capture_period = capture_period,
                             resight_period = resight_period, mark = mark, sighting = sighting,
                             effort = effort, pilot = pilot), !missing(effort))
  table <- .cost_table(unclass(with_grids(design, N, P)), unclass(rates))
  if (length(table$stopped) > 0) model_check_error(table$stopped$N, table$stopped$P)
  table$N <- as_written(table$N)
  table$P <- as_written(table$P)
  data.frame(table, stringsAsFactors = FALSE)
}
