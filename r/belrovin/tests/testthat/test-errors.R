design <- function(...) {
  arguments <- list(nper = 6, nbet = 1, fi = 0.8, ps = 0.5, prpny = 0.5, fy = 0.5,
                    n = c(100, 200), p = c(0.3, 0.5))
  changed <- list(...)
  arguments[names(changed)] <- changed
  do.call(belrovin_design, arguments)
}

test_that("each bad argument gives its message", {
  cases <- list(
    list(list(nper = 37), "`nper` must be a whole number from 1 to 36"),
    list(list(nper = 2.5), "`nper` must be a whole number from 1 to 36"),
    list(list(nper = "6"), "`nper` must be a whole number from 1 to 36"),
    list(list(nbet = NA), "`nbet` must be a whole number"),
    list(list(fi = Inf), "`fi` must be a single finite number"),
    list(list(ps = c(0.1, 0.2)), "`ps` must be a single finite number"),
    list(list(prppc = NA_real_), "`prppc` must be a single finite number"),
    list(list(n = "100"), "`n` must be a numeric vector of finite population sizes"),
    list(list(n = numeric()), "`n` must be a numeric vector of finite population sizes"),
    list(list(p = c(0.3, NaN)), "`p` must be a numeric vector of finite capture probabilities"),
    list(list(mean = "harmonic"), "'arg' should be one of")
  )
  for (case in cases) expect_error(do.call(design, case[[1]]), case[[2]], fixed = TRUE)
})

test_that("collected data of the wrong shape are refused", {
  good <- list(adult = matrix(c(0, 0, 12, 0), 2), young = matrix(0, 2, 2),
               adult_releases = c(30, 36), young_releases = c(15, 15))
  expect_s3_class(design(collected = good), "belrovin_design")
  bad <- function(...) {
    changed <- list(...)
    collected <- good
    collected[names(changed)] <- changed
    collected
  }
  expect_error(design(collected = list(adult = good$adult)), "must be NULL or a list with")
  expect_error(design(collected = bad(young = matrix(0, 3, 3))),
               "`collected$young` must be a 2 by 2 matrix", fixed = TRUE)
  expect_error(design(collected = bad(adult = c(0, 12, 0, 0))),
               "`collected$adult` must be a 2 by 2 matrix", fixed = TRUE)
  expect_error(design(collected = bad(young_releases = 15)),
               "`collected$young_releases` must be 2 finite numbers", fixed = TRUE)
  expect_error(design(collected = bad(adult = t(good$adult))),
               "the entries on and below it must be 0", fixed = TRUE)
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
         "200 periods of previously collected data: the limit is 0 to 36"),
    list(c("collected", "adult_releases"), c(30, 36, 40),
         "`collected$young_releases` must be a numeric vector of 3 values"),
    list(c("collected", "young_releases"), 15, "`collected$young_releases` must be a numeric vector of 2"),
    list(c("collected", "adult"), matrix(0, 3, 3), "`collected$adult` must be a 2 by 2 numeric matrix"),
    list(c("collected", "young"), c(0, 0, 0, 0), "`collected$young` must be a 2 by 2 numeric matrix"),
    list(c("collected", "young"), NULL, "the design has no `collected$young`"),
    list("collected", 1:3, "`collected` must be NULL or a list")
  )
  for (case in cases) {
    d <- altered(case[[1]], case[[2]])
    expect_error(cv_table(d), case[[3]], fixed = TRUE, info = paste(case[[1]], collapse = "$"))
    expect_error(target_p(d, N = 0.1), case[[3]], fixed = TRUE, info = paste(case[[1]], collapse = "$"))
  }
})

test_that("belrovin's diagnostics become R errors of their own class", {
  line <- "10 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0"
  expect_error(belrovin_read(paste(line, "1x")),
               "bad value for item 15 of the parameter line: \"1x\"", fixed = TRUE)
  expect_error(belrovin_read(line),
               "end of input: the parameter line holds fewer than fifteen values",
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
  expect_identical(c(condition$N, condition$P), c(100, d$p))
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
})

test_that("plot draws every panel and checks its targets", {
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  d <- design(p = seq(0.1, 0.9, 0.1))
  expect_invisible(plot(d, target = c(N = 0.1, YOUNG = 0.2), main = "a design"))
  expect_error(plot(d, target = 0.1), "positive numbers named N, PHI or YOUNG")
})
