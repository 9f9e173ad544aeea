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
                mean = c("arithmetic", "product"), collected = NULL)

\method{print}{belrovin_design}(x, ...)
}
\arguments{
  \item{nper}{number of sampling periods, a whole number from 3 to 36 (with
    fewer, nothing can be estimated).}
  \item{nbet}{periods from one capture period to the next: captures in
    periods 1, 1 + \code{nbet}, 1 + 2 \code{nbet}, ..., resighting only in
    the periods between (1: every period is a capture period, and none is
    for resighting only); 0 or less: all sampling by capture, and marked
    animals are seen with the capture probability \code{P} in place of
    \code{ps}.}
  \item{fi}{adult survival rate of an interval, from 0 to 1.}
  \item{ps}{the probability that a marked adult alive is seen (recaptured
    or resighted) in a period: in every period, capture periods included,
    whatever \code{nbet} is above 0; from 0 to 1. Not used, and not
    checked, with \code{nbet} 0 or less.}
  \item{prpny}{young population size as a proportion of the adult one, a
    finite 0 or more; above 0 selects the two-age model.}
  \item{fy}{young survival rate, from 0 to 1 (in the two-age model; not
    used, and not checked, in the one-age model).}
  \item{prppc}{young capture probability as a proportion of the adult one:
    in the two-age model \code{prppc} times every capture probability of
    \code{p} lies from 0 to 1.}
  \item{n}{numeric vector of adult population sizes, finite and above 0,
    one page of belrovin's report each.}
  \item{p}{numeric vector of capture probabilities from 0 to 1, one block of
    each page: the probability that an unmarked adult is caught (and
    marked) in a capture period.}
  \item{mean}{what the study's adult survival is, MEAN of belrovin's
    parameter line: \code{"arithmetic"} or \code{0}, the arithmetic mean of
    the interval survivals; \code{"product"} or \code{1}, their product,
    with no root taken (its CV is larger than every interval's; the
    package's older name \code{"geometric"} is taken too). The young
    survival of the study is always the arithmetic mean.}
  \item{collected}{\code{NULL}, or the data of the first periods of a study
    that has already run: a list with the square matrices \code{adult} and
    \code{young} (recaptures, entry \code{[i, j]} for animals released in
    period \code{i} and next seen in period \code{j > i}; every entry on and
    below the diagonal 0) and the vectors \code{adult_releases} and
    \code{young_releases}, one value for each period: counts of 0 or more,
    no \code{NA}, for no more periods than \code{nper}.}
  \item{x}{a design.}
  \item{...}{ignored.}
}
\details{
  Each value outside its meaning is an error naming its argument, by the
  rule belrovin-plan applies to its input, on the values as the model holds
  them: \code{n} and \code{p} after they are rounded to single precision
  (below). So \code{n = 1e40}, infinite in single precision, and
  \code{n = 1e-50}, 0 there, are refused, and \code{p = 1 + 1e-9}, which
  is 1 there, is taken as 1. A rate or probability from above 1 to 100 is
  taken for one given in per cent: the error says so (\code{fi = 80}:
  \dQuote{rates are fractions: 0.80 for 80 \%}). (The program belrovin,
  and \code{\link{belrovin_read}}, take any value, as belrovin always has.)

  \code{n} and \code{p} are held in single precision, as belrovin holds its
  grids of population sizes and capture probabilities: each value is
  rounded to the nearest single-precision number (a capture probability of
  0.1 is used as 0.100000001490116), so that the CVs are those belrovin
  prints for the same values. The design keeps these values in \code{d$n}
  and \code{d$p}; the tables give them as the decimals belrovin-plan writes
  (see \code{\link{cv_table}}).
}
\value{A design, of class \code{belrovin_design}: for \code{\link{cv_table}},
  \code{\link{target_p}} and \code{\link[=plot.belrovin_design]{plot}}.}
\seealso{\code{\link{belrovin_read}} for a design from the input of belrovin.}
\examples{
d <- belrovin_design(nper = 10, nbet = 1, fi = 0.8, ps = 0.5, prpny = 0.5, fy = 0.5,
                     n = c(500, 1000), p = c(0.3, 0.4, 0.5))
d
}
