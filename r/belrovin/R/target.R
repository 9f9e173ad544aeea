# The smallest capture probability that meets target CVs.

target_p <- function(design, N = NULL, PHI = NULL, YOUNG = NULL) {
  check_design(design)
  limits <- numeric()
  for (key in c("PHI", "YOUNG", "N")) {
    limit <- get(key)
    if (is.null(limit)) next
    if (!is.numeric(limit) || length(limit) != 1 || !is.finite(limit) || limit <= 0) {
      stop(sprintf("`%s` must be a single positive number: the largest mean CV wanted", key),
           call. = FALSE)
    }
    limits[[key]] <- limit
  }
  if (length(limits) == 0) stop("name at least one target: `N`, `PHI` or `YOUNG`", call. = FALSE)
  if ("YOUNG" %in% names(limits) && !isTRUE(design$par$prpny > 0)) {
    stop("a `YOUNG` target needs the two-age model (prpny above 0)", call. = FALSE)
  }
  found <- .target_scan(unclass(design), limits)
  for (column in c("N", "P", "adults_caught")) found[[column]] <- as_written(found[[column]])
  data.frame(found)
}
