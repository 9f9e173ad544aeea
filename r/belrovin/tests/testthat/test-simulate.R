# The simulation check. Each run here takes a few milliseconds.

check_design <- function(...) {
  arguments <- list(nper = 6, nbet = 1, fi = 0.8, ps = 0.5, prpny = 0.5, fy = 0.3,
                    n = c(100, 200), p = c(0.3, 0.5))
  changed <- list(...)
  arguments[names(changed)] <- changed
  do.call(belrovin_design, arguments)
}

# The bridge's question of no trend: the check of the CVs.
no_trend <- list(change = numeric(), process_sd = numeric(), alpha = 0.05, one_sided = FALSE)

# The columns of a check, or of the bridge's list, as a plain list.
as_columns <- function(x, names) lapply(setNames(nm = names), function(name) x[[name]])

columns <- c("N", "P", "estimate", "period", "analytic_cv", "simulated_cv", "simulated_cv_se",
             "relative_bias", "relative_rmse", "coverage", "failed", "verdict", "why")

test_that("the check has the columns of the check table and the analytic CVs of cv_table", {
  d <- check_design()
  check <- simulate_cv(d, reps = 300, seed = 1, threads = 2, progress = FALSE)
  expect_s3_class(check, c("belrovin_check", "data.frame"), exact = TRUE)
  expect_identical(names(check), columns)
  expect_type(check$period, "character")
  expect_true(all(check$verdict %in% c("ok", "caution", "poor", "unsure", "no_population")))
  expect_identical(check$why == "", check$verdict == "ok")
  table <- cv_table(d)
  table <- table[table$estimate != "expected_marked", ]
  keys <- c("N", "P", "estimate", "period")
  expect_identical(as_columns(check, keys), as_columns(table, keys))
  expect_identical(check$analytic_cv, table$value)
})

test_that("the rows depend on the design, N, P, seed and reps alone", {
  d <- check_design()
  run <- function(threads = 1, seed = 7, reps = 700) {
    simulate_cv(d, reps = reps, seed = seed, threads = threads, progress = FALSE)
  }
  one <- run()
  expect_identical(run(threads = 2), one)
  expect_identical(run(threads = 5), one)
  expect_false(identical(run(seed = 8)$simulated_cv, one$simulated_cv))
  # The bridge's own columns are those of the data frame.
  blocks <- list(d$n[c(1, 1, 2, 2)], d$p[c(1, 2, 1, 2)])
  whole <- belrovin:::.simulate_cv(unclass(d), blocks[[1]], blocks[[2]], no_trend, 700, 7, 2, NULL)
  whole[c("N", "P")] <- lapply(whole[c("N", "P")], belrovin:::as_written)
  expect_identical(as_columns(one, columns), whole)
})

test_that("a grid split by N, simulated part by part and joined in order, is the one run", {
  d <- check_design(n = c(100, 200, 400))
  one <- simulate_cv(d, reps = 300, seed = 5, threads = 2, progress = FALSE)
  part <- function(N) {
    simulate_cv(d, reps = 300, seed = 5, threads = 1, at = data.frame(N = N, P = d$p),
                progress = FALSE)
  }
  parts <- if (.Platform$OS.type == "unix") {
    parallel::mclapply(d$n, part, mc.cores = 2)
  } else {
    lapply(d$n, part)
  }
  expect_identical(do.call(rbind, parts), one)
})

test_that("a seed drawn from R's random numbers is recorded and reproduces the check", {
  d <- check_design(n = 100, p = 0.4)
  set.seed(11)
  first <- simulate_cv(d, reps = 200, threads = 1, progress = FALSE)
  set.seed(11)
  expect_identical(simulate_cv(d, reps = 200, threads = 1, progress = FALSE), first)
  seed <- attr(first, "seed")
  expect_true(seed >= 0 && seed <= 2^53 && seed == round(seed))
  expect_identical(attr(first, "reps"), 200)
  expect_identical(simulate_cv(d, reps = 200, seed = seed, threads = 2, progress = FALSE), first)
  header <- sprintf("200 replicates per block, seed %s", format(seed, scientific = FALSE))
  expect_output(print(first), header, fixed = TRUE)
  # Rows of a check keep its seed; some of its columns are a plain data frame.
  expect_output(print(first[first$estimate == "population_size", ]), header, fixed = TRUE)
  expect_identical(class(first[c("N", "verdict")]), "data.frame")
})

test_that("a small study whose analytic CVs are too optimistic is poor", {
  small <- belrovin_design(nper = 6, nbet = 1, fi = 0.7, ps = 0.4, n = 60, p = 0.15)
  check <- simulate_cv(small, reps = 2000, seed = 1, threads = 2, progress = FALSE)
  mean_size <- check[check$estimate == "population_size" & check$period == "mean", ]
  expect_identical(mean_size$verdict, "poor")
  expect_match(mean_size$why, "cv \\+[0-9]+%")
  # Too optimistic by far more than the Monte Carlo error.
  expect_gt(mean_size$simulated_cv - mean_size$analytic_cv, 5 * mean_size$simulated_cv_se)
})

test_that("a large population agrees with the analytic CVs within Monte Carlo error", {
  large <- belrovin_design(nper = 6, nbet = 0, fi = 0.7, ps = 0.5, n = 1e5, p = 0.4)
  check <- simulate_cv(large, reps = 2000, seed = 3, threads = 2, progress = FALSE)
  expect_identical(unique(check$verdict), "ok")
  # Four Monte Carlo standard errors for the CV and for the 95 % coverage.
  expect_true(all(abs(check$simulated_cv - check$analytic_cv) <= 4 * check$simulated_cv_se))
  expect_true(all(abs(check$coverage - 0.95) <= 4 * sqrt(0.95 * 0.05 / 2000)))
  expect_identical(check$failed, rep(0, nrow(check)))
})

test_that("a design that needs negative recruits has no population in every row", {
  d <- check_design(fy = 0.5, n = 100, p = 0.5)
  check <- simulate_cv(d, reps = 100, seed = 1, threads = 1, progress = FALSE)
  expect_identical(unique(check$verdict), "no_population")
  expect_match(unique(check$why), "young that survive exceed the adults that die")
})

test_that("bad arguments are refused before anything is simulated", {
  d <- check_design()
  # Designs altered by hand past belrovin_design()'s checks.
  altered <- function(...) {
    changed <- list(...)
    for (path in names(changed)) d[[strsplit(path, "$", fixed = TRUE)[[1]]]] <- changed[[path]]
    d
  }
  cases <- list(
    list(list(reps = 0), "`reps` must be a whole number from 1 to 100000000"),
    list(list(reps = 1.5), "`reps` must be a whole number"),
    list(list(reps = 1e8 + 1), "`reps` must be a whole number"),
    list(list(reps = "10"), "`reps` must be a whole number"),
    list(list(reps = NA), "`reps` must be a whole number"),
    list(list(seed = -1), "`seed` must be NULL or a whole number from 0 to 2^53"),
    list(list(seed = 2^53 + 2), "`seed` must be NULL or a whole number from 0 to 2^53"),
    list(list(seed = 0.5), "`seed` must be NULL or a whole number"),
    list(list(seed = c(1, 2)), "`seed` must be NULL or a whole number"),
    list(list(seed = NA_real_), "`seed` must be NULL or a whole number"),
    list(list(threads = 0), "`threads` must be a whole number from 1 to 256"),
    list(list(threads = 257), "`threads` must be a whole number from 1 to 256"),
    list(list(threads = 2.5), "`threads` must be a whole number"),
    list(list(progress = NA), "`progress` must be TRUE or FALSE"),
    list(list(at = c(N = 100, P = 0.3)), "`at` must be NULL or a data frame with numeric columns N and P"),
    list(list(at = data.frame(N = 100)), "`at` must be NULL or a data frame"),
    list(list(at = data.frame(N = NA_real_, P = 0.3)), "`at$N` must be finite population sizes"),
    list(list(at = data.frame(N = 100, P = Inf)), "`at$P` must be finite capture probabilities or NA"),
    list(list(design = list()), "`design` must be a design made by belrovin_design()"),
    list(list(design = altered(p = belrovin:::.single(1.2))),
         "P must lie between 0 and 1 to be simulated (N = 100, P = 1.2)"),
    list(list(design = altered(`par$fi` = 1.5)), "FI must lie between 0 and 1 to be simulated"),
    list(list(design = altered(n = -5)), "N must be a number of animals above 0 and up to 10^12"),
    list(list(at = data.frame(N = 100, P = 2)), "P must lie between 0 and 1 to be simulated")
  )
  for (case in cases) {
    arguments <- list(design = d, reps = 100, seed = 1, threads = 1, progress = FALSE)
    arguments[names(case[[1]])] <- case[[1]]
    expect_error(do.call(simulate_cv, arguments), case[[2]], fixed = TRUE,
                 info = deparse(case[[1]]))
  }
})

test_that("previously collected data cannot be simulated", {
  collected <- list(adult = matrix(c(0, 0, 12, 0), 2), young = matrix(0, 2, 2),
                    adult_releases = c(30, 36), young_releases = c(15, 15))
  d <- check_design(collected = collected)
  expect_error(simulate_cv(d, reps = 10, seed = 1, progress = FALSE),
               "a design with previously collected data cannot be simulated", fixed = TRUE)
  # The bridge refuses it too, whatever the R function checks.
  expect_error(belrovin:::.simulate_cv(unclass(d), 100, 0.3, no_trend, 10, 1, 1, NULL),
               "previously collected data cannot be simulated", fixed = TRUE)
})

test_that("the model check stops the simulation with its own class", {
  d <- check_design(nper = 5, nbet = 0, fi = 1, prpny = 1, fy = 1, n = 100, p = 0.9)
  condition <- tryCatch(simulate_cv(d, reps = 10, seed = 1, progress = FALSE),
                        belrovin_model_check = function(e) e)
  expect_s3_class(condition, "belrovin_model_check")
  expect_identical(c(condition$N, condition$P), c(100, 0.9))
})

test_that("the answers of target_p are simulated at their N and P", {
  d <- check_design(n = c(5, 200, 400))
  targets <- target_p(d, N = 0.15)
  expect_identical(targets$reached, c(FALSE, TRUE, TRUE))
  expect_warning(check <- simulate_cv(d, reps = 100, seed = 1, threads = 1, at = targets,
                                      progress = FALSE),
                 "no capture probability up to 1 meets the targets at N = 5: not simulated",
                 fixed = TRUE)
  means <- check[check$estimate == "population_size" & check$period == "mean", ]
  expect_identical(as_columns(means, c("N", "P")), as_columns(targets[-1, ], c("N", "P")))
  expect_identical(means$analytic_cv, targets$population_size[-1])
  expect_warning(none <- simulate_cv(d, reps = 10, seed = 1, at = targets[1, ], progress = FALSE))
  expect_identical(dim(none), c(0L, length(columns)))
  expect_identical(names(none), columns)
})

test_that("target_p finds the answer in simulation beside the analytic one", {
  d <- check_design(nper = 6, fi = 0.8, ps = 0.5, prpny = 0.35, fy = 0.5, n = c(200, 600),
                    p = 0.1)
  run <- function(threads, progress = FALSE) {
    target_p(d, PHI = 0.1, N = 0.2, simulate = 500, seed = 3, threads = threads,
             progress = progress)
  }
  found <- run(1)
  expect_identical(names(found)[1:6], names(target_p(d, PHI = 0.1, N = 0.2)))
  expect_equal(found[1:6], target_p(d, PHI = 0.1, N = 0.2), ignore_attr = TRUE)
  # The analytic answer is too optimistic for this small study.
  expect_true(all(found$simulated_P > found$P))
  expect_true(all(found$simulated_adult_survival <= 0.1))
  expect_true(all(found$simulated_population_size <= 0.2))
  expect_true(all(found$target_met %in% c("yes", "unsure")))
  expect_identical(attr(found, "reps"), 500)
  expect_identical(run(2), found)
  output <- capture.output(with_bar <- run(2, progress = TRUE))
  expect_match(paste(output, collapse = ""), "100%", fixed = TRUE)
  expect_identical(with_bar, found)
  expect_error(target_p(d, N = 0.2, simulate = 0, progress = FALSE),
               "`simulate` must be a whole number", fixed = TRUE)
  collected <- list(adult = matrix(c(0, 0, 12, 0), 2), young = matrix(0, 2, 2),
                    adult_releases = c(30, 36), young_releases = c(15, 15))
  expect_error(target_p(check_design(collected = collected), N = 0.2, simulate = 10),
               "a design with previously collected data cannot be simulated", fixed = TRUE)
})

test_that("a run stopped from its progress function ends cleanly", {
  d <- check_design(n = 1e5, p = 0.4)
  run <- function(progress) {
    belrovin:::.simulate_cv(unclass(d), d$n, d$p, no_trend, 1e8, 1, 2, progress)
  }
  # FALSE is how the package's progress function passes on an interrupt.
  started <- Sys.time()
  stopped <- tryCatch(run(function(done) done < 5000), interrupt = function(e) "interrupt")
  expect_identical(stopped, "interrupt")
  expect_lt(as.numeric(Sys.time() - started, units = "secs"), 10)
  expect_error(run(function(done) if (done > 0) stop("no room") else TRUE),
               "the simulation stopped: its progress function failed", fixed = TRUE)
  expect_identical(simulate_cv(d, reps = 300, seed = 1, threads = 2, progress = FALSE),
                   simulate_cv(d, reps = 300, seed = 1, threads = 1, progress = FALSE))
})

test_that("the progress bar runs to the end", {
  d <- check_design(n = 100, p = 0.4)
  output <- capture.output(check <- simulate_cv(d, reps = 300, seed = 1, progress = TRUE))
  expect_match(paste(output, collapse = ""), "100%", fixed = TRUE)
  expect_identical(check, simulate_cv(d, reps = 300, seed = 1, progress = FALSE))
})

test_that("plot draws a panel for each estimate with every verdict", {
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  d <- check_design(n = c(30, 100, 1000), p = c(0.1, 0.5, 0.9))
  check <- simulate_cv(d, reps = 300, seed = 1, threads = 2, progress = FALSE)
  expect_invisible(plot(check))
  expect_invisible(plot(check, periods = FALSE, main = "means"))
  expect_error(plot(check, periods = NA), "`periods` must be TRUE or FALSE")
  expect_error(plot(check[0, ]), "the check has no rows to plot")
})

test_that("simulate_cv with effects equals belrovin-plan --power LIST --simulate", {
  # belrovin-plan --power survival=-0.1,population=-0.03 --process-sd 0.02
  #   --process-sd-population 0.03 --alpha 0.1 --simulate 200 --seed 3 --threads 2
  #   two-age-stable.txt > power/two-age-stable.power-simulated.csv
  d <- belrovin_read(read_bytes(fixture("two-age-stable.txt")))
  found <- simulate_cv(d, reps = 200, seed = 3, threads = 2, progress = FALSE,
                       effects = list(survival = -0.1, population = -0.03), process_sd = 0.02,
                       process_sd_population = 0.03, alpha = 0.1)
  path <- test_path("power", "two-age-stable.power-simulated.csv")
  expect_s3_class(found, c("belrovin_check", "data.frame"), exact = TRUE)
  expect_identical(attr(found, "seed"), 3)
  expect_equal(found, read.csv(path, stringsAsFactors = FALSE), tolerance = 0,
               ignore_attr = TRUE)
  expect_identical(as_table_text(found), read_table_text(path))
  # One trend: its rows of the same run, on any number of threads.
  one <- simulate_cv(d, reps = 200, seed = 3, threads = 1, progress = FALSE,
                     effects = list(population = -0.03), process_sd_population = 0.03,
                     alpha = 0.1)
  expect_equal(one, found[found$effect == "power_population_trend", ], ignore_attr = TRUE,
               tolerance = 0)
  expect_error(plot(found), "a check of the power to detect trends has no plot", fixed = TRUE)
})

test_that("the effects are checked as belrovin-plan checks --power", {
  d <- check_design()
  cases <- list(
    list(list(effects = -0.1), "`effects` must be NULL or a list of the trends"),
    list(list(effects = list(decline = -0.1)), "`effects` must be NULL or a list"),
    list(list(effects = list(survival = -0.1, survival = -0.2)), "`effects` must be NULL"),
    list(list(effects = list(survival = -1)), "`survival` must be NULL or a single number above -1"),
    list(list(process_sd = 0.1), "`process_sd` goes with `survival`"),
    list(list(alpha = 0.1), "`alpha` and `one_sided` go with `survival` or `population`"),
    list(list(effects = list(population = 0.1), alpha = 1), "`alpha` must be a single number above 0")
  )
  for (case in cases) {
    arguments <- c(list(d, reps = 10, seed = 1, progress = FALSE), case[[1]])
    expect_error(do.call(simulate_cv, arguments), case[[2]], fixed = TRUE)
  }
})
