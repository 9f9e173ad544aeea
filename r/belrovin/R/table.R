# The tidy table of a design, and the condition of the model check.

cv_table <- function(design) {
  check_design(design)
  table <- .cv_table(unclass(design))
  if (length(table$stopped) > 0) model_check_error(table$stopped$N, table$stopped$P)
  table$N <- as_written(table$N)
  table$P <- as_written(table$P)
  data.frame(table, stringsAsFactors = FALSE)
}

# Single-precision values as the double that R reads from their shortest
# text, the text belrovin-plan writes: 0.3, not 0.300000011920929.
as_written <- function(x) as.numeric(.csv_text(x, TRUE))

as.data.frame.belrovin_design <- function(x, row.names = NULL, optional = FALSE, ...) {
  table <- cv_table(x)
  if (!is.null(row.names)) row.names(table) <- row.names
  table
}

check_design <- function(design) {
  if (!inherits(design, "belrovin_design")) {
    stop("`design` must be a design made by belrovin_design() or belrovin_read()", call. = FALSE)
  }
  parts <- c("par", "n", "p")
  if (!is.list(design) || !all(parts %in% names(design)) || !is.list(design$par) ||
      is.null(names(design$par))) {
    stop("`design` is empty or damaged (it needs a named list `par` and the vectors `n` and `p`): ",
         "make designs with belrovin_design() or belrovin_read()", call. = FALSE)
  }
}

# The all-capture design expects more marked animals in a period than it
# releases there: belrovin stops with "STOP *** col>rel **".
model_check_error <- function(N, P) {
  message <- sprintf(paste("the all-capture design expects more marked animals in a period than",
                           "it releases there (belrovin: STOP *** col>rel **) at N = %s, P = %s"),
                     .csv_text(N, TRUE), .csv_text(P, TRUE))
  stop(structure(class = c("belrovin_model_check", "error", "condition"),
                 list(message = message, call = NULL, N = as_written(N), P = as_written(P))))
}
