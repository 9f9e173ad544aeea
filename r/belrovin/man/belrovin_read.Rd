\name{belrovin_read}
\alias{belrovin_read}
\title{A design from the input of belrovin}
\description{
  Reads the text that the program belrovin reads from its standard input:
  the parameter line of fifteen values, then any previously collected data.
}
\usage{
belrovin_read(text)
}
\arguments{
  \item{text}{a character vector: the lines of the input (one element for
    each line, or elements that hold line feeds).}
}
\details{
  The text is read by the same reader as belrovin's, with the same rules
  and the same diagnostics, which become R errors of class
  \code{belrovin_input_error}. The design's population
  sizes and capture probabilities are the grids of the parameter line
  (\code{N1}, \code{N2}, \code{NINC}, \code{P1}, \code{P2}, \code{PINC}), as
  belrovin runs them; \code{\link{report}} gives belrovin's report for the
  text.
}
\value{A design of class \code{belrovin_design}, which keeps the text.}
\examples{
d <- belrovin_read("10 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1")
d
try(belrovin_read("10 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1x"))
}
