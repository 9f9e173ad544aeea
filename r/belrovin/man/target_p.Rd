\name{target_p}
\alias{target_p}
\title{The capture probability that meets target CVs}
\description{
  For each population size of a design, the smallest capture probability of
  0.001, 0.002, ..., 1 at which every named mean CV is at or below its
  target, with the CVs reached there: what \code{belrovin-plan --target}
  writes.
}
\usage{
target_p(design, N = NULL, PHI = NULL, YOUNG = NULL)
}
\arguments{
  \item{design}{a design (\code{\link{belrovin_design}},
    \code{\link{belrovin_read}}); its capture probabilities are not used.}
  \item{N}{the largest CV wanted for the mean population size.}
  \item{PHI}{the largest CV wanted for the study's adult survival (the
    product of the interval survivals with \code{mean = "product"}).}
  \item{YOUNG}{the largest CV wanted for the mean young survival (two-age
    model only).}
}
\details{
  Every capture probability of the scan is tried in turn from the smallest,
  so nothing is assumed about how the CVs fall as the probability grows; one
  at which the all-capture design expects more marked animals than it
  releases counts as not reaching the targets. Each value k/1000 is rounded
  to single precision, as belrovin rounds a first capture probability
  \code{P1} of k/1000, so that belrovin prints the same CVs for it. An
  interrupt (Ctrl-C, Esc) stops the scan within about a tenth of a second.
}
\value{A data frame that equals \code{read.csv()} of belrovin-plan's
  \code{--target} output, with the columns:
  \item{N, P}{the population size and the capture probability found, as
    the decimals belrovin-plan writes (see \code{\link{cv_table}}); where
    no probability up to 1 reaches the targets, \code{P} is 1.}
  \item{adults_caught}{\code{P * N} to single precision: the adults
    expected to be caught in a capture period.}
  \item{reached}{\code{TRUE}, or \code{FALSE} where no probability up to 1
    reaches the targets.}
  \item{adult_survival, young_survival, population_size}{for each named
    target, in this order, the CV of the study's adult survival (mean or
    product, as the design's \code{mean}), young survival or population size
    at \code{P}; where the targets are not reached, the CVs at \code{P = 1},
    the best the design can do (\code{NA} where that block fails the model
    check).}}
\examples{
d <- belrovin_design(nper = 10, nbet = 2, fi = 0.8, ps = 0.2, prpny = 0.5, fy = 0.5,
                     n = c(200, 400), p = 0.5)
target_p(d, N = 0.10, PHI = 0.05, YOUNG = 0.15)
}
