\name{belrovin_design}
\alias{belrovin_design}
\alias{print.belrovin_design}
\title{A capture-recapture or capture-resighting study design}
\description{
  The sampling design of a planned study, with the adult population sizes
  and capture probabilities to compute its precision for, and any data the
  study has already collected.
}
\usage{
belrovin_design(nper, nbet, fi, ps, prpny = 0, fy = 0, prppc = 1, n, p,
                mean = c("arithmetic", "geometric"), collected = NULL)

\method{print}{belrovin_design}(x, ...)
}
\arguments{
  \item{nper}{number of sampling periods, a whole number from 1 to 36.}
  \item{nbet}{periods from one capture period to the next (captures in
    periods 1, 1 + \code{nbet}, ...; resighting in between); 0 or less: every
    period is a capture period and \code{ps} is replaced by the capture
    probability.}
  \item{fi}{adult survival rate of an interval.}
  \item{ps}{adult resighting probability.}
  \item{prpny}{young population size as a proportion of the adult one; above
    0 selects the two-age model.}
  \item{fy}{young survival rate.}
  \item{prppc}{young capture probability as a proportion of the adult one.}
  \item{n}{numeric vector of adult population sizes, one page of belrovin's
    report each.}
  \item{p}{numeric vector of capture probabilities, one block of each page.}
  \item{mean}{the mean adult survival: \code{"arithmetic"}, or
    \code{"geometric"} (the product of the interval survivals, with no root
    taken). The mean young survival is always arithmetic.}
  \item{collected}{\code{NULL}, or the data of the first periods of a study
    that has already run: a list with the square matrices \code{adult} and
    \code{young} (recaptures, entry \code{[i, j]} for animals released in
    period \code{i} and next seen in period \code{j > i}; every entry on and
    below the diagonal 0) and the vectors \code{adult_releases} and
    \code{young_releases}, one value for each period.}
  \item{x}{a design.}
  \item{...}{ignored.}
}
\details{
  The rates are tested only for being finite numbers; like belrovin, the
  package tests no value for range or consistency. \code{n} and \code{p} are
  held in single precision, as belrovin holds its grids of population sizes
  and capture probabilities: each value is rounded to the nearest
  single-precision number (a capture probability of 0.1 is used as
  0.100000001490116), so that the CVs are those belrovin prints for the same
  values.
}
\value{A design, of class \code{belrovin_design}: for \code{\link{cv_table}},
  \code{\link{target_p}} and \code{\link[=plot.belrovin_design]{plot}}.}
\seealso{\code{\link{belrovin_read}} for a design from the input of belrovin.}
\examples{
d <- belrovin_design(nper = 10, nbet = 1, fi = 0.8, ps = 0.5, prpny = 0.5, fy = 0.5,
                     n = c(500, 1000), p = c(0.3, 0.4, 0.5))
d
}
