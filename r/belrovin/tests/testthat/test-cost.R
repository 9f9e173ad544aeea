# The expected cost against belrovin-plan's tables, which it wrote as
# cost/NAME.csv for each run below:
#   belrovin-plan OPTIONS DESIGN > cost/NAME.csv
cost_file <- function(name) test_path("cost", name)
design_at <- function(name) {
  paths <- c(cost_file(name), test_path("power", name), fixture(name))
  belrovin_read(read_bytes(paths[file.exists(paths)][1]))
}

every_rate <- list(fixed = 5000, capture_period = 2000, resight_period = 800, mark = 12,
                   sighting = 1.5, effort = 40, pilot = c(P0 = 0.3, E0 = 10))
every_option <- paste("fixed=5000,capture_period=2000,resight_period=800,mark=12,sighting=1.5",
                      "effort=40,pilot=0.3@10", sep = ",")

test_that("cost_table equals the expected_cost rows of belrovin-plan --cost", {
  runs <- list(
    list(name = "two-age-every-third.cost", design = "two-age-every-third.txt",
         options = paste("--csv --cost", every_option), arguments = every_rate),
    # Three periods still to run.
    list(name = "collected-data.cost", design = "collected-data.txt",
         options = "--csv --cost capture_period=2000,mark=12,sighting=1.5",
         arguments = list(capture_period = 2000, mark = 12, sighting = 1.5)),
    # P from 0 to 1: P = 1 takes infinite effort (NA), which costs nothing
    # at an effort rate of 0.
    list(name = "all-capture-P1.cost", design = "all-capture-P1.txt",
         options = "--csv --cost mark=12,effort=40,pilot=0.3@10",
         arguments = list(mark = 12, effort = 40, pilot = c(P0 = 0.3, E0 = 10))),
    list(name = "all-capture-P1.effort-0", design = "all-capture-P1.txt",
         options = "--csv --cost mark=12,effort=0,pilot=0.3@10",
         arguments = list(mark = 12, effort = 0, pilot = c(E0 = 10, P0 = 0.3)))
  )
  for (run in runs) {
    found <- do.call(cost_table, c(list(design_at(run$design)), run$arguments))
    path <- cost_file(paste0(run$name, ".csv"))
    csv <- read.csv(path, stringsAsFactors = FALSE)
    rows <- csv$estimate == "expected_cost"
    expect_identical(unique(csv$period[rows]), "study", info = run$options)
    expect_equal(found[c("N", "P", "cost")],
                 data.frame(N = csv$N[rows], P = csv$P[rows], cost = csv$value[rows]),
                 tolerance = 0, ignore_attr = TRUE, info = run$options)
    # The costs are belrovin-plan's doubles, bit for bit.
    expect_identical(belrovin:::.csv_text(found$cost, FALSE),
                     read_table_text(path)$value[rows], info = run$options)
  }
})

test_that("the counts of cost_table are what each rate is paid for", {
  d <- design_at("two-age-every-third.txt")
  counts <- cost_table(d, effort = 0, pilot = c(P0 = 0.5, E0 = 10))
  # Ten periods, a capture every third one.
  expect_identical(unique(counts$capture_periods), 4L)
  expect_identical(unique(counts$resighting_periods), 6L)
  # P0 takes E0, and a higher P more effort.
  expect_identical(cost_table(d, P = 0.5, effort = 0, pilot = c(P0 = 0.5, E0 = 10))$effort,
                   c(10, 10))
  expect_true(all(diff(counts$effort[counts$N == 500]) > 0))
  paid <- list(
    list(list(fixed = 1), rep(1, nrow(counts))),
    list(list(capture_period = 1), as.numeric(counts$capture_periods)),
    list(list(resight_period = 1), as.numeric(counts$resighting_periods)),
    list(list(mark = 1), counts$marked_adults + counts$marked_young),
    list(list(sighting = 1), counts$sightings),
    list(list(effort = 1, pilot = c(P0 = 0.5, E0 = 10)), counts$effort * counts$capture_periods)
  )
  for (case in paid) {
    expect_equal(do.call(cost_table, c(list(d), case[[1]]))$cost, case[[2]], tolerance = 0,
                 info = names(case[[1]])[1])
  }
  expect_true(all(is.na(cost_table(d)$effort)))
  # Only the periods still to run.
  collected <- cost_table(design_at("collected-data.txt"))
  expect_identical(collected$capture_periods + collected$resighting_periods, c(3L, 3L))
  # P = 1 takes no finite effort.
  edge <- cost_table(design_at("all-capture-P1.txt"), effort = 0, pilot = c(P0 = 0.3, E0 = 10))
  expect_identical(edge$effort[edge$P == 0], 0)
  expect_true(all(is.na(edge$effort[edge$P == 1])))
})

test_that("cost_table runs the population sizes and capture probabilities given", {
  d <- design_at("two-age-every-third.txt")
  whole <- do.call(cost_table, c(list(d), every_rate))
  some <- do.call(cost_table, c(list(d, N = 1000, P = c(0.5, 0.3)), every_rate))
  at <- function(p) which(whole$N == 1000 & whole$P == p)
  expect_identical(some, whole[c(at(0.5), at(0.3)), ], ignore_attr = TRUE)
  stop_at <- belrovin_design(nper = 5, nbet = 0, fi = 1, ps = 0.5, prpny = 1, fy = 1,
                             n = 100, p = 0.5)
  expect_error(cost_table(stop_at, P = c(0.5, 0.9), mark = 12), class = "belrovin_model_check")
})

test_that("target_p with cost equals the cost columns of belrovin-plan --target --cost", {
  runs <- list(
    list(name = "two-age-every-third.cost-target", design = "two-age-every-third.txt",
         options = paste("--target N=0.1,PHI=0.05 --power population=-0.05 --cost", every_option),
         arguments = list(N = 0.1, PHI = 0.05, population = -0.05,
                          cost = do.call(cost_rates, every_rate))),
    # Not reached at N = 250: P = 1, whose effort costs NA.
    list(name = "all-capture-P0.cost-target", design = "all-capture-P0.txt",
         options = "--target power=0.8 --power survival=-0.1 --cost mark=12,effort=40,pilot=0.3@10",
         arguments = list(power = 0.8, survival = -0.1,
                          cost = cost_rates(mark = 12, effort = 40, pilot = c(P0 = 0.3, E0 = 10))))
  )
  for (run in runs) {
    found <- do.call(target_p, c(list(design_at(run$design)), run$arguments))
    path <- cost_file(paste0(run$name, ".csv"))
    expect_equal(found, read.csv(path), tolerance = 0, info = run$options)
    expect_identical(as_table_text(found), read_table_text(path), info = run$options)
  }
})

test_that("target_p simulated with cost equals belrovin-plan --target --simulate --cost", {
  # --target N=0.03,PHI=0.02,YOUNG=0.1 --simulate 300 --seed 1 --threads 2
  #   --cost fixed=5000,capture_period=2000,resight_period=800,mark=12,sighting=1.5
  rates <- cost_rates(fixed = 5000, capture_period = 2000, resight_period = 800, mark = 12,
                      sighting = 1.5)
  found <- do.call(target_p, c(list(design_at("two-age-stable.txt")),
                               target_limits("two-age-stable"),
                               list(cost = rates, simulate = 300, seed = 1, threads = 2,
                                    progress = FALSE)))
  path <- cost_file("two-age-stable.cost-simulated-target.csv")
  expected <- read.csv(path, stringsAsFactors = FALSE)
  expected$why[is.na(expected$why)] <- ""
  expect_equal(found, expected, tolerance = 0, ignore_attr = TRUE)
  expect_identical(as_table_text(found), read_table_text(path))
})

test_that("the rates are checked as belrovin-plan checks --cost", {
  pilot <- c(P0 = 0.3, E0 = 10)
  cases <- list(
    list(list(fixed = -1), "`fixed` must be a single finite number of 0 or more: the cost of the study"),
    list(list(capture_period = c(1, 2)), "`capture_period` must be a single finite number of 0 or more"),
    list(list(resight_period = "800"), "`resight_period` must be a single finite number"),
    list(list(mark = Inf), "`mark` must be a single finite number of 0 or more: the cost of each animal newly marked"),
    list(list(sighting = NA), "`sighting` must be a single finite number"),
    list(list(effort = -40, pilot = pilot), "`effort` must be a single finite number of 0 or more"),
    list(list(effort = 40), "`effort` needs `pilot`: c(P0 = , E0 = ), the capture probability P0"),
    list(list(effort = 0), "`effort` needs `pilot`"),
    list(list(pilot = pilot), "`pilot` goes with `effort`, the cost of each unit of capture effort"),
    list(list(effort = 40, pilot = c(0.3, 10)), "`pilot` must be NULL or c(P0 = , E0 = )"),
    list(list(effort = 40, pilot = c(P0 = 0.3, P0 = 10)), "`pilot` must be NULL or c(P0 = , E0 = )"),
    list(list(effort = 40, pilot = list(P0 = 0.3, E0 = 10)), "`pilot` must be NULL or"),
    list(list(effort = 40, pilot = c(P0 = 0, E0 = 10)),
         "`pilot`'s P0 = 0 must be a capture probability above 0 and below 1"),
    list(list(effort = 40, pilot = c(P0 = 1, E0 = 10)), "`pilot`'s P0 = 1 must be"),
    list(list(effort = 40, pilot = c(P0 = 30, E0 = 10)),
         "`pilot`'s P0 = 30 must be a capture probability above 0 and below 1; rates are fractions: 0.30 for 30 %"),
    list(list(effort = 40, pilot = c(P0 = NA, E0 = 10)), "`pilot`'s P0 = NA must be"),
    list(list(effort = 40, pilot = c(P0 = 0.3, E0 = 0)), "`pilot`'s E0 = 0 must be a finite effort above 0"),
    list(list(effort = 40, pilot = c(P0 = 0.3, E0 = Inf)), "`pilot`'s E0 = Inf must be")
  )
  d <- design_at("two-age-every-third.txt")
  for (case in cases) {
    expect_error(do.call(cost_rates, case[[1]]), case[[2]], fixed = TRUE, info = deparse(case[[1]]))
    expect_error(do.call(cost_table, c(list(d), case[[1]])), case[[2]], fixed = TRUE,
                 info = deparse(case[[1]]))
  }
  condition <- tryCatch(cost_rates(fixed = -1), error = identity)
  expect_null(conditionCall(condition))
  # The pilot's parts by name, in either order.
  expect_identical(cost_rates(effort = 0, pilot = c(E0 = 10L, P0 = 0.3))$pilot, pilot)
  expect_error(target_p(d, N = 0.1, cost = list(fixed = 5000)),
               "`cost` must be NULL or the rates of cost_rates(), as cost_rates(fixed = 5000, mark = 12)",
               fixed = TRUE)
  # Whatever passes R's look reaches the bridge, which refuses rates it
  # cannot read.
  rates <- unclass(cost_rates(mark = 12))
  altered <- list(
    list(rates[names(rates) != "pilot"], "the cost list has no `pilot`"),
    list(modifyList(rates, list(mark = "12")), "`mark` must be a numeric vector of 1 values"),
    list(modifyList(rates, list(pilot = 0.3)), "`pilot` must be a numeric vector of 2 values")
  )
  for (case in altered) {
    expect_error(belrovin:::.cost_table(unclass(d), case[[1]]), case[[2]], fixed = TRUE,
                 info = case[[2]])
  }
  expect_error(belrovin:::.cost_table(unclass(d), 1), "the cost list is not a list")
})
