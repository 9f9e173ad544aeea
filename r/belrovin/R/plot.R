# The mean CVs against the capture probability.

plot.belrovin_design <- function(x, target = NULL, ...) {
  table <- cv_table(x)
  means <- table[is.na(table$period) & table$estimate != "expected_marked", ]
  estimates <- c(adult_survival = "Adult survival", young_survival = "Young survival",
                 population_size = "Population size")
  keys <- c(adult_survival = "PHI", young_survival = "YOUNG", population_size = "N")
  shown <- names(estimates)[names(estimates) %in% means$estimate]
  sizes <- unique(x$n)
  colours <- hcl.colors(length(sizes), "Dark 3")
  old <- par(mfrow = c(1, length(shown)), mar = c(4.5, 4.5, 3, 1))
  on.exit(par(old))
  for (estimate in shown) {
    rows <- means[means$estimate == estimate & is.finite(means$value) & means$value > 0, ]
    limit <- if (!is.null(target)) target[keys[[estimate]]] else NA
    limit <- if (length(limit) == 1 && !is.na(limit)) limit else NA
    range <- range(c(rows$value, limit), na.rm = TRUE, finite = TRUE)
    if (!all(is.finite(range))) range <- c(0.01, 1)
    plot(range(x$p), range, type = "n", log = "y", xlab = "capture probability P",
         ylab = "CV of the mean (log scale)", main = estimates[[estimate]], ...)
    for (k in seq_along(sizes)) {
      line <- rows[rows$N == sizes[k], ]
      lines(line$P, line$value, col = colours[k], lwd = 2)
      points(line$P, line$value, col = colours[k], pch = 19, cex = 0.6)
    }
    if (!is.na(limit)) abline(h = limit, lty = 2)
  }
  legend("topright", legend = format(sizes, trim = TRUE), col = colours, lwd = 2,
         title = "population N", bty = "n")
  invisible(x)
}
