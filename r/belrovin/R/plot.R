# The mean CVs against the capture probability: a panel for each estimate,
# a line for each population size, the targets dashed and labelled, the
# legend in a cell of its own, the design in the title.

plot.belrovin_design <- function(x, target = NULL, ...) {
  estimands <- .estimands()
  keys <- stats::setNames(estimands$target, estimands$table)
  if (!is.null(target) &&
      (!is.numeric(target) || is.null(names(target)) || !all(names(target) %in% keys) ||
       !all(is.finite(target) & target > 0))) {
    stop("`target` must be NULL or positive numbers named N, PHI or YOUNG", call. = FALSE)
  }
  table <- cv_table(x)
  means <- table[table$period %in% c("mean", "product") & table$estimate != "expected_marked", ]
  titles <- stats::setNames(estimands$title, estimands$table)
  shown <- names(titles)[names(titles) %in% means$estimate]
  drawn <- is.finite(means$value) & means$value > 0 & is.finite(means$P)
  if (!any(drawn)) {
    stop("no mean CV of the design is a positive finite number: nothing to plot ",
         "(cv_table() shows the values)", call. = FALSE)
  }
  sizes <- unique(x$n)
  colours <- hcl.colors(length(sizes), "Dark 3")
  # Panels in a 2 by 2 grid, the legend in the cell left over (below two
  # panels).
  cells <- if (length(shown) == 3) matrix(1:4, 2, byrow = TRUE) else matrix(c(1, 2, 3, 3), 2, byrow = TRUE)
  old <- par(no.readonly = TRUE)
  on.exit(par(old))
  layout(cells, heights = if (length(shown) == 3) c(1, 1) else c(3, 1))
  described <- wrap_parts(design_description(x), par("din")[1] - 0.3, cex = 0.75)
  par(oma = c(0, 0, length(described) + 2.4, 0), mar = c(4, 4.2, 2.2, 1), mgp = c(2.4, 0.8, 0))
  any_target <- FALSE
  for (estimate in shown) {
    rows <- means[means$estimate == estimate & drawn, ]
    limit <- if (keys[[estimate]] %in% names(target)) target[[keys[[estimate]]]] else NA
    values <- c(rows$value, limit[!is.na(limit)])
    cv_range <- if (length(values) > 0) range(values) else c(0.01, 1)
    what <- if (estimate == "adult_survival" && x$par$mean == 1) "product" else "mean"
    panel <- list(x = range(table$P, finite = TRUE), y = cv_range, type = "n", log = "y",
                  xlab = "capture probability P", ylab = sprintf("CV of the %s (log scale)", what),
                  main = titles[[estimate]])
    do.call(plot, modifyList(panel, list(...)))
    if (nrow(rows) == 0) {
      text(mean(par("usr")[1:2]), 10^mean(par("usr")[3:4]), "no finite CV")
    }
    for (k in seq_along(sizes)) {
      line <- rows[rows$N == as_written(sizes[k]), ]
      lines(line$P, line$value, col = colours[k], lwd = 2)
      points(line$P, line$value, col = colours[k], pch = 19, cex = 0.6)
    }
    if (!is.na(limit)) {
      any_target <- TRUE
      abline(h = limit, lty = 2, lwd = 1.5)
      text(par("usr")[2], limit, paste("target", .csv_text(limit, FALSE)), adj = c(1.05, -0.5),
           cex = 0.85)
    }
  }
  title(main = "Expected CVs against capture probability", outer = TRUE,
        line = length(described) + 0.9, cex.main = 1.2)
  for (k in seq_along(described)) {
    mtext(described[k], side = 3, outer = TRUE, line = length(described) - k + 0.3, cex = 0.75)
  }
  par(mar = c(0, 0, 0, 0))
  plot.new()
  labels <- .csv_text(sizes, TRUE)
  legend("center", legend = c(labels, if (any_target) "target CV"),
         col = c(colours, if (any_target) "black"), lwd = c(rep(2, length(sizes)), if (any_target) 1.5),
         lty = c(rep(1, length(sizes)), if (any_target) 2), pch = c(rep(19, length(sizes)), if (any_target) NA),
         pt.cex = 0.6, title = "population N", bty = "n",
         ncol = if (length(shown) == 3) 1 else min(length(labels) + any_target, 4))
  invisible(x)
}

# Parts joined by ", " into lines no wider than `inches`.
wrap_parts <- function(parts, inches, cex) {
  lines <- character()
  for (part in parts) {
    last <- length(lines)
    joined <- if (last > 0) paste0(lines[last], ", ", part) else part
    # strwidth scales by par("cex"), mtext does not.
    if (last > 0 && strwidth(joined, units = "inches", cex = cex / par("cex")) <= inches) {
      lines[last] <- joined
    } else {
      lines <- c(lines, part)
    }
  }
  lines[-length(lines)] <- paste0(lines[-length(lines)], ",")
  lines
}

# The design, part by part, as the chart of belrovin-plan gives it.
design_description <- function(x) {
  par <- x$par
  parts <- c(if (isTRUE(par$prpny > 0)) "two-age model" else "one-age model",
             sprintf("nper = %d", par$nper),
             if (par$nbet <= 0) "all sampling by capture" else sprintf("nbet = %d", par$nbet),
             sprintf("fi = %s", .csv_text(par$fi, FALSE)),
             if (par$nbet > 0) sprintf("ps = %s", .csv_text(par$ps, FALSE)),
             if (isTRUE(par$prpny > 0)) sprintf("%s = %s", c("prpny", "fy", "prppc"),
                                                .csv_text(c(par$prpny, par$fy, par$prppc), FALSE)),
             if (par$mean == 1) "adult survival as the product of the intervals" else "arithmetic mean",
             if (!is.null(x$collected)) sprintf("%d periods of previously collected data",
                                                length(x$collected$adult_releases)))
  parts
}

# The simulated CVs of a check against the analytic ones.

plot.belrovin_check <- function(x, periods = TRUE, ...) {
  if (!isTRUE(periods) && !isFALSE(periods)) {
    stop("`periods` must be TRUE or FALSE", call. = FALSE)
  }
  if (is.null(x$estimate)) stop("a check of the power to detect trends has no plot", call. = FALSE)
  rows <- if (periods) x else x[x$period %in% c("mean", "product"), ]
  estimands <- .estimands()
  titles <- stats::setNames(estimands$title, estimands$table)
  shown <- names(titles)[names(titles) %in% rows$estimate]
  if (length(shown) == 0) stop("the check has no rows to plot", call. = FALSE)
  verdicts <- c("ok", "caution", "poor", "unsure", "no_population")
  colours <- c(ok = "#1B9E77", caution = "#D9A400", poor = "#D95F02", unsure = "#7570B3",
               no_population = "grey45")
  shapes <- c(ok = 19, caution = 17, poor = 15, unsure = 18, no_population = 4)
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
           pch = shapes[drawn$verdict], cex = ifelse(drawn$period %in% c("mean", "product"), 1.4, 0.8))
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
