# The smallest capture probability that meets target CVs.

target_p <- function(design, N = NULL, PHI = NULL, YOUNG = NULL, simulate = NULL, seed = NULL,
                     threads = NULL, progress = interactive()) {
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
  if (length(limits) == 0) stop("name at least one target: `N`, `PHI` or `YOUNG`", call. = FALSE)
  if ("YOUNG" %in% names(limits) && !isTRUE(design$par$prpny > 0)) {
    stop("a `YOUNG` target needs the two-age model (prpny above 0)", call. = FALSE)
  }
  if (is.null(simulate)) {
    found <- .target_scan(unclass(design), limits, NULL, NULL, NULL, NULL)
  } else {
    if (!is.null(design$collected)) {
      stop("a design with previously collected data cannot be simulated", call. = FALSE)
    }
    settings <- simulation_settings(simulate, seed, threads, progress, "simulate")
    watch <- simulation_watch(progress, simulate * .limits()$search_steps * length(design$n))
    on.exit(watch$close())
    found <- .target_scan(unclass(design), limits, settings$reps, settings$seed,
                          settings$threads, watch$report)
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
