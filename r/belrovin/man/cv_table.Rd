\name{cv_table}
\alias{cv_table}
\alias{as.data.frame.belrovin_design}
\alias{belrovin_model_check}
\title{The expected coefficients of variation of a design, as a tidy table}
\description{
  For every population size and capture probability of a design, the CV of
  each estimate that belrovin's result rows print, and the expected marked
  population: the table that \code{belrovin-plan --csv} writes.
}
\usage{
cv_table(design)

\method{as.data.frame}{belrovin_design}(x, row.names = NULL, optional = FALSE, ...)
}
\arguments{
  \item{design, x}{a design (\code{\link{belrovin_design}},
    \code{\link{belrovin_read}}).}
  \item{row.names}{row names for the data frame, or \code{NULL}.}
  \item{optional, ...}{ignored.}
}
\value{
  A data frame with one row for each value, in the order of belrovin's
  report (per \code{N}, per \code{P}, then the estimates):
  \item{N, P}{the population size and capture probability, as held in
    single precision.}
  \item{estimate}{\code{"adult_survival"}, \code{"young_survival"} (two-age
    model only) or \code{"population_size"}: \code{value} is a CV;
    \code{"expected_marked"}: \code{value} is the expected marked
    population.}
  \item{period}{the survival interval (1 to \code{nper} - 2) or the period
    (2 to \code{nper} - 1) as an integer; \code{NA} for the CV of the
    mean.}
  \item{value}{the value; \code{NA} where it is not a finite number, and for
    the young-survival CV of an interval in which the block releases no
    young.}
  \item{min_MJ}{the fewest marked animals expected to be seen in any period
    2 to \code{nper} of the block: where this is small, the large-sample
    formulas behind the CVs stand on few recaptures.}
  The values are the same doubles that belrovin-plan writes.
}
\section{Model check}{
  Where the all-capture design expects more marked animals in a period than
  it releases there, belrovin stops (\code{STOP *** col>rel **}); so does the
  table, with an error of class \code{belrovin_model_check} whose fields
  \code{N} and \code{P} name the block.
}
\examples{
d <- belrovin_design(nper = 6, nbet = 0, fi = 0.75, ps = 0.5, n = c(250, 500),
                     p = c(0.2, 0.4, 0.6, 0.8), mean = "geometric")
tab <- cv_table(d)
subset(tab, estimate == "population_size" & is.na(period))

stop_at <- belrovin_design(nper = 5, nbet = 0, fi = 1, ps = 0.5, prpny = 1, fy = 1,
                           n = 100, p = 0.9)
tryCatch(cv_table(stop_at), belrovin_model_check = function(e) c(N = e$N, P = e$P))
}
