# A design: the sampling design, the population sizes and capture
# probabilities to run it for, and any previously collected data.

belrovin_design <- function(nper, nbet, fi, ps, prpny = 0, fy = 0, prppc = 1, n, p,
                            mean = c("arithmetic", "product"), collected = NULL) {
  check_whole(nper, "nper", 3, .limits()$periods)
  check_whole(nbet, "nbet")
  for (rate in names(ranges)) check_number(get(rate), rate)
  check_values(n, "n")
  check_values(p, "p")
  geometric <- mean_code(mean)
  if (!is.null(collected)) check_collected(collected, nper)
  par <- list(nper = as.integer(nper), nbet = as.integer(nbet), fi = fi, ps = ps,
              prpny = prpny, fy = fy, prppc = prppc, mean = geometric, prt = 1L)
  design <- new_design(par, n, p, collected)
  # The model's rule, on the values as the model holds them: N and P
  # rounded to single precision.
  problem <- .meaning_problem(design)
  if (!is.null(problem)) meaning_error(problem, n, p)
  design
}

# What each single number and each vector must be, in the words of the
# messages.
ranges <- c(fi = " from 0 to 1", ps = " from 0 to 1", prpny = " of 0 or more, and finite",
            fy = " from 0 to 1", prppc = "")
vector_ranges <- c(n = "finite population sizes above 0", p = "capture probabilities from 0 to 1")

# A value outside its meaning, named by its argument. `n` and `p` are the
# vectors given, to name a value that single precision changed; `grids`
# names the arguments they come from.
meaning_error <- function(problem, n, p, grids = c(n = "n", p = "p")) {
  value <- problem$value
  if (value == "young_capture") {
    stop(sprintf("`prppc` times the capture probability %s in `%s` is %s: the young's capture probability must lie from 0 to 1",
                 .csv_text(problem$P, TRUE), grids[["p"]], format(problem$given, digits = 7)),
         call. = FALSE)
  }
  if (value %in% names(ranges)) {
    message <- sprintf("`%s` must be a single number%s", value, ranges[[value]])
    given <- problem$given
  } else {
    x <- as.numeric(if (value == "n") n else p)
    held <- if (value == "n") problem$N else problem$P
    # The first value given that the model holds as the one refused.
    given <- x[match(held, .single(x))]
    message <- sprintf("`%s` must be a numeric vector of %s: it holds %s", grids[[value]],
                       vector_ranges[[value]], format(given, digits = 15))
    # Said where single precision made it what it is.
    if (!identical(held, given) && !identical(as_written(held), given)) {
      message <- paste0(message, ", which is ", format(held, digits = 15),
                        " in single precision, as the model holds it")
    }
  }
  if (value %in% c("fi", "ps", "fy", "p")) message <- paste0(message, percent_hint(given))
  stop(message, call. = FALSE)
}

# For a rate or probability that looks given in per cent, what to give
# instead; "" for any other value.
percent_hint <- function(given) {
  if (!isTRUE(given > 1 && given <= 100)) return("")
  sprintf("; rates are fractions: %s for %s %%", format(given / 100, digits = 15, nsmall = 2),
          format(given, digits = 15))
}

# MEAN of the parameter line: 0 for the arithmetic mean of the interval
# survivals, 1 for their product ("geometric" is the package's older name).
mean_code <- function(mean) {
  if (is.numeric(mean) && length(mean) == 1 && mean %in% c(0, 1)) return(as.integer(mean))
  if (is.character(mean) && length(mean) >= 1 && !anyNA(mean)) {
    if (identical(mean, c("arithmetic", "product"))) return(0L)
    if (length(mean) == 1 && mean %in% c("arithmetic", "product", "geometric")) {
      return(if (mean == "arithmetic") 0L else 1L)
    }
  }
  stop('`mean` must be "arithmetic" (or 0) or "product" (or 1)', call. = FALSE)
}

# Sizes and probabilities are kept in single precision, as belrovin keeps
# its grids; collected data of no periods are none.
new_design <- function(par, n, p, collected, text = NULL) {
  if (!is.null(collected) && length(collected$adult_releases) == 0) collected <- NULL
  structure(list(par = par, n = .single(as.numeric(n)), p = .single(as.numeric(p)),
                 collected = collected, text = text),
            class = "belrovin_design")
}

check_whole <- function(x, name, lowest = -.Machine$integer.max, highest = .Machine$integer.max) {
  if (!is.numeric(x) || length(x) != 1 || !is.finite(x) || x != round(x) ||
      x < lowest || x > highest) {
    range <- if (lowest > -.Machine$integer.max) sprintf(" from %d to %d", lowest, highest) else ""
    stop(sprintf("`%s` must be a whole number%s", name, range), call. = FALSE)
  }
}

# A single number: NaN is one (the model's rule refuses it), NA is not.
check_number <- function(x, name) {
  if (!is.numeric(x) || length(x) != 1 || (is.na(x) && !is.nan(x))) {
    stop(sprintf("`%s` must be a single number%s", name, ranges[[name]]), call. = FALSE)
  }
}

# `n` or `p` (`name`), given as the argument `argument`.
check_values <- function(x, name, argument = name) {
  if (!is.numeric(x) || length(x) == 0 || any(is.na(x) & !is.nan(x))) {
    stop(sprintf("`%s` must be a numeric vector of %s", argument, vector_ranges[[name]]),
         call. = FALSE)
  }
}

check_collected <- function(collected, nper) {
  parts <- c("adult", "young", "adult_releases", "young_releases")
  if (!is.list(collected) || !all(parts %in% names(collected))) {
    stop("`collected` must be NULL or a list with elements ",
         paste0("`", parts, "`", collapse = ", "), call. = FALSE)
  }
  nper1 <- length(collected$adult_releases)
  if (nper1 > nper) {
    stop(sprintf("`collected` holds %d periods, more than the %d of the design (`nper`)",
                 nper1, nper), call. = FALSE)
  }
  for (releases in c("adult_releases", "young_releases")) {
    x <- collected[[releases]]
    if (!is.numeric(x) || length(x) != nper1 || !all(is.finite(x)) || any(x < 0)) {
      stop(sprintf("`collected$%s` must be %d counts of 0 or more, as many as `collected$adult_releases`",
                   releases, nper1), call. = FALSE)
    }
  }
  for (array in c("adult", "young")) {
    x <- collected[[array]]
    if (!is.matrix(x) || !is.numeric(x) || any(dim(x) != nper1) || !all(is.finite(x)) || any(x < 0)) {
      stop(sprintf("`collected$%s` must be a %d by %d matrix of counts of 0 or more (one row and column for each period of `collected$adult_releases`)",
                   array, nper1, nper1), call. = FALSE)
    }
    if (any(x[!upper.tri(x)] != 0)) {
      stop(sprintf("`collected$%s` holds recaptures above its diagonal only: the entries on and below it must be 0",
                   array), call. = FALSE)
    }
  }
}

print.belrovin_design <- function(x, ...) {
  check_design(x)
  par <- x$par
  two_age <- isTRUE(par$prpny > 0)
  cat("BELROVIN design: ", if (two_age) "two-age" else "one-age", " model, ",
      par$nper, " sampling periods\n", sep = "")
  cat("  ", sampling_text(par$nbet, par$ps), "\n", sep = "")
  cat("  adult survival FI = ", par$fi, "\n", sep = "")
  if (two_age) {
    cat("  young: PRPNY = ", par$prpny, ", FY = ", par$fy, ", PRPPC = ", par$prppc, "\n", sep = "")
  }
  cat("  adult survival of the study: ",
      if (par$mean == 1) "product of the interval survivals" else "mean of the interval survivals",
      "\n", sep = "")
  cat("  population sizes N: ", format_values(x$n), "\n", sep = "")
  cat("  capture probabilities P: ", format_values(x$p), "\n", sep = "")
  cat("  (N and P are held in single precision, as belrovin holds its grids: x$n, x$p)\n")
  if (!is.null(x$collected)) {
    cat("  previously collected data of ", length(x$collected$adult_releases), " periods\n",
        sep = "")
  }
  if (!is.null(x$text)) cat("  read from belrovin's input text; report() gives its report\n")
  invisible(x)
}

# When animals are captured and seen: marked animals are seen with PS in
# every period, capture periods too, or with P where all sampling is by
# capture.
sampling_text <- function(nbet, ps) {
  if (nbet <= 0) return("all sampling by capture; marked animals seen with P in every period")
  seen <- sprintf("marked animals seen with PS = %s in every period", format(ps))
  if (nbet == 1) return(paste0("capture in every period; ", seen))
  last <- nbet %% 100
  suffix <- if (last %in% 11:13) "th" else c("st", "nd", "rd", rep("th", 7))[(last - 1) %% 10 + 1]
  sprintf("capture every %d%s period, resighting only in between; %s", as.integer(nbet), suffix, seen)
}

# The shortest text of each single-precision value, as belrovin-plan writes it.
format_values <- function(x) {
  shown <- .csv_text(x, TRUE)
  if (length(shown) > 8) shown <- c(shown[1:4], "...", shown[length(shown) - 1:0])
  paste(shown, collapse = " ")
}
