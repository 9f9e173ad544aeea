# The tidy table of a design, and the condition of the model check.

cv_table <- function(design) {
  check_design(design)
  table <- .cv_table(unclass(design))
  if (length(table$stopped) > 0) model_check_error(table$stopped$N, table$stopped$P)
  table$stopped <- NULL
  data.frame(table, stringsAsFactors = FALSE)
}

as.data.frame.belrovin_design <- function(x, row.names = NULL, optional = FALSE, ...) {
  table <- cv_table(x)
  if (!is.null(row.names)) row.names(table) <- row.names
  table
}

check_design <- function(design) {
  if (!inherits(design, "belrovin_design")) {
    stop("`design` must be a design made by belrovin_design() or belrovin_read()", call. = FALSE)
  }
}

# The all-capture design expects more marked animals in a period than it
# releases there: belrovin stops with "STOP *** col>rel **".
model_check_error <- function(N, P) {
  message <- sprintf(paste("the all-capture design expects more marked animals in a period than",
                           "it releases there (belrovin: STOP *** col>rel **) at N = %s, P = %s"),
                     format(N, digits = 9), format(P, digits = 9))
  stop(structure(class = c("belrovin_model_check", "error", "condition"),
                 list(message = message, call = NULL, N = N, P = P)))
}
