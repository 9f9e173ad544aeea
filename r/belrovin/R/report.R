# The report that belrovin writes.

report <- function(design) {
  check_design(design)
  if (is.null(design$text)) {
    stop("report() needs a design read by belrovin_read(): the report is what belrovin writes ",
         "for its input text, which a design made by belrovin_design() does not have",
         call. = FALSE)
  }
  if (!is.character(design$text) || length(design$text) != 1 || is.na(design$text)) {
    stop("`design$text` must be belrovin's input as one string, as belrovin_read() keeps it",
         call. = FALSE)
  }
  # Text from which belrovin reads no design gets its help text, not a
  # report: an error here.
  tryCatch(.read_text(design$text), error = function(e) input_error(conditionMessage(e)))
  run <- .run_belrovin(design$text)
  if (run$status == 1) {
    # Find the block where the check stops, to name it.
    stopped <- .cv_table(unclass(design))$stopped
    model_check_error(stopped$N, stopped$P)
  }
  if (run$status != 0) stop(sub("\n$", "", run$err), call. = FALSE)
  lines <- strsplit(run$out, "\n", fixed = TRUE)[[1]]
  # strsplit drops the empty line after the last line feed, and keeps the
  # empty lines inside the report.
  lines
}
