# The power of a design's estimates to detect trends.

power_table <- function(design, N = design$n, P = design$p, survival = NULL, population = NULL,
                        alpha = 0.05, process_sd = 0, process_sd_population = 0,
                        one_sided = FALSE) {
  check_design(design)
  if (is.null(survival) && is.null(population)) {
    stop("name at least one trend: `survival` or `population`", call. = FALSE)
  }
  question <- power_question(design, survival, population, alpha, process_sd,
                             process_sd_population, one_sided)
  table <- .power_table(unclass(with_grids(design, N, P)), question)
  if (length(table$stopped) > 0) model_check_error(table$stopped$N, table$stopped$P)
  table$N <- as_written(table$N)
  table$P <- as_written(table$P)
  data.frame(table, stringsAsFactors = FALSE)
}

# The trends asked about and their test, checked as belrovin-plan checks
# --power and its options: the list that the bridge reads, `change` and
# `process_sd` named by the trends asked about (none where neither is).
power_question <- function(design, survival, population, alpha, process_sd,
                           process_sd_population, one_sided) {
  trends <- list(
    survival = list(change = survival, sd = process_sd, sd_name = "process_sd",
                    meaning = "the change of adult survival from the first interval to the last, as -0.1 for a fall of 10 %",
                    sd_meaning = "the standard deviation of interval survival around its trend"),
    population = list(change = population, sd = process_sd_population,
                      sd_name = "process_sd_population",
                      meaning = "the change of the population in a period, as -0.03 for a fall of 3 % a period",
                      sd_meaning = "the standard deviation of ln N around its trend")
  )
  single <- function(x) is.numeric(x) && length(x) == 1 && is.finite(x)
  change <- numeric()
  sd <- numeric()
  for (trend in names(trends)) {
    t <- trends[[trend]]
    if (!is.null(t$change) && !(single(t$change) && t$change > -1)) {
      stop(sprintf("`%s` must be NULL or a single number above -1: %s", trend, t$meaning),
           call. = FALSE)
    }
    if (!(single(t$sd) && t$sd >= 0)) {
      stop(sprintf("`%s` must be a single number of 0 or more: %s", t$sd_name, t$sd_meaning),
           call. = FALSE)
    }
    if (is.null(t$change)) {
      if (t$sd != 0) {
        stop(sprintf("`%s` goes with `%s`, the trend it varies around", t$sd_name, trend),
             call. = FALSE)
      }
      next
    }
    change[[trend]] <- as.numeric(t$change)
    sd[[trend]] <- as.numeric(t$sd)
  }
  if (!(single(alpha) && alpha > 0 && alpha < 1)) {
    stop("`alpha` must be a single number above 0 and below 1: the level of the test",
         call. = FALSE)
  }
  if (!isTRUE(one_sided) && !isFALSE(one_sided)) {
    stop("`one_sided` must be TRUE or FALSE", call. = FALSE)
  }
  if (length(change) == 0 && (alpha != 0.05 || one_sided)) {
    stop("`alpha` and `one_sided` go with `survival` or `population`, the trends tested",
         call. = FALSE)
  }
  if (!is.null(survival) && !(design$par$fi * (1 + survival) <= 1)) {
    stop(sprintf("`survival` = %s would make the last interval's survival fi * (1 + survival) = %s, above 1",
                 format(survival, digits = 15), format(design$par$fi * (1 + survival), digits = 15)),
         call. = FALSE)
  }
  list(change = change, process_sd = sd, alpha = as.numeric(alpha), one_sided = one_sided)
}

# The design with the population sizes `N` and capture probabilities `P` as
# its grids, checked as belrovin_design() checks `n` and `p`.
with_grids <- function(design, N, P) {
  check_values(N, "n", "N")
  check_values(P, "p", "P")
  at <- new_design(design$par, N, P, design$collected)
  problem <- .meaning_problem(at)
  if (!is.null(problem)) meaning_error(problem, N, P, c(n = "N", p = "P"))
  at
}
