# The comparison of designs: the target question answered for every design
# that `vary` makes from one, with the cheapest way to meet the targets at
# each N.

compare_designs <- function(design, vary, N = NULL, PHI = NULL, YOUNG = NULL, power = NULL,
                            survival = NULL, population = NULL, alpha = 0.05, process_sd = 0,
                            process_sd_population = 0, one_sided = FALSE, cost = NULL,
                            simulate = NULL, seed = NULL, threads = NULL,
                            progress = interactive()) {
  check_design(design)
  if (!is.null(design$collected)) {
    stop("a design with previously collected data cannot be compared", call. = FALSE)
  }
  if (!inherits(cost, "belrovin_cost_rates")) {
    stop("`cost` must be the rates of cost_rates(), as cost_rates(fixed = 5000, mark = 12): ",
         "compare_designs() finds the cheapest design that meets the targets", call. = FALSE)
  }
  designs <- varied_designs(design, vary)
  # Every design simulated with the same seed, as belrovin-plan does.
  if (!is.null(simulate) && is.null(seed)) seed <- draw_seed()
  answers <- lapply(seq_along(designs$designs), function(d) {
    named(designs$names[[d]],
          target_answers(designs$designs[[d]], N, PHI, YOUNG, power, survival, population, alpha,
                         process_sd, process_sd_population, one_sided, cost, simulate, seed,
                         threads, progress))
  })
  targets <- .estimands()
  named_cvs <- targets$table[targets$target %in% c(if (!is.null(N)) "N", if (!is.null(PHI)) "PHI",
                                                   if (!is.null(YOUNG)) "YOUNG")]
  simulated <- !is.null(simulate)
  rows <- lapply(seq_along(design$n), function(n) {
    at <- do.call(rbind, lapply(seq_along(answers), function(d) {
      cbind(data.frame(N = answers[[d]]$N[n], design = d), designs$columns[d, , drop = FALSE],
            answers[[d]][n, -1, drop = FALSE])
    }))
    at <- at[order(if (simulated) at$simulated_cost else at$cost), , drop = FALSE]
    cbind(at, rank_answers(at, named_cvs, simulated))
  })
  table <- as_table_numbers(do.call(rbind, rows))
  rownames(table) <- NULL
  if (simulated) {
    attr(table, "seed") <- attr(answers[[1]], "seed")
    attr(table, "reps") <- attr(answers[[1]], "reps")
  }
  table
}

# The items of the parameter line that `vary` can vary: their names in the
# design's `par`.
varied_items <- c(NPER = "nper", NBET = "nbet", FI = "fi", PS = "ps", PRPNY = "prpny",
                  FY = "fy", PRPPC = "prppc", MEAN = "mean")

# The designs of `vary` from `design`, one for each combination of the
# values, the first item varying slowest: `designs`, their `names` in
# messages ("design 2 (NBET=1, NPER=10)") and `columns`, the values of the
# items varied, in the order of the line.
varied_designs <- function(design, vary) {
  form <- "a named list of the values of items of the parameter line, as list(NBET = 1:2, NPER = c(8, 10))"
  if (!is.list(vary) || length(vary) == 0 || is.null(names(vary)) ||
      !all(lengths(vary) > 0) || anyDuplicated(names(vary))) {
    stop("`vary` must be ", form, call. = FALSE)
  }
  unknown <- setdiff(names(vary), names(varied_items))
  if (length(unknown) > 0) {
    stop(sprintf("`vary` names %s, which cannot be varied: it varies %s", unknown[[1]],
                 paste(names(varied_items), collapse = ", ")), call. = FALSE)
  }
  most <- .limits()$designs
  if (prod(lengths(vary)) > most) {
    stop(sprintf("`vary` makes more than %d designs, the most compared at a time", most),
         call. = FALSE)
  }
  # expand.grid varies its first item fastest.
  combinations <- rev(expand.grid(rev(lapply(vary, seq_along)), KEEP.OUT.ATTRS = FALSE))
  items <- names(varied_items)[names(varied_items) %in% names(vary)]
  columns <- data.frame(lapply(items, function(item) design$par[[varied_items[[item]]]]))
  names(columns) <- items
  columns <- columns[rep(1, nrow(combinations)), , drop = FALSE]
  rownames(columns) <- NULL
  designs <- vector("list", nrow(combinations))
  names <- character(nrow(combinations))
  for (d in seq_len(nrow(combinations))) {
    par <- design$par
    label <- character()
    for (item in names(vary)) {
      value <- vary[[item]][[combinations[d, item]]]
      par[[varied_items[[item]]]] <- value
      label <- c(label, paste0(item, "=", format(value, digits = 15)))
    }
    names[[d]] <- sprintf("design %d (%s)", d, paste(label, collapse = ", "))
    designs[[d]] <- named(names[[d]], belrovin_design(
      nper = par$nper, nbet = par$nbet, fi = par$fi, ps = par$ps, prpny = par$prpny,
      fy = par$fy, prppc = par$prppc, n = design$n, p = design$p, mean = par$mean))
    for (item in items) columns[d, item] <- designs[[d]]$par[[varied_items[[item]]]]
  }
  list(designs = designs, names = names, columns = columns)
}

# `value`, with a stop in it named by the design it comes from.
named <- function(name, value) {
  withCallingHandlers(value, error = function(e) {
    stop(paste0(name, ": ", conditionMessage(e)), call. = FALSE)
  })
}

# The columns cheapest and dominated of the answers at one N (of
# target_answers(), whose infinite costs and CVs rank). A design meets
# the targets where reached (in simulation where target_met is yes), at
# its cost (in simulation simulated_cost); its mean CV is that of the
# `named_cvs` columns (in simulation the simulated ones), added in their
# order. Cheapest: every design that meets the targets at a finite cost
# equal to the least of them. Dominated: another design meets the targets,
# costs no more and has no larger mean CV (without named CVs, costs alone
# count), and is better in one of the two; NA where the design's own cost,
# or with named CVs its mean CV, is unknown.
rank_answers <- function(at, named_cvs, simulated) {
  meets <- if (simulated) at$target_met == "yes" else at$reached
  cost <- if (simulated) at$simulated_cost else at$cost
  cvs <- if (simulated) paste0("simulated_", named_cvs) else named_cvs
  mean_cv <- if (length(cvs) > 0) Reduce(`+`, at[cvs]) / length(cvs) else rep(0, nrow(at))
  meets <- meets %in% TRUE
  finite <- meets & is.finite(cost)
  least <- if (any(finite)) min(cost[finite]) else Inf
  dominated <- vapply(seq_along(cost), function(i) {
    if (is.na(cost[[i]]) || is.na(mean_cv[[i]])) return(NA)
    by <- meets & cost <= cost[[i]] & mean_cv <= mean_cv[[i]] &
      (cost < cost[[i]] | mean_cv < mean_cv[[i]])
    any(by[-i] %in% TRUE)
  }, NA)
  data.frame(cheapest = finite & cost == least, dominated = dominated)
}
