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
# text, the text belrovin-plan writes: 0.3, not 0.300000011920929; NA where
# not finite.
as_written <- function(x) {
  text <- .csv_text(x, TRUE)
  written <- rep(NA_real_, length(text))
  written[text != "NA"] <- as.numeric(text[text != "NA"])
  written
}

as.data.frame.belrovin_design <- function(x, row.names = NULL, optional = FALSE, ...) {
  table <- cv_table(x)
  if (!is.null(row.names)) row.names(table) <- row.names
  table
}

# Any design that reaches a function of the package, checked as the bridge
# checks it before running it, so that an object altered by hand is refused
# in the package's words before anything uses it.
check_design <- function(design) {
  if (!inherits(design, "belrovin_design")) {
    stop("`design` must be a design made by belrovin_design() or belrovin_read()", call. = FALSE)
  }
  tryCatch(.check_design(design), error = function(e) {
    stop("`design` is empty or damaged: ", conditionMessage(e),
         "; make designs with belrovin_design() or belrovin_read()", call. = FALSE)
  })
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
