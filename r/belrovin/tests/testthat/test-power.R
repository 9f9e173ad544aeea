# The power to detect trends against belrovin-plan's tables, which it wrote
# as power/NAME.csv for each run below:
#   belrovin-plan OPTIONS DESIGN > power/NAME.csv 2> power/NAME.err
power_file <- function(name) test_path("power", name)
design_of <- function(name) {
  path <- if (file.exists(power_file(name))) power_file(name) else fixture(name)
  belrovin_read(read_bytes(path))
}

tables <- list(
  list(name = "two-age-resighting.power", design = "two-age-resighting.txt",
       options = "--power survival=-0.2,population=-0.05 --process-sd 0.02 --process-sd-population 0.05 --alpha 0.1",
       arguments = list(survival = -0.2, population = -0.05, process_sd = 0.02,
                        process_sd_population = 0.05, alpha = 0.1)),
  list(name = "all-capture-P0.power", design = "all-capture-P0.txt",
       options = "--power survival=-0.1,population=0.05 --one-sided",
       arguments = list(survival = -0.1, population = 0.05, one_sided = TRUE))
)

for (run in tables) {
  test_that(paste("power_table equals the trend rows of belrovin-plan", run$options), {
    found <- do.call(power_table, c(list(design_of(run$design)), run$arguments))
    path <- power_file(paste0(run$name, ".csv"))
    csv <- read.csv(path, stringsAsFactors = FALSE)
    trend_rows <- csv$period == "trend"
    rows <- csv[trend_rows, ]
    expected <- data.frame(N = rows$N, P = rows$P,
                           trend = sub("^power_(.*)_trend$", "\\1", rows$estimate),
                           power = rows$value, stringsAsFactors = FALSE)
    expect_equal(found[c("N", "P", "trend", "power")], expected, tolerance = 0,
                 ignore_attr = TRUE)
    # The powers are belrovin-plan's doubles, bit for bit.
    text <- read_table_text(path)[trend_rows, ]
    expect_identical(belrovin:::.csv_text(found$power, FALSE), text$value)
    expect_identical(found$change, unlist(run$arguments[found$trend], use.names = FALSE))
    expect_identical(is.na(found$problem), !is.na(found$power))
  })
}

test_that("a power that does not exist says why, as belrovin-plan's note does", {
  found <- power_table(design_of("all-capture-P0.txt"), survival = -0.1, population = 0.05,
                       one_sided = TRUE)
  missing <- found[is.na(found$power), ]
  expect_identical(unique(missing$P), 0)
  notes <- readLines(power_file("all-capture-P0.power.err"))
  for (trend in c("survival", "population")) {
    rows <- missing[missing$trend == trend, ]
    note <- sprintf("belrovin-plan: note: power_%s_trend is NA at N = %s, P = %s: %s (and at %d more blocks)",
                    trend, rows$N[1], rows$P[1], rows$problem[1], nrow(rows) - 1)
    expect_true(note %in% notes, info = note)
  }
  # Too few estimates for a slope.
  short <- belrovin_design(nper = 3, nbet = 1, fi = 0.8, ps = 0.5, n = 100, p = 0.5)
  expect_identical(power_table(short, survival = -0.2, population = 0.1)$problem,
                   c("a trend needs two interval survivals or more",
                     "a trend needs two population sizes or more"))
})

test_that("power_table runs the population sizes and capture probabilities given", {
  d <- design_of("two-age-resighting.txt")
  whole <- power_table(d, survival = -0.2)
  some <- power_table(d, N = 1000, P = c(0.5, 0.3), survival = -0.2)
  at <- function(p) which(whole$N == 1000 & whole$P == p)
  expect_identical(some, whole[c(at(0.5), at(0.3)), ], ignore_attr = TRUE)
  expect_identical(power_table(d, N = 1000.3, P = 0.1, population = -0.1)[c("N", "P")],
                   data.frame(N = 1000.3, P = 0.1))
  stop_at <- belrovin_design(nper = 5, nbet = 0, fi = 1, ps = 0.5, prpny = 1, fy = 1,
                             n = 100, p = 0.5)
  expect_error(power_table(stop_at, P = c(0.5, 0.9), population = -0.1),
               class = "belrovin_model_check")
})

test_that("target_p with a power target equals belrovin-plan --target power=", {
  runs <- list(
    list(name = "two-age-resighting.power-target", design = "two-age-resighting.txt",
         options = "--target N=0.3,power=0.9 --power survival=-0.2,population=-0.05 --one-sided",
         arguments = list(N = 0.3, power = 0.9, survival = -0.2, population = -0.05,
                          one_sided = TRUE)),
    # Not reached at N = 250: the power at P = 1.
    list(name = "all-capture-P0.power-target", design = "all-capture-P0.txt",
         options = "--target power=0.8 --power survival=-0.1",
         arguments = list(power = 0.8, survival = -0.1))
  )
  for (run in runs) {
    found <- do.call(target_p, c(list(design_of(run$design)), run$arguments))
    path <- power_file(paste0(run$name, ".csv"))
    expect_equal(found, read.csv(path), tolerance = 0, info = run$options)
    expect_identical(as_table_text(found), read_table_text(path), info = run$options)
  }
})

test_that("target_p in simulation with trends equals belrovin-plan --target --power --simulate", {
  runs <- list(
    # The trend's power checked at each step of the CV targets' search.
    list(name = "two-age-stable.power-simulated-target",
         options = "--target N=0.03,PHI=0.02,YOUNG=0.1 --power population=-0.05 --simulate 300 --seed 1 --threads 2",
         arguments = c(target_limits("two-age-stable"),
                       list(population = -0.05, simulate = 300, seed = 1))),
    # A power target searched in simulation (not reached at N = 200).
    list(name = "two-age-stable.power-target-simulated",
         options = "--target PHI=0.03,power=0.8 --power survival=-0.2 --simulate 200 --seed 2 --threads 2",
         arguments = list(PHI = 0.03, power = 0.8, survival = -0.2, simulate = 200, seed = 2))
  )
  for (run in runs) {
    found <- do.call(target_p, c(list(design_of("two-age-stable.txt")), run$arguments,
                                 list(threads = 2, progress = FALSE)))
    path <- power_file(paste0(run$name, ".csv"))
    expected <- read.csv(path, stringsAsFactors = FALSE)
    expect_equal(found, expected, tolerance = 0, ignore_attr = TRUE, info = run$options)
    expect_identical(as_table_text(found), read_table_text(path), info = run$options)
  }
})

test_that("the trends and their test are checked", {
  d <- design_of("two-age-resighting.txt")
  cases <- list(
    list(list(), "name at least one trend: `survival` or `population`"),
    list(list(process_sd = 0.1), "name at least one trend"),
    list(list(survival = -1), "`survival` must be NULL or a single number above -1"),
    list(list(population = -1.5), "`population` must be NULL or a single number above -1"),
    list(list(survival = NA), "`survival` must be NULL or a single number above -1"),
    list(list(survival = c(-0.1, -0.2)), "`survival` must be NULL or a single number"),
    list(list(population = "-0.1"), "`population` must be NULL or a single number"),
    list(list(population = Inf), "`population` must be NULL or a single number"),
    list(list(survival = 0.3),
         "`survival` = 0.3 would make the last interval's survival fi * (1 + survival) = 1.04, above 1"),
    list(list(survival = -0.1, alpha = 0), "`alpha` must be a single number above 0 and below 1"),
    list(list(survival = -0.1, alpha = 1), "`alpha` must be a single number above 0 and below 1"),
    list(list(survival = -0.1, alpha = NaN), "`alpha` must be a single number above 0"),
    list(list(survival = -0.1, process_sd = -0.01),
         "`process_sd` must be a single number of 0 or more"),
    list(list(population = -0.1, process_sd_population = Inf),
         "`process_sd_population` must be a single number of 0 or more"),
    list(list(population = -0.1, process_sd = 0.1),
         "`process_sd` goes with `survival`, the trend it varies around"),
    list(list(survival = -0.1, process_sd_population = 0.1),
         "`process_sd_population` goes with `population`"),
    list(list(survival = -0.1, one_sided = NA), "`one_sided` must be TRUE or FALSE"),
    list(list(survival = -0.1, N = c(100, -1)),
         "`N` must be a numeric vector of finite population sizes above 0: it holds -1"),
    list(list(survival = -0.1, N = character()), "`N` must be a numeric vector of finite population sizes"),
    list(list(survival = -0.1, P = 30),
         "`P` must be a numeric vector of capture probabilities from 0 to 1: it holds 30; rates are fractions: 0.30 for 30 %"),
    list(list(survival = -0.1, P = NA), "`P` must be a numeric vector of capture probabilities")
  )
  for (case in cases) {
    expect_error(do.call(power_table, c(list(d), case[[1]])), case[[2]], fixed = TRUE,
                 info = deparse(case[[1]]))
  }
  young <- belrovin_design(nper = 6, nbet = 1, fi = 0.8, ps = 0.5, prpny = 0.5, fy = 0.5,
                           prppc = 2, n = 100, p = 0.5)
  expect_error(power_table(young, P = 0.6, survival = -0.1),
               "`prppc` times the capture probability 0.6 in `P` is 1.2", fixed = TRUE)
  # The limits themselves are values the test takes; the errors are R's own.
  expect_s3_class(power_table(d, survival = 0.25, population = -0.999, process_sd = 0), "data.frame")
  condition <- tryCatch(power_table(d, survival = -2), error = identity)
  expect_null(conditionCall(condition))
  # Whatever passes R's look reaches the bridge, which refuses a question
  # it cannot read.
  question <- list(change = c(survival = -0.1), process_sd = 0, alpha = 0.05, one_sided = FALSE)
  altered <- list(
    list(list(change = c(size = -0.1)), "each change must be named survival or population, once"),
    list(list(change = c(survival = -0.1, survival = -0.2), process_sd = c(0, 0)),
         "each change must be named"),
    list(list(change = "-0.1"), "`change` must be a numeric vector of 1 values"),
    list(list(process_sd = numeric()), "`process_sd` must be a numeric vector of 1 values"),
    list(list(alpha = NULL), "the power question has no `alpha`"),
    list(list(one_sided = NA), "`one_sided` must be TRUE or FALSE")
  )
  for (case in altered) {
    q <- modifyList(question, case[[1]])
    expect_error(belrovin:::.power_table(unclass(d), q), case[[2]], fixed = TRUE, info = case[[2]])
  }
  expect_error(belrovin:::.power_table(unclass(d), 1), "the power question is not a list")
})

test_that("power targets are checked as belrovin-plan checks them", {
  d <- design_of("two-age-stable.txt")
  cases <- list(
    list(list(power = 0.8), "`power` goes with `survival` or `population`"),
    list(list(power = 1, survival = -0.1), "`power` must be a single number above 0 and below 1"),
    list(list(power = 0, survival = -0.1), "`power` must be a single number above 0 and below 1"),
    list(list(power = NA, survival = -0.1), "`power` must be a single number"),
    list(list(N = 0.1, alpha = 0.1), "`alpha` and `one_sided` go with `survival` or `population`"),
    list(list(N = 0.1, one_sided = TRUE), "`alpha` and `one_sided` go with"),
    list(list(N = 0.1, process_sd = 0.1), "`process_sd` goes with `survival`"),
    list(list(N = 0.1, population = -1), "`population` must be NULL or a single number above -1"),
    # As belrovin-plan refuses it, before any replicate.
    list(list(N = 0.1, survival = -0.1, process_sd = 0.45, simulate = 100),
         "cannot simulate the trends of the block N = 200, P = 1: survival of 0.800 (interval 1) cannot vary with a standard deviation of 0.450: a beta distribution needs one below 0.400")
  )
  for (case in cases) {
    expect_error(do.call(target_p, c(list(d), case[[1]])), case[[2]], fixed = TRUE,
                 info = deparse(case[[1]]))
  }
})
