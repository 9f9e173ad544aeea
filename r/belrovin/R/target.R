# The smallest capture probability that meets target CVs and powers.

target_p <- function(design, N = NULL, PHI = NULL, YOUNG = NULL, power = NULL, survival = NULL,
                     population = NULL, alpha = 0.05, process_sd = 0, process_sd_population = 0,
                     one_sided = FALSE, cost = NULL, simulate = NULL, seed = NULL, threads = NULL,
                     progress = interactive()) {
  as_table_numbers(target_answers(design, N, PHI, YOUNG, power, survival, population, alpha,
                                  process_sd, process_sd_population, one_sided, cost, simulate,
                                  seed, threads, progress))
}

# The table of target_p() with the infinite costs and CVs that it writes
# as NA.
target_answers <- function(design, N, PHI, YOUNG, power, survival, population, alpha, process_sd,
                           process_sd_population, one_sided, cost, simulate, seed, threads,
                           progress) {
  check_design(design)
  limits <- numeric()
  for (key in c("PHI", "YOUNG", "N")) {
    limit <- get(key)
    if (is.null(limit)) next
    if (!is.numeric(limit) || length(limit) != 1 || !is.finite(limit) || limit <= 0) {
      stop(sprintf("`%s` must be a single positive number: the largest mean CV wanted", key),
           call. = FALSE)
    }
    limits[[key]] <- limit
  }
  if (!is.null(power) &&
      !(is.numeric(power) && length(power) == 1 && isTRUE(power > 0 && power < 1))) {
    stop("`power` must be a single number above 0 and below 1: the least power wanted",
         call. = FALSE)
  }
  if (length(limits) == 0 && is.null(power)) {
    stop("name at least one target: `N`, `PHI`, `YOUNG` or `power`", call. = FALSE)
  }
  if ("YOUNG" %in% names(limits) && !isTRUE(design$par$prpny > 0)) {
    stop("a `YOUNG` target needs the two-age model (prpny above 0)", call. = FALSE)
  }
  question <- power_question(design, survival, population, alpha, process_sd,
                             process_sd_population, one_sided)
  if (!is.null(power)) {
    if (length(question$change) == 0) {
      stop("`power` goes with `survival` or `population`, the trends whose power is wanted",
           call. = FALSE)
    }
    power <- as.numeric(power)
  }
  if (!is.null(cost) && !inherits(cost, "belrovin_cost_rates")) {
    stop("`cost` must be NULL or the rates of cost_rates(), as cost_rates(fixed = 5000, mark = 12)",
         call. = FALSE)
  }
  if (is.null(simulate)) {
    found <- .target_scan(unclass(design), limits, power, question, cost, NULL, NULL, NULL, NULL)
  } else {
    if (!is.null(design$collected)) {
      stop("a design with previously collected data cannot be simulated", call. = FALSE)
    }
    settings <- simulation_settings(simulate, seed, threads, progress, "simulate")
    watch <- simulation_watch(progress,
                              .search_replicates(settings$reps, question) * length(design$n))
    on.exit(watch$close())
    found <- .target_scan(unclass(design), limits, power, question, cost, settings$reps,
                          settings$seed, settings$threads, watch$report)
    watch$done()
  }
  written <- intersect(c("N", "P", "adults_caught", "simulated_P", "simulated_adults_caught"),
                       names(found))
  for (column in written) found[[column]] <- as_written(found[[column]])
  table <- data.frame(found, stringsAsFactors = FALSE)
  if (!is.null(simulate)) {
    attr(table, "seed") <- settings$seed
    attr(table, "reps") <- settings$reps
  }
  table
}

# `table` with its infinite numbers NA, as belrovin-plan writes them.
as_table_numbers <- function(table) {
  table[] <- lapply(table, function(x) if (is.double(x)) replace(x, is.infinite(x), NA) else x)
  table
}
