# The package against belrovin and belrovin-plan on the bundled examples:
# the same doubles (compared through the shortest text that reads back to
# each) and the same report, byte for byte.

for (example in examples) {
  text <- read_bytes(fixture(paste0(example, ".txt")))
  read <- belrovin_read(text)

  test_that(paste("cv_table equals read.csv of belrovin-plan's table:", example), {
    table <- cv_table(read)
    csv <- read.csv(fixture(paste0(example, ".csv")), stringsAsFactors = FALSE)
    expect_equal(table, csv, tolerance = 0)
    # The values are belrovin-plan's doubles, bit for bit.
    expect_identical(as_table_text(table), read_table_text(fixture(paste0(example, ".csv"))))
    expect_identical(as.data.frame(read), table)
    # N and P are the decimals written: a P of the grid is found as typed.
    at <- as.numeric(belrovin:::.csv_text(read$p[1], TRUE))
    expect_gt(nrow(subset(table, P == at)), 0)
    expect_equal(subset(table, P == at), subset(csv, P == at), tolerance = 0)
  })

  test_that(paste("target_p equals read.csv of belrovin-plan --target:", example), {
    found <- do.call(target_p, c(list(read), target_limits(example)))
    path <- fixture(paste0(example, ".target.csv"))
    expect_equal(found, read.csv(path), tolerance = 0)
    expect_identical(as_table_text(found), read_table_text(path))
  })

  simulated <- fixture(paste0(example, ".simulated-target.csv"))
  if (file.exists(simulated)) {
    test_that(paste("target_p simulated equals belrovin-plan --target --simulate:", example), {
      found <- do.call(target_p, c(list(read), target_limits(example),
                                   list(simulate = 300, seed = 1, threads = 2, progress = FALSE)))
      expected <- read.csv(simulated, stringsAsFactors = FALSE)
      expected$why[is.na(expected$why)] <- ""
      expect_equal(found, expected, tolerance = 0, ignore_attr = TRUE)
      expect_identical(as_table_text(found), read_table_text(simulated))
      expect_identical(attr(found, "seed"), 1)
    })
  }

  test_that(paste("report gives belrovin's report byte for byte:", example), {
    lines <- report(read)
    expect_identical(paste0(lines, "\n", collapse = ""),
                     read_bytes(fixture(paste0(example, ".out"))))
  })
}

test_that("a design made in R runs as the same design read from belrovin's input", {
  read <- belrovin_read("10 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1")
  made <- belrovin_design(nper = 10, nbet = 1, fi = 0.8, ps = 0.5, prpny = 0.5, fy = 0.5,
                          n = c(500, 1000), p = c(0.3, 0.4, 0.5, 0.6))
  expect_identical(cv_table(made), cv_table(read))
  expect_identical(made$p, read$p)
})

test_that("collected data given in R run as the same data read", {
  read <- belrovin_read(read_bytes(fixture("collected-data.txt")))
  made <- belrovin_design(nper = 6, nbet = 1, fi = 0.8, ps = 0.5, prpny = 0.5, fy = 0.5,
                          n = c(100, 200), p = 0.5, collected = read$collected)
  expect_identical(cv_table(made), cv_table(read))
  expect_equal(read$collected$adult_releases, c(30, 36, 40))
})

test_that("population sizes and capture probabilities are held in single precision", {
  d <- belrovin_design(nper = 5, nbet = 1, fi = 0.8, ps = 0.5, n = 100.3, p = 0.1)
  expect_identical(d$p, 0.100000001490116119384765625)
  expect_output(print(d), "single precision")
  # The table gives them as the decimals belrovin-plan writes.
  expect_identical(unique(cv_table(d)[c("N", "P")]), data.frame(N = 100.3, P = 0.1))
})

test_that("print says when animals are caught and with what marked animals are seen", {
  cases <- list(
    list(1, "capture in every period; marked animals seen with PS = 0.4 in every period"),
    list(2, "capture every 2nd period, resighting only in between; marked animals seen with PS = 0.4 in every period"),
    list(3, "capture every 3rd period, resighting only in between;"),
    list(11, "capture every 11th period,"),
    list(21, "capture every 21st period,"),
    list(0, "all sampling by capture; marked animals seen with P in every period"),
    list(-2, "all sampling by capture; marked animals seen with P in every period")
  )
  for (case in cases) {
    d <- belrovin_design(nper = 6, nbet = case[[1]], fi = 0.8, ps = 0.4, n = 100, p = 0.5)
    expect_output(print(d), case[[2]], fixed = TRUE, info = case[[1]])
  }
})
