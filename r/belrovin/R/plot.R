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
