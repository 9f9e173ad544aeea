\name{power_table}
\alias{power_table}
\title{The power of a design to detect trends in survival and population size}
\description{
  For every population size and capture probability, the chance that a
  study of the design detects a trend in adult survival or in the
  population size: the rows \code{power_survival_trend} and
  \code{power_population_trend} that \code{belrovin-plan --power} adds to
  its table.
}
\usage{
power_table(design, N = design$n, P = design$p, survival = NULL, population = NULL,
            alpha = 0.05, process_sd = 0, process_sd_population = 0, one_sided = FALSE)
}
\arguments{
  \item{design}{a design (\code{\link{belrovin_design}},
    \code{\link{belrovin_read}}).}
  \item{N, P}{the population sizes and capture probabilities: every
    \code{N} is run with every \code{P}, as \code{\link{cv_table}} runs the
    design's. Checked as \code{n} and \code{p} of
    \code{\link{belrovin_design}}, and held in single precision.}
  \item{survival}{\code{NULL}, or the trend in adult survival to detect: a
    number above -1: the survival of the last interval estimated is
    \code{1 + survival} times \code{fi}, that of the first, changing
    linearly in between (-0.1: 10 \% lower at the end). It must be at
    most 1.}
  \item{population}{\code{NULL}, or the trend in population size to
    detect: a number above -1, the change of the population in each period
    (-0.03: 3 \% fewer each period).}
  \item{alpha}{the level of the test, above 0 and below 1.}
  \item{process_sd}{the standard deviation of interval survival around its
    trend: the variation from year to year that is not trend (with
    \code{survival} only).}
  \item{process_sd_population}{the standard deviation of ln N around its
    trend (with \code{population} only).}
  \item{one_sided}{\code{TRUE} for the test against a decline only;
    \code{FALSE}, two-sided.}
}
\details{
  The test is the Wald test of the slope that generalised least squares
  fits to the estimates over time: the interval survivals (intervals 1 to
  \code{nper} - 2) for \code{survival}, the logarithms of the population
  sizes (periods 2 to \code{nper} - 1) for \code{population}, with the
  covariance matrix that the design gives their estimates, plus the
  variance of the process on the diagonal. The power is the chance that
  the test rejects no trend when the trend is the one asked about.

  An interrupt (Ctrl-C, Esc) stops the table within about a tenth of a
  second; nothing of it is returned.
}
\value{
  A data frame with a row for each block (\code{N}, \code{P}) and each
  trend asked about, in the order of \code{\link{cv_table}}, survival
  before population:
  \item{N, P}{the population size and capture probability, as the decimals
    belrovin-plan writes (see \code{\link{cv_table}}).}
  \item{trend}{\code{"survival"} or \code{"population"}.}
  \item{change}{the trend's change, as asked.}
  \item{power}{the power; \code{NA} where the estimates cannot show a
    trend.}
  \item{problem}{why there is no power (fewer than two estimates, or their
    covariance matrix is not positive definite, as where the capture
    probability is 0); \code{NA} where there is one.}
  The powers are the same doubles as the \code{value} of belrovin-plan's
  rows \code{power_survival_trend} and \code{power_population_trend}
  (period \code{trend}) for the same design and options.
}
\section{Model check}{
  Where the all-capture design expects more marked animals in a period
  than it releases there, the table stops with an error of class
  \code{belrovin_model_check}, as \code{\link{cv_table}} does.
}
\seealso{\code{\link{target_p}} with \code{power}: the smallest capture
  probability at which the trends are detected with a given power.}
\examples{
d <- belrovin_design(nper = 10, nbet = 1, fi = 0.8, ps = 0.5, n = c(200, 500),
                     p = c(0.2, 0.4))
power_table(d, survival = -0.2, population = -0.05)
power_table(d, N = 300, P = seq(0.1, 0.3, 0.1), population = -0.05,
            process_sd_population = 0.1, one_sided = TRUE)
}
