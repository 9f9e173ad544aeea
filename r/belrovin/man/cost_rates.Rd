\name{cost_rates}
\alias{cost_rates}
\title{What each item of a study costs}
\description{
  The rates from which a study's expected cost is found: what
  \code{belrovin-plan --cost} reads, for the \code{cost} of
  \code{\link{target_p}}. \code{\link{cost_table}} takes the same rates as
  its own arguments.
}
\usage{
cost_rates(fixed = 0, capture_period = 0, resight_period = 0, mark = 0, sighting = 0,
           effort = 0, pilot = NULL)
}
\arguments{
  \item{fixed}{the cost of the study, whatever its size.}
  \item{capture_period}{the cost of each capture period.}
  \item{resight_period}{the cost of each resighting-only period.}
  \item{mark}{the cost of each animal newly marked, adult or young.}
  \item{sighting}{the cost of each sighting of a marked animal, recaptured
    or resighted.}
  \item{effort}{the cost of each unit of capture effort in a capture
    period. It needs \code{pilot}, which needs it: \code{effort = 0} with a
    pilot gives the effort (in \code{\link{cost_table}}) without costing
    it.}
  \item{pilot}{\code{NULL}, or \code{c(P0 = , E0 = )}: a pilot study
    reached the capture probability \code{P0} (above 0 and below 1) with
    the capture effort \code{E0} (finite, above 0). Capture is taken to
    follow \eqn{P = 1 - e^{-kE}}{P = 1 - exp(-k E)} with \eqn{k = -\ln(1 -
    P_0) / E_0}{k = -ln(1 - P0) / E0}, so that a capture period at
    \code{P} takes the effort \code{E0 * log(1 - P) / log(1 - P0)}: 0 at
    \code{P = 0}, \code{E0} at \code{P0}, infinite at \code{P = 1}. The
    parts are taken by name, in either order.}
}
\details{
  Each rate is a single finite number of 0 or more, in whatever currency
  the budget is kept; a rate of 0 costs nothing. The expected cost of a
  block is
  \deqn{fixed + capture\_period \cdot C + resight\_period \cdot R + mark
    \cdot (A + Y) + sighting \cdot S + effort \cdot E \cdot C}{fixed +
    capture_period * C + resight_period * R + mark * (A + Y) + sighting * S
    + effort * E * C}
  with \eqn{C} capture and \eqn{R} resighting-only periods, \eqn{A} adults
  and \eqn{Y} young newly marked, \eqn{S} sightings and \eqn{E} the effort
  of a capture period: the counts that \code{\link{cost_table}} gives.
  The rates are checked as belrovin-plan checks \code{--cost}, each
  argument given as its key.
}
\value{
  A list of class \code{belrovin_cost_rates}: the six rates, as numbers,
  and \code{pilot}, \code{c(P0 = , E0 = )} or \code{NULL}.
}
\seealso{\code{\link{cost_table}}: the cost of every block, with its
  counts; \code{\link{target_p}}: the cost at each answer.}
\examples{
rates <- cost_rates(fixed = 5000, capture_period = 2000, resight_period = 800, mark = 12,
                    sighting = 1.5, effort = 40, pilot = c(P0 = 0.3, E0 = 10))
d <- belrovin_design(nper = 10, nbet = 2, fi = 0.8, ps = 0.5, n = c(200, 400), p = 0.5)
target_p(d, N = 0.10, PHI = 0.05, cost = rates)
}
