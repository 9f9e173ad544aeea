# A design from the text that belrovin reads.

belrovin_read <- function(text) {
  if (!is.character(text) || anyNA(text)) {
    stop("`text` must be the lines that belrovin reads, as a character vector", call. = FALSE)
  }
  # Lines given one to an element are joined as the lines of one input.
  text <- paste0(text, collapse = "\n")
  read <- tryCatch(.read_text(text), error = function(e) input_error(conditionMessage(e)))
  new_design(read$par, read$n, read$p, read$collected, text = text)
}

# Input that belrovin cannot read: its diagnostic, as an error of its own
# class.
input_error <- function(message) {
  stop(structure(class = c("belrovin_input_error", "error", "condition"),
                 list(message = message, call = NULL)))
}
