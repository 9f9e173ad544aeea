\name{compare_designs}
\alias{compare_designs}
\title{The cheapest design that meets the targets}
\description{
  Answers the target question of \code{\link{target_p}} for every design
  that \code{vary} makes from one, with the cost of each answer, and says
  which design is the cheapest way to meet the targets at each population
  size: what \code{belrovin-plan --compare --vary} writes.
}
\usage{
compare_designs(design, vary, N = NULL, PHI = NULL, YOUNG = NULL, power = NULL,
                survival = NULL, population = NULL, alpha = 0.05, process_sd = 0,
                process_sd_population = 0, one_sided = FALSE, cost = NULL,
                simulate = NULL, seed = NULL, threads = NULL, progress = interactive())
}
\arguments{
  \item{design}{a design (\code{\link{belrovin_design}},
    \code{\link{belrovin_read}}) without previously collected data; its
    capture probabilities are not used.}
  \item{vary}{a named list of the values of items of the parameter line,
    as \code{list(NBET = 1:2, NPER = c(8, 10))}: the items \code{NPER},
    \code{NBET}, \code{FI}, \code{PS}, \code{PRPNY}, \code{FY},
    \code{PRPPC} and \code{MEAN} (the arguments of
    \code{\link{belrovin_design}} of the same names in lower case) can be
    varied. A design is made for every combination of the values, the
    first item varying slowest, at most 1000 designs; the population sizes
    are those of \code{design}.}
  \item{N, PHI, YOUNG, power, survival, population, alpha, process_sd, process_sd_population, one_sided}{the
    targets and trends, as for \code{\link{target_p}}.}
  \item{cost}{the rates of \code{\link{cost_rates}}, which the comparison
    needs.}
  \item{simulate, seed, threads, progress}{as for \code{\link{target_p}}:
    with \code{simulate}, every design is searched in simulation from the
    same seed (drawn once where \code{NULL}), and judged by its answer in
    simulation. A progress bar is shown for each design in turn.}
}
\details{
  Each design is made by \code{\link{belrovin_design}} and answered by
  \code{\link{target_p}}; a stop in either is named by the design, as
  \code{"design 2 (PS=1.5): `ps` must be a single number from 0 to 1"}.
}
\value{
  A data frame with a row for each population size and design, by
  \code{N}, then by cost (equal costs in the order of the designs, an
  \code{NA} cost last): \code{N}; \code{design}, the design's number in the
  order of the combinations; a column for each item varied, in the order of
  the parameter line (\code{NPER}, \code{NBET}, ...), with the design's
  value; the columns of \code{\link{target_p}}'s table from \code{P} on
  (with \code{simulate}, those of the answer in simulation too); and
  \item{cheapest}{\code{TRUE} where the design meets the targets at that
    \code{N} (\code{reached}; with \code{simulate}, \code{target_met}
    \code{"yes"}) at a finite cost and no design that meets them costs less
    (with \code{simulate}, by \code{simulated_cost}); designs of equal cost
    are all cheapest.}
  \item{dominated}{\code{TRUE} where another design that meets the targets
    costs no more and has no larger mean CV (the mean of the CVs named as
    targets; with \code{simulate} the simulated ones), and is better in one
    of the two; without a CV target, cost alone counts. \code{NA} where the
    design's cost or mean CV is unknown.}
  With \code{simulate}, the attributes \code{"seed"} and \code{"reps"} hold
  the seed and replicates.
}
\seealso{\code{\link{target_p}}, \code{\link{cost_rates}}.}
\examples{
# A colony watched for eight or ten years, catching every year or every
# second year: which detects a decline of 3 \% a year with power 0.8 for
# least?
d <- belrovin_design(nper = 10, nbet = 1, fi = 0.9, ps = 0.6, fy = 0.5,
                     n = seq(200, 1000, by = 200), p = 0.5)
rates <- cost_rates(fixed = 5000, capture_period = 2000, resight_period = 800, mark = 12,
                    sighting = 1.5)
table <- compare_designs(d, vary = list(NBET = 1:2, NPER = c(8, 10)), power = 0.8,
                         population = -0.03, process_sd_population = 0.03, cost = rates)
subset(table, cheapest, c(N, NPER, NBET, P, cost))
}
