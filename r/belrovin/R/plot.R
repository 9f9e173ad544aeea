# The mean CVs against the capture probability.

plot.belrovin_design <- function(x, target = NULL, ...) {
  keys <- c(adult_survival = "PHI", young_survival = "YOUNG", population_size = "N")
  if (!is.null(target) &&
      (!is.numeric(target) || is.null(names(target)) || !all(names(target) %in% keys) ||
       !all(is.finite(target) & target > 0))) {
    stop("`target` must be NULL or positive numbers named N, PHI or YOUNG", call. = FALSE)
  }
  table <- cv_table(x)
  means <- table[is.na(table$period) & table$estimate != "expected_marked", ]
  titles <- c(adult_survival = "Adult survival", young_survival = "Young survival",
              population_size = "Population size")
  shown <- names(titles)[names(titles) %in% means$estimate]
  sizes <- unique(x$n)
  colours <- hcl.colors(length(sizes), "Dark 3")
  old <- par(mfrow = c(1, length(shown)), mar = c(4.5, 4.5, 3, 1))
  on.exit(par(old))
  for (estimate in shown) {
    rows <- means[means$estimate == estimate & is.finite(means$value) & means$value > 0, ]
    limit <- if (keys[[estimate]] %in% names(target)) target[[keys[[estimate]]]] else NA
    cv_range <- range(c(rows$value, limit), na.rm = TRUE, finite = TRUE)
    if (!all(is.finite(cv_range))) cv_range <- c(0.01, 1)
    panel <- list(x = range(x$p), y = cv_range, type = "n", log = "y",
                  xlab = "capture probability P", ylab = "CV of the mean (log scale)",
                  main = titles[[estimate]])
    do.call(plot, modifyList(panel, list(...)))
    for (k in seq_along(sizes)) {
      line <- rows[rows$N == sizes[k], ]
      lines(line$P, line$value, col = colours[k], lwd = 2)
      points(line$P, line$value, col = colours[k], pch = 19, cex = 0.6)
    }
    if (!is.na(limit)) abline(h = limit, lty = 2)
  }
  legend("topright", legend = .csv_text(sizes, TRUE), col = colours, lwd = 2,
         title = "population N", bty = "n")
  invisible(x)
}

# The simulated CVs of a check against the analytic ones.

plot.belrovin_check <- function(x, periods = TRUE, ...) {
  if (!isTRUE(periods) && !isFALSE(periods)) {
    stop("`periods` must be TRUE or FALSE", call. = FALSE)
  }
  rows <- if (periods) x else x[is.na(x$period), ]
  titles <- c(adult_survival = "Adult survival", young_survival = "Young survival",
              population_size = "Population size")
  shown <- names(titles)[names(titles) %in% rows$estimate]
  if (length(shown) == 0) stop("the check has no rows to plot", call. = FALSE)
  verdicts <- c("ok", "caution", "poor", "no_population")
  colours <- c(ok = "#1B9E77", caution = "#D9A400", poor = "#D95F02", no_population = "grey45")
  shapes <- c(ok = 19, caution = 17, poor = 15, no_population = 4)
  bands <- c(within_25 = "grey93", within_10 = "grey84")
  positive <- function(v) is.finite(v) & v > 0
  old <- par(mfrow = c(1, length(shown)), mar = c(4.5, 4.5, 3, 1))
  on.exit(par(old))
  for (estimate in shown) {
    all <- rows[rows$estimate == estimate, ]
    drawn <- all[positive(all$analytic_cv) & positive(all$simulated_cv), ]
    cv_range <- range(c(drawn$analytic_cv, drawn$simulated_cv))
    cv_range <- if (nrow(drawn) > 0) cv_range * c(0.8, 1.25) else c(0.01, 1)
    panel <- list(x = cv_range, y = cv_range, type = "n", log = "xy",
                  xlab = "analytic CV (log scale)", ylab = "simulated CV (log scale)",
                  main = titles[[estimate]])
    do.call(plot, modifyList(panel, list(...)))
    # The 1:1 line and the bands of +-25 % and +-10 % about it: straight
    # lines on log axes.
    ends <- 10^par("usr")[1:2]
    polygon(c(ends, rev(ends)), c(0.75 * ends, rev(1.25 * ends)), col = bands[["within_25"]],
            border = NA)
    polygon(c(ends, rev(ends)), c(0.9 * ends, rev(1.1 * ends)), col = bands[["within_10"]],
            border = NA)
    lines(ends, ends)
    # Two Monte Carlo standard errors either side of each simulated CV.
    low <- drawn$simulated_cv - 2 * drawn$simulated_cv_se
    high <- drawn$simulated_cv + 2 * drawn$simulated_cv_se
    whisker <- positive(low) & is.finite(high)
    segments(drawn$analytic_cv[whisker], low[whisker], drawn$analytic_cv[whisker],
             high[whisker], col = colours[drawn$verdict[whisker]])
    points(drawn$analytic_cv, drawn$simulated_cv, col = colours[drawn$verdict],
           pch = shapes[drawn$verdict], cex = ifelse(is.na(drawn$period), 1.4, 0.8))
    box()
    missing <- nrow(all) - nrow(drawn)
    if (missing > 0) {
      mtext(sprintf("%d %s without a positive CV not drawn", missing,
                    if (missing == 1) "row" else "rows"), side = 3, line = 0.2, cex = 0.7)
    }
  }
  present <- verdicts[verdicts %in% rows$verdict]
  legend("topleft", legend = c(present, "within 10 %", "within 25 %"),
         col = c(colours[present], NA, NA), pch = c(shapes[present], NA, NA),
         fill = c(rep(NA, length(present)), bands[["within_10"]], bands[["within_25"]]),
         border = NA, bty = "n", title = "verdict")
  invisible(x)
}
