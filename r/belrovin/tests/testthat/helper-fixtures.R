# The example designs of belrovin and what its programs write for them,
# copied here when the package is built.
fixture <- function(name) test_path("fixtures", name)
examples <- c("two-age-resighting", "two-age-stable", "one-age-all-capture", "long-study",
              "collected-data")

read_bytes <- function(path) readChar(path, file.size(path), useBytes = TRUE)

# The example's target CVs (NAME.target, as "N=0.1,PHI=0.05"), as a list of
# target_p()'s arguments.
target_limits <- function(example) {
  targets <- strsplit(readLines(fixture(paste0(example, ".target"))), "[,=]")[[1]]
  limits <- as.list(as.numeric(targets[c(FALSE, TRUE)]))
  names(limits) <- targets[c(TRUE, FALSE)]
  limits
}

# A table that belrovin-plan wrote, every column as its text.
read_table_text <- function(path) {
  read.csv(path, colClasses = "character", na.strings = character())
}

# The table's numbers as belrovin-plan writes them (N, P and adults_caught
# are single precision).
as_table_text <- function(table) {
  text <- data.frame(lapply(table, as.character), stringsAsFactors = FALSE)
  single <- c("N", "P", "adults_caught", "simulated_P", "simulated_adults_caught")
  for (column in names(table)[vapply(table, is.double, TRUE)]) {
    text[[column]] <- belrovin:::.csv_text(table[[column]], column %in% single)
  }
  text
}
