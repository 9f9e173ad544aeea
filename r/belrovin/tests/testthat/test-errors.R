design <- function(...) {
  arguments <- list(nper = 6, nbet = 1, fi = 0.8, ps = 0.5, prpny = 0.5, fy = 0.5,
                    n = c(100, 200), p = c(0.3, 0.5))
  changed <- list(...)
  arguments[names(changed)] <- changed
  do.call(belrovin_design, arguments)
}

test_that("each value outside its meaning is refused naming its argument", {
  cases <- list(
    list(list(nper = 37), "`nper` must be a whole number from 3 to 36"),
    list(list(nper = 2), "`nper` must be a whole number from 3 to 36"),
    list(list(nper = 2.5), "`nper` must be a whole number from 3 to 36"),
    list(list(nper = "6"), "`nper` must be a whole number from 3 to 36"),
    list(list(nbet = NA), "`nbet` must be a whole number"),
    list(list(fi = Inf), "`fi` must be a single number from 0 to 1"),
    list(list(fi = 1.01), "`fi` must be a single number from 0 to 1"),
    list(list(ps = -0.1), "`ps` must be a single number from 0 to 1"),
    list(list(ps = c(0.1, 0.2)), "`ps` must be a single number from 0 to 1"),
    list(list(fy = 2), "`fy` must be a single number from 0 to 1"),
    list(list(prpny = -0.5), "`prpny` must be a single number of 0 or more"),
    list(list(fi = NaN), "`fi` must be a single number from 0 to 1"),
    list(list(fi = 80), "`fi` must be a single number from 0 to 1; rates are fractions: 0.80 for 80 %"),
    list(list(ps = 5.5), "`ps` must be a single number from 0 to 1; rates are fractions: 0.055 for 5.5 %"),
    list(list(prpny = Inf), "`prpny` must be a single number of 0 or more, and finite"),
    list(list(prppc = NA_real_), "`prppc` must be a single number"),
    list(list(prppc = "1"), "`prppc` must be a single number"),
    list(list(prppc = -1), "`prppc` times the capture probability 0.3 in `p` is -0.3: the young's capture probability must lie from 0 to 1"),
    list(list(prppc = 2.5), "`prppc` times the capture probability 0.5 in `p` is 1.25"),
    list(list(n = "100"), "`n` must be a numeric vector of finite population sizes above 0"),
    list(list(n = numeric()), "`n` must be a numeric vector of finite population sizes above 0"),
    list(list(n = c(100, NA)), "`n` must be a numeric vector of finite population sizes above 0"),
    list(list(n = c(100, 0)), "`n` must be a numeric vector of finite population sizes above 0: it holds 0"),
    list(list(n = c(100, Inf)), "`n` must be a numeric vector of finite population sizes above 0: it holds Inf"),
    # Checked as the model holds them, in single precision.
    list(list(n = 1e40), "it holds 1e+40, which is Inf in single precision, as the model holds it"),
    list(list(n = c(100, 1e-50)), "it holds 1e-50, which is 0 in single precision"),
    list(list(p = c(0.3, NaN)), "`p` must be a numeric vector of capture probabilities from 0 to 1: it holds NaN"),
    list(list(p = c(0.3, 1.2)), "`p` must be a numeric vector of capture probabilities from 0 to 1: it holds 1.2"),
    list(list(p = -0.1), "`p` must be a numeric vector of capture probabilities from 0 to 1: it holds -0.1"),
    list(list(p = 1 + 1e-7), "it holds 1.0000001; rates are fractions: 0.010000001 for 1.0000001 %"),
    list(list(p = c(0.3, 30, 50)), "it holds 30; rates are fractions: 0.30 for 30 %"),
    list(list(mean = "harmonic"), '`mean` must be "arithmetic" (or 0) or "product" (or 1)'),
    list(list(mean = 2), '`mean` must be "arithmetic" (or 0) or "product" (or 1)'),
    list(list(mean = NA), '`mean` must be "arithmetic" (or 0) or "product" (or 1)')
  )
  for (case in cases) {
    expect_error(do.call(design, case[[1]]), case[[2]], fixed = TRUE, info = deparse(case[[1]]))
  }
  # Above 100 a rate is no per cent either.
  expect_error(design(fi = 100.5), "^`fi` must be a single number from 0 to 1$")
  accepted <- list(
    # The limits themselves are values with a meaning.
    list(nper = 3, fi = 1, ps = 0, fy = 0, prpny = 0, p = c(0, 1)),
    list(prppc = 2, p = c(0.25, 0.5)),
    # 1 + 1e-9 is 1 in single precision, the value the model uses.
    list(p = 1 + 1e-9),
    # The model uses no PS when all sampling is by capture, no FY and no
    # PRPPC in the one-age model.
    list(nbet = 0, ps = 5),
    list(nbet = -1, ps = -1),
    list(prpny = 0, fy = 2, prppc = -1)
  )
  for (arguments in accepted) {
    expect_s3_class(do.call(design, arguments), "belrovin_design")
  }
  expect_identical(design(p = 1 + 1e-9)$p, 1)
})

test_that("mean takes the names and the 0 and 1 of the parameter line", {
  codes <- c(arithmetic = 0L, product = 1L, geometric = 1L)
  for (name in names(codes)) expect_identical(design(mean = name)$par$mean, codes[[name]])
  expect_identical(design(mean = 0)$par$mean, 0L)
  expect_identical(design(mean = 1L)$par$mean, 1L)
  expect_identical(design()$par$mean, 0L)
  # The summary of adult survival is named for what it is, in cv_table and simulate_cv.
  summaries <- function(table) unique(table[!grepl("^[0-9]+$", table$period), c("estimate", "period")])
  expected <- data.frame(estimate = c("adult_survival", "young_survival", "population_size"),
                         period = c("product", "mean", "mean"))
  product <- design(mean = "product", n = 100, p = 0.5)
  expect_equal(summaries(cv_table(product)), expected, ignore_attr = TRUE)
  expect_equal(summaries(simulate_cv(product, reps = 10, seed = 1, threads = 1, progress = FALSE)),
               expected, ignore_attr = TRUE)
})

test_that("collected data of the wrong shape or with impossible counts are refused", {
  good <- list(adult = matrix(c(0, 0, 12, 0), 2), young = matrix(0, 2, 2),
               adult_releases = c(30, 36), young_releases = c(15, 15))
  expect_s3_class(design(collected = good), "belrovin_design")
  bad <- function(...) {
    changed <- list(...)
    collected <- good
    collected[names(changed)] <- changed
    collected
  }
  cases <- list(
    list(list(adult = good$adult), "must be NULL or a list with"),
    list(bad(young = matrix(0, 3, 3)), "`collected$young` must be a 2 by 2 matrix"),
    list(bad(adult = c(0, 12, 0, 0)), "`collected$adult` must be a 2 by 2 matrix"),
    list(bad(adult = matrix(c(0, 0, -1, 0), 2)), "`collected$adult` must be a 2 by 2 matrix of counts of 0 or more"),
    list(bad(young = matrix(c(0, 0, NA, 0), 2)), "`collected$young` must be a 2 by 2 matrix of counts"),
    list(bad(young_releases = 15), "`collected$young_releases` must be 2 counts of 0 or more"),
    list(bad(adult_releases = c(30, -36)), "`collected$adult_releases` must be 2 counts of 0 or more"),
    list(bad(young_releases = c(15, NA)), "`collected$young_releases` must be 2 counts"),
    list(bad(adult = t(good$adult)), "the entries on and below it must be 0")
  )
  for (case in cases) {
    expect_error(design(collected = case[[1]]), case[[2]], fixed = TRUE, info = case[[2]])
  }
  expect_error(design(nper = 3, collected = list(adult = matrix(0, 4, 4), young = matrix(0, 4, 4),
                                                 adult_releases = rep(1, 4), young_releases = rep(1, 4))),
               "`collected` holds 4 periods, more than the 3 of the design (`nper`)", fixed = TRUE)
})

test_that("an empty or damaged design is refused in the package's words", {
  damaged <- list(structure(list(), class = "belrovin_design"),
                  structure(list(1, 2, 3), class = "belrovin_design"),
                  structure(list(par = list(1), n = 100, p = 0.5), class = "belrovin_design"))
  for (d in damaged) {
    for (f in list(cv_table, print, report, plot, simulate_cv, function(d) target_p(d, N = 0.1))) {
      expect_error(f(d), "`design` is empty or damaged", fixed = TRUE)
    }
  }
  # Whatever passes R's look reaches the bridge, which says the same in its words.
  expect_error(belrovin:::.cv_table(list(1, 2)), "the design has no `par`", fixed = TRUE)
})

test_that("a design altered by hand is refused, never run in a shape the model cannot hold", {
  collected <- list(adult = matrix(c(0, 0, 12, 0), 2), young = matrix(0, 2, 2),
                    adult_releases = c(30, 36), young_releases = c(15, 15))
  good <- design(collected = collected)
  expect_s3_class(cv_table(good), "data.frame")
  altered <- function(path, value) {
    d <- good
    d[[path]] <- value
    d
  }
  cases <- list(
    list(c("par", "nper"), 50L, "NPER = 50 is above the limit of 36"),
    list(c("par", "nper"), 37L, "NPER = 37 is above the limit of 36"),
    list(c("par", "nper"), 100000L, "NPER = 100000 is above"),
    list(c("par", "nper"), 2.5, "`par$nper` must be a whole number"),
    list(c("par", "nper"), 3e9, "`par$nper` must be a whole number"),
    list(c("par", "nper"), NA_integer_, "`par$nper` holds an NA"),
    list(c("par", "nbet"), "1", "`par$nbet` must be a numeric vector of 1 values"),
    list(c("par", "fi"), c(0.8, 0.9), "`par$fi` must be a numeric vector of 1 values"),
    list(c("par", "ps"), NULL, "the design has no `par$ps`"),
    list(c("par", "prpny"), NA_real_, "`par$prpny` holds an NA"),
    list(c("par", "fy"), list(0.5), "`par$fy` must be a numeric vector"),
    list(c("par", "prppc"), TRUE, "`par$prppc` must be a numeric vector"),
    list(c("par", "mean"), 0.5, "`par$mean` must be a whole number"),
    list(c("par", "prt"), numeric(), "`par$prt` must be a numeric vector of 1 values"),
    list("par", NULL, "the design has no `par`"),
    list("n", "100", "`n` must be a numeric vector of at least one value"),
    list("n", numeric(), "`n` must be a numeric vector of at least one value"),
    list("p", c(0.3, NA), "`p` holds an NA"),
    list(c("collected", "adult_releases"), as.numeric(1:200),
         "`collected`: 200 periods of previously collected data: the limit is 0 to 36"),
    list(c("collected", "adult_releases"), c(30, 36, 40),
         "`collected$young_releases` must be a numeric vector of 3 values"),
    list(c("collected", "young_releases"), 15, "`collected$young_releases` must be a numeric vector of 2"),
    list(c("collected", "adult"), matrix(0, 3, 3), "`collected$adult` must be a 2 by 2 numeric matrix"),
    list(c("collected", "young"), c(0, 0, 0, 0), "`collected$young` must be a 2 by 2 numeric matrix"),
    list(c("collected", "young"), NULL, "the design has no `collected$young`"),
    list("collected", 1:3, "`collected` must be NULL or a list"),
    list("collected", NULL, "the design has no `collected`"),
    list("par", c(nper = 6, nbet = 1), "`par` is not a list"),
    list("par", "par", "`par` is not a list"),
    list("n", factor(100), "`n` must be a numeric vector of at least one value"),
    list("n", list(100, 200), "`n` must be a numeric vector of at least one value"),
    list("p", matrix(0.5, 2, 2), "`p` must be a numeric vector of at least one value")
  )
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  uses <- list(cv_table = cv_table, target_p = function(d) target_p(d, N = 0.1),
               print = function(d) capture.output(print(d)), plot = plot)
  for (case in cases) {
    d <- altered(case[[1]], case[[2]])
    for (use in names(uses)) {
      expect_error(uses[[use]](d), paste("`design` is empty or damaged:", case[[3]]), fixed = TRUE,
                   info = paste(use, paste(case[[1]], collapse = "$")))
    }
  }
  # The class kept on what is no list at all.
  for (d in list(structure(unlist(good), class = "belrovin_design"),
                 structure("design", class = "belrovin_design"),
                 structure(new.env(), class = "belrovin_design"))) {
    for (use in uses) expect_error(use(d), "`design` is empty or damaged: the design is not a list")
  }
})

test_that("print and plot of randomly altered designs fail, if at all, in the package's words", {
  collected <- list(adult = matrix(c(0, 0, 12, 0), 2), young = matrix(0, 2, 2),
                    adult_releases = c(30, 36), young_releases = c(15, 15))
  good <- design(collected = collected)
  places <- c(as.list(names(good)), lapply(names(good$par), function(name) c("par", name)),
              lapply(names(collected), function(name) c("collected", name)))
  values <- list(NULL, "0.5", list(0.5), numeric(), c(1, 2), NA, NaN, TRUE, -1, 0, 1e40, Inf,
                 2.5, 100L, matrix(1, 2, 2), factor("a"), list(a = 1), good$par)
  own <- function(condition) {
    inherits(condition, "belrovin_model_check") ||
      grepl("^(`design` is empty or damaged: |no mean CV of the design)", conditionMessage(condition))
  }
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  set.seed(20240611)
  for (k in 1:300) {
    d <- good
    for (change in seq_len(sample(3, 1))) {
      place <- places[[sample(length(places), 1)]]
      value <- values[[sample(length(values), 1)]]
      # A place whose list is gone already takes nothing.
      try(d[[place]] <- value, silent = TRUE)
    }
    if (k %% 20 == 0) d <- structure(unlist(d), class = "belrovin_design")
    for (use in c("print", "plot")) {
      outcome <- tryCatch({
        capture.output(get(use)(d))
        NULL
      }, condition = identity)
      if (!is.null(outcome)) {
        expect_true(own(outcome), info = paste(use, deparse(unclass(d)), conditionMessage(outcome)))
      }
    }
  }
})

test_that("belrovin's diagnostics become R errors of their own class", {
  line <- "10 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0"
  expect_error(belrovin_read(paste(line, "1x")),
               "bad value for item 15 of the parameter line: \"1x\"", fixed = TRUE)
  expect_error(belrovin_read(line),
               "the parameter line holds 14 values; the fifteenth, PRT",
               fixed = TRUE)
  expect_error(belrovin_read(c("6 1 .8 .5 .5 .5 1 100 200 100 .5 .5 .1 0 1", "40")),
               "40 periods of previously collected data: the limit is 0 to 36",
               fixed = TRUE)
  expect_error(belrovin_read(""), "end of input before the parameter line", fixed = TRUE)
  expect_error(belrovin_read(" 10 1"), "does not begin with a digit")
  expect_error(belrovin_read(line), class = "belrovin_input_error")
  expect_error(belrovin_read(NA_character_), "`text` must be the lines")
})

test_that("the model check is an error of its own class naming N and P", {
  d <- design(nper = 5, nbet = 0, fi = 1, prpny = 1, fy = 1, n = 100, p = 0.9)
  condition <- tryCatch(cv_table(d), belrovin_model_check = function(e) e)
  expect_s3_class(condition, "belrovin_model_check")
  expect_identical(c(condition$N, condition$P), c(100, 0.9))
  expect_match(conditionMessage(condition), "at N = 100, P = 0.9$")
  expect_match(conditionMessage(condition), "col>rel")
  read <- belrovin_read("5 0 1 .5 1 1 1 100 100 100 .9 .9 .1 0 0")
  expect_error(report(read), class = "belrovin_model_check")
})

test_that("targets are checked", {
  d <- design(prpny = 0)
  expect_error(target_p(d), "name at least one target")
  expect_error(target_p(d, N = -1), "`N` must be a single positive number")
  expect_error(target_p(d, YOUNG = 0.1), "needs the two-age model")
  expect_error(target_p(list(), N = 0.1), "must be a design")
})

test_that("report needs the input text of belrovin", {
  expect_error(report(design()), "needs a design read by belrovin_read")
  read <- belrovin_read("6 0 .75 .5 0 .5 1 250 500 250 .2 .8 .2 1 0")
  texts <- list("NA", NA_character_, 1, c("6", "0"))
  messages <- c("does not begin with a digit", rep("`design$text` must be belrovin's input", 3))
  for (k in seq_along(texts)) {
    read$text <- texts[[k]]
    expect_error(report(read), messages[k], fixed = TRUE)
  }
})

test_that("plot draws every panel and checks its targets", {
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  d <- design(p = seq(0.1, 0.9, 0.1))
  expect_invisible(plot(d, target = c(N = 0.1, YOUNG = 0.2), main = "a design"))
  expect_invisible(plot(design(prpny = 0, mean = "product", p = c(0.2, 0.4)), target = c(PHI = 0.1)))
  expect_error(plot(d, target = 0.1), "positive numbers named N, PHI or YOUNG")
  # No finite CV anywhere: said so, not base R's axis error.
  expect_error(plot(design(p = 0)), "no mean CV of the design is a positive finite number")
})
