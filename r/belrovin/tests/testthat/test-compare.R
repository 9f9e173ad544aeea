# The comparison of designs against belrovin-plan's tables, which it wrote
# as compare/NAME.csv for each run below:
#   belrovin-plan OPTIONS compare/DESIGN > compare/NAME.csv
compare_file <- function(name) test_path("compare", name)
colony <- function() belrovin_read(read_bytes(compare_file("colony.txt")))
colony_rates <- function() {
  cost_rates(fixed = 5000, capture_period = 2000, resight_period = 800, mark = 12,
             sighting = 1.5)
}
colony_option <- "fixed=5000,capture_period=2000,resight_period=800,mark=12,sighting=1.5"

test_that("compare_designs equals belrovin-plan --compare --vary", {
  runs <- list(
    # Without a CV target: cost alone dominates.
    list(name = "colony.power",
         options = paste("--power population=-0.03 --process-sd-population 0.03",
                         "--target power=0.8 --cost", colony_option,
                         "--compare --vary NBET=1,2 --vary NPER=8,10"),
         arguments = list(vary = list(NBET = 1:2, NPER = c(8, 10)), power = 0.8,
                          population = -0.03, process_sd_population = 0.03)),
    # CV targets: the mean CV counts too; PS differs in cost (sightings)
    # and CV.
    list(name = "colony.cv",
         options = paste("--target N=0.08,PHI=0.04 --cost", colony_option,
                         "--compare --vary PS=.4,.6,.8 --vary NBET=1,2"),
         arguments = list(vary = list(PS = c(0.4, 0.6, 0.8), NBET = 1:2), N = 0.08,
                          PHI = 0.04)),
    # Not reached at N = 200 and 400 in eight years: P = 1, whose effort
    # costs an infinite amount (NA), more than the ten years' cost.
    list(name = "colony.effort",
         options = paste("--power population=-0.03 --process-sd-population 0.03",
                         "--target power=0.8 --cost mark=12,effort=40,pilot=0.3@10",
                         "--compare --vary NPER=8,10"),
         arguments = list(vary = list(NPER = c(8, 10)), power = 0.8, population = -0.03,
                          process_sd_population = 0.03,
                          cost = cost_rates(mark = 12, effort = 40, pilot = c(P0 = 0.3, E0 = 10)))),
    list(name = "colony.simulated",
         options = paste("--target N=0.1 --simulate 100 --seed 4 --threads 2 --cost",
                         colony_option, "--compare --vary NBET=1,2"),
         arguments = list(vary = list(NBET = 1:2), N = 0.1, simulate = 100, seed = 4,
                          threads = 2, progress = FALSE))
  )
  for (run in runs) {
    arguments <- modifyList(list(design = colony(), cost = colony_rates()), run$arguments)
    found <- do.call(compare_designs, arguments)
    path <- compare_file(paste0(run$name, ".csv"))
    expected <- read.csv(path, stringsAsFactors = FALSE)
    if (!is.null(expected$why)) expected$why[is.na(expected$why)] <- ""
    expect_equal(found, expected, tolerance = 0, ignore_attr = TRUE, info = run$options)
    expect_identical(as_table_text(found), read_table_text(path), info = run$options)
  }
})

test_that("the designs of vary are refused as belrovin-plan refuses them", {
  d <- colony()
  rates <- colony_rates()
  cases <- list(
    list(list(vary = 1:2), "`vary` must be a named list of the values of items"),
    list(list(vary = list(NBET = 1:2, NBET = 3)), "`vary` must be a named list"),
    list(list(vary = list(NBET = integer())), "`vary` must be a named list"),
    list(list(vary = list(N1 = c(100, 200))),
         "`vary` names N1, which cannot be varied: it varies NPER, NBET, FI, PS"),
    list(list(vary = list(NPER = 3:40, PS = seq(0.02, 1, by = 0.02))),
         "`vary` makes more than 1000 designs, the most compared at a time"),
    list(list(vary = list(NBET = 1:2), N = 0.1, cost = NULL),
         "`cost` must be the rates of cost_rates()"),
    list(list(vary = list(PS = c(0.5, 1.5)), N = 0.1),
         "design 2 (PS=1.5): `ps` must be a single number from 0 to 1"),
    list(list(vary = list(PRPNY = c(0.5, 0)), YOUNG = 0.1),
         "design 2 (PRPNY=0): a `YOUNG` target needs the two-age model")
  )
  for (case in cases) {
    arguments <- modifyList(list(design = d, cost = rates), case[[1]], keep.null = TRUE)
    expect_error(do.call(compare_designs, arguments), case[[2]], fixed = TRUE)
  }
  collected <- belrovin_read(read_bytes(fixture("collected-data.txt")))
  expect_error(compare_designs(collected, list(NBET = 1:2), N = 0.1, cost = rates),
               "a design with previously collected data cannot be compared", fixed = TRUE)
})
