# The simulation check: simulated studies of each block against its
# analytic CVs or, with effects, against the analytic power to detect
# them.

simulate_cv <- function(design, reps = 1000, seed = NULL, threads = NULL, at = NULL,
                        progress = interactive(), effects = NULL, process_sd = 0,
                        process_sd_population = 0, alpha = 0.05, one_sided = FALSE) {
  check_design(design)
  if (!is.null(design$collected)) {
    stop("a design with previously collected data cannot be simulated", call. = FALSE)
  }
  trends <- c("survival", "population")
  if (!is.null(effects) &&
      !(is.list(effects) && length(effects) > 0 && !is.null(names(effects)) &&
        all(names(effects) %in% trends) && !anyDuplicated(names(effects)))) {
    stop("`effects` must be NULL or a list of the trends whose power is checked, ",
         "as list(survival = -0.1, population = -0.03)", call. = FALSE)
  }
  question <- power_question(design, effects$survival, effects$population, alpha, process_sd,
                             process_sd_population, one_sided)
  settings <- simulation_settings(reps, seed, threads, progress)
  blocks <- simulated_blocks(design, at)

  watch <- simulation_watch(progress, reps * length(blocks$N))
  on.exit(watch$close())
  table <- .simulate_cv(unclass(design), as.numeric(blocks$N), as.numeric(blocks$P), question,
                        settings$reps, settings$seed, settings$threads, watch$report)
  if (length(table$stopped) > 0) model_check_error(table$stopped$N, table$stopped$P)
  watch$done()
  table$N <- as_written(table$N)
  table$P <- as_written(table$P)
  structure(data.frame(table, stringsAsFactors = FALSE),
            class = c("belrovin_check", "data.frame"), seed = settings$seed,
            reps = settings$reps)
}

# The replicates (the argument `reps_name`), seed and threads of a
# simulation checked, each as a double: the seed drawn from R's random
# numbers where NULL, the threads one per core where NULL.
simulation_settings <- function(reps, seed, threads, progress, reps_name = "reps") {
  limits <- .limits()
  check_whole(reps, reps_name, 1, limits$reps)
  if (is.null(seed)) {
    seed <- draw_seed()
  } else if (!is.numeric(seed) || length(seed) != 1 || !is.finite(seed) || seed != round(seed) ||
             seed < 0 || seed > limits$seed) {
    stop("`seed` must be NULL or a whole number from 0 to 2^53", call. = FALSE)
  }
  if (is.null(threads)) {
    threads <- default_threads()
  } else {
    check_whole(threads, "threads", 1, limits$threads)
  }
  if (!isTRUE(progress) && !isFALSE(progress)) {
    stop("`progress` must be TRUE or FALSE", call. = FALSE)
  }
  list(reps = as.numeric(reps), seed = as.numeric(seed), threads = as.numeric(threads))
}

# A text progress bar of `total` replicates where `shown`: `report`, the
# bridge's progress function (NULL where none is shown), which an interrupt
# in the bar stops; `done`, which fills the bar; `close`, which ends it.
simulation_watch <- function(shown, total) {
  if (!shown || total <= 0) return(list(report = NULL, done = function() {}, close = function() {}))
  bar <- utils::txtProgressBar(min = 0, max = total, style = 3)
  report <- function(done) {
    tryCatch({
      utils::setTxtProgressBar(bar, done)
      TRUE
    }, interrupt = function(e) FALSE)
  }
  list(report = report, done = function() utils::setTxtProgressBar(bar, total),
       close = function() close(bar))
}

# A seed from R's random numbers, so that set.seed() fixes it: 53 bits from
# two uniform draws.
draw_seed <- function() {
  floor(stats::runif(1) * 2^26) * 2^27 + floor(stats::runif(1) * 2^27)
}

default_threads <- function() {
  cores <- parallel::detectCores()
  if (is.na(cores) || cores < 1) 1 else min(cores, .limits()$threads)
}

# The blocks to simulate: every N of the design with every P, in the order
# of cv_table(), or the rows of `at` (N and P, as target_p() gives them)
# that have a P and, where `at` says, reached the targets.
simulated_blocks <- function(design, at) {
  if (is.null(at)) {
    return(list(N = rep(design$n, each = length(design$p)),
                P = rep(design$p, times = length(design$n))))
  }
  if (!is.data.frame(at) || !all(c("N", "P") %in% names(at)) || !is.numeric(at$N) ||
      !is.numeric(at$P)) {
    stop("`at` must be NULL or a data frame with numeric columns N and P, as target_p() gives",
         call. = FALSE)
  }
  if (!all(is.finite(at$N))) stop("`at$N` must be finite population sizes", call. = FALSE)
  none <- is.na(at$P)
  if (is.logical(at$reached)) none <- none | !at$reached %in% TRUE
  if (any(none)) {
    warning(sprintf("no capture probability up to 1 meets the targets at N = %s: not simulated",
                    paste(.csv_text(at$N[none], TRUE), collapse = ", ")), call. = FALSE)
  }
  if (!all(is.finite(at$P[!none]))) {
    stop("`at$P` must be finite capture probabilities or NA", call. = FALSE)
  }
  list(N = .single(as.numeric(at$N[!none])), P = .single(as.numeric(at$P[!none])))
}

print.belrovin_check <- function(x, ...) {
  cat("Simulation check: ", format(attr(x, "reps"), scientific = FALSE),
      " replicates per block, seed ", format(attr(x, "seed"), scientific = FALSE), "\n",
      sep = "")
  NextMethod()
}

# Rows of a check are a check, with its seed and replicates; a selection of
# its columns is a plain data frame.
`[.belrovin_check` <- function(x, ...) {
  part <- NextMethod()
  if (!is.data.frame(part)) return(part)
  if (!identical(names(part), names(x))) {
    class(part) <- "data.frame"
    return(part)
  }
  attr(part, "seed") <- attr(x, "seed")
  attr(part, "reps") <- attr(x, "reps")
  part
}
