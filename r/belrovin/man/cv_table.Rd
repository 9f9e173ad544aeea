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
  \item{N, P}{the population size and capture probability: the shortest
    decimal that reads back to the single-precision value the block ran
    with, read as a double, as \code{read.csv} reads the CSV of
    belrovin-plan. So \code{subset(tab, P == 0.3)} finds the blocks of a
    capture probability of 0.3, which ran with the single-precision
    0.300000011920929; the single-precision values are \code{design$n} and
    \code{design$p}.}
  \item{estimate}{\code{"adult_survival"}, \code{"young_survival"} (two-age
    model only) or \code{"population_size"}: \code{value} is a CV;
    \code{"expected_marked"}: \code{value} is the expected marked
    population.}
  \item{period}{text, as in belrovin-plan's CSV: the survival interval
    (\code{"1"} to \code{nper} - 2) or the period (\code{"2"} to
    \code{nper} - 1); for the whole study \code{"mean"}, or for adult
    survival with \code{mean = "product"} \code{"product"}: the CV of the
    product of the interval survivals, larger than each interval's.
    \code{as.integer(period)} gives the numbers (and \code{NA} with a
    warning for the others).}
  \item{value}{the value; \code{NA} where it is not a finite number, and for
    the young-survival CV of an interval in which the block releases no
    young.}
  \item{min_MJ}{the fewest marked animals expected to be seen in any period
    2 to \code{nper} of the block: where this is small, the large-sample
    formulas behind the CVs stand on few recaptures.}
  The values are the same doubles that belrovin-plan writes: the table
  equals \code{read.csv()} of belrovin-plan's \code{--csv} output for the
  same design, column for column.
}
\details{
  An interrupt (Ctrl-C, Esc) stops the table within about a tenth of a
  second; nothing of it is returned.
}
\section{Model check}{
  Where the all-capture design expects more marked animals in a period than
  it releases there, belrovin stops (\code{STOP *** col>rel **}); so does the
  table, with an error of class \code{belrovin_model_check} whose fields
  \code{N} and \code{P} name the block.
}
\examples{
d <- belrovin_design(nper = 6, nbet = 0, fi = 0.75, ps = 0.5, n = c(250, 500),
                     p = c(0.2, 0.4, 0.6, 0.8), mean = "product")
tab <- cv_table(d)
subset(tab, estimate == "population_size" & period == "mean")
subset(tab, estimate == "adult_survival" & P == 0.4)

stop_at <- belrovin_design(nper = 5, nbet = 0, fi = 1, ps = 0.5, prpny = 1, fy = 1,
                           n = 100, p = 0.9)
tryCatch(cv_table(stop_at), belrovin_model_check = function(e) c(N = e$N, P = e$P))
}
