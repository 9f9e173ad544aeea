# A design from the text that belrovin reads.

belrovin_read <- function(text) {
  if (!is.character(text) || anyNA(text)) {
    stop("`text` must be the lines that belrovin reads, as a character vector", call. = FALSE)
  }
  # Lines given one to an element are joined as the lines of one input.
  text <- paste0(text, collapse = "\n")
  read <- tryCatch(.read_text(text), error = function(e) stop(conditionMessage(e), call. = FALSE))
  new_design(read$par, read$n, read$p, read$collected, text = text)
}
