\name{report}
\alias{report}
\title{The report that belrovin writes}
\description{
  For a design read by \code{\link{belrovin_read}}, the text that the
  program belrovin writes for the same input: its help text and prompt, the
  echo of previously collected data, and the report of every page and
  block.
}
\usage{
report(design)
}
\arguments{
  \item{design}{a design made by \code{\link{belrovin_read}}; a design made
    by \code{\link{belrovin_design}} has no input text, and gives an
    error, as does text from which belrovin reads no design (belrovin would
    print its help text).}
}
\value{The lines of the report, as a character vector: the same bytes as
  belrovin's standard output, one element for each line.}
\examples{
d <- belrovin_read("6 0 .75 .5 0 .5 1 250 500 250 .2 .8 .2 1 0")
writeLines(tail(report(d), 12))
}
