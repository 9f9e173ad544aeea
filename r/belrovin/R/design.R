# A design: the sampling design, the population sizes and capture
# probabilities to run it for, and any previously collected data.

belrovin_design <- function(nper, nbet, fi, ps, prpny = 0, fy = 0, prppc = 1, n, p,
                            mean = c("arithmetic", "geometric"), collected = NULL) {
  check_whole(nper, "nper", 1, 36)
  check_whole(nbet, "nbet")
  for (rate in c("fi", "ps", "prpny", "fy", "prppc")) check_number(get(rate), rate)
  check_values(n, "n", "population sizes")
  check_values(p, "p", "capture probabilities")
  mean <- match.arg(mean)
  if (!is.null(collected)) check_collected(collected)
  par <- list(nper = as.integer(nper), nbet = as.integer(nbet), fi = fi, ps = ps,
              prpny = prpny, fy = fy, prppc = prppc,
              mean = if (mean == "geometric") 1L else 0L, prt = 1L)
  new_design(par, n, p, collected)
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

check_number <- function(x, name) {
  if (!is.numeric(x) || length(x) != 1 || !is.finite(x)) {
    stop(sprintf("`%s` must be a single finite number", name), call. = FALSE)
  }
}

check_values <- function(x, name, what) {
  if (!is.numeric(x) || length(x) == 0 || !all(is.finite(x))) {
    stop(sprintf("`%s` must be a numeric vector of finite %s", name, what), call. = FALSE)
  }
}

check_collected <- function(collected) {
  parts <- c("adult", "young", "adult_releases", "young_releases")
  if (!is.list(collected) || !all(parts %in% names(collected))) {
    stop("`collected` must be NULL or a list with elements ",
         paste0("`", parts, "`", collapse = ", "), call. = FALSE)
  }
  nper1 <- length(collected$adult_releases)
  if (nper1 > 36) {
    stop("`collected` holds more than 36 periods", call. = FALSE)
  }
  for (releases in c("adult_releases", "young_releases")) {
    x <- collected[[releases]]
    if (!is.numeric(x) || length(x) != nper1 || !all(is.finite(x))) {
      stop(sprintf("`collected$%s` must be %d finite numbers, as many as `collected$adult_releases`",
                   releases, nper1), call. = FALSE)
    }
  }
  for (array in c("adult", "young")) {
    x <- collected[[array]]
    if (!is.matrix(x) || !is.numeric(x) || any(dim(x) != nper1) || !all(is.finite(x))) {
      stop(sprintf("`collected$%s` must be a %d by %d matrix of finite numbers (one row and column for each period of `collected$adult_releases`)",
                   array, nper1, nper1), call. = FALSE)
    }
    if (any(x[!upper.tri(x)] != 0)) {
      stop(sprintf("`collected$%s` holds recaptures above its diagonal only: the entries on and below it must be 0",
                   array), call. = FALSE)
    }
  }
}

print.belrovin_design <- function(x, ...) {
  par <- x$par
  two_age <- isTRUE(par$prpny > 0)
  cat("BELROVIN design: ", if (two_age) "two-age" else "one-age", " model, ",
      par$nper, " sampling periods\n", sep = "")
  if (par$nbet <= 0) {
    cat("  all sampling by capture-recapture\n")
  } else {
    cat("  captures at every ", par$nbet, " samples, resighting in between (PS = ", par$ps, ")\n",
        sep = "")
  }
  cat("  adult survival FI = ", par$fi, "\n", sep = "")
  if (two_age) {
    cat("  young: PRPNY = ", par$prpny, ", FY = ", par$fy, ", PRPPC = ", par$prppc, "\n", sep = "")
  }
  cat("  mean survival: ", if (par$mean == 1) "geometric" else "arithmetic", "\n", sep = "")
  cat("  population sizes N: ", format_values(x$n), "\n", sep = "")
  cat("  capture probabilities P: ", format_values(x$p), "\n", sep = "")
  cat("  (N and P are held in single precision, as belrovin holds its grids)\n")
  if (!is.null(x$collected)) {
    cat("  previously collected data of ", length(x$collected$adult_releases), " periods\n",
        sep = "")
  }
  if (!is.null(x$text)) cat("  read from belrovin's input text; report() gives its report\n")
  invisible(x)
}

# The shortest text of each single-precision value, as belrovin-plan writes it.
format_values <- function(x) {
  shown <- .csv_text(x, TRUE)
  if (length(shown) > 8) shown <- c(shown[1:4], "...", shown[length(shown) - 1:0])
  paste(shown, collapse = " ")
}
