\name{target_p}
\alias{target_p}
\title{The capture probability that meets target CVs and powers}
\description{
  For each population size of a design, the smallest capture probability of
  0.001, 0.002, ..., 1 at which every named mean CV is at or below its
  target, and with \code{power} each trend asked about is detected with at
  least that power, with the CVs and powers reached there: what
  \code{belrovin-plan --target} writes. With \code{simulate}, also the
  smallest at which the simulated CVs (and powers) meet the targets, as
  \code{belrovin-plan --target --simulate} finds it.
}
\usage{
target_p(design, N = NULL, PHI = NULL, YOUNG = NULL, power = NULL, survival = NULL,
         population = NULL, alpha = 0.05, process_sd = 0, process_sd_population = 0,
         one_sided = FALSE, cost = NULL, simulate = NULL, seed = NULL, threads = NULL,
         progress = interactive())
}
\arguments{
  \item{design}{a design (\code{\link{belrovin_design}},
    \code{\link{belrovin_read}}); its capture probabilities are not used.}
  \item{N}{the largest CV wanted for the mean population size.}
  \item{PHI}{the largest CV wanted for the study's adult survival (the
    product of the interval survivals with \code{mean = "product"}).}
  \item{YOUNG}{the largest CV wanted for the mean young survival (two-age
    model only).}
  \item{power}{the least power wanted, above 0 and below 1, for each trend
    asked about in \code{survival} and \code{population} (which it needs):
    \code{belrovin-plan --target power=}.}
  \item{survival, population, alpha, process_sd, process_sd_population, one_sided}{the
    trends and their test, as for \code{\link{power_table}}: with or
    without \code{power}, the powers at each answer are columns of the
    table.}
  \item{cost}{\code{NULL}, or the rates of \code{\link{cost_rates}}: the
    expected cost of the study at each answer is a column of the table, as
    \code{belrovin-plan --cost} gives it.}
  \item{simulate}{\code{NULL}, or the replicates of each capture
    probability that the search in simulation tries (1 to 10^8), for the
    targets.}
  \item{seed, threads, progress}{as for \code{\link{simulate_cv}}: the
    answers depend on the seed and \code{simulate} alone, never on the
    threads; the progress bar counts at most 21 probabilities for each
    population size, each checked once more for the power of the trends
    asked about.}
}
\details{
  Every capture probability of the scan is tried in turn from the smallest,
  so nothing is assumed about how the CVs fall as the probability grows; one
  at which the all-capture design expects more marked animals than it
  releases counts as not reaching the targets. Each value k/1000 is rounded
  to single precision, as belrovin rounds a first capture probability
  \code{P1} of k/1000, so that belrovin prints the same CVs for it. An
  interrupt (Ctrl-C, Esc) stops the scan within about a tenth of a second.

  The search in simulation starts at the analytic answer's probability and
  halves it while the simulated CVs meet the targets, or doubles it while
  they do not, then bisects between the largest probability found not to
  meet them and the smallest found to, each probability checked by
  \code{simulate} simulated studies (\code{\link{simulate_cv}}); replicate
  r of every probability of one population size draws the same random
  numbers. A probability meets the targets where the simulated CV of every
  named estimate's whole study is at or below its target and at most 5 \%
  of the replicates give no finite estimate of it, and with \code{power}
  where the simulated power of each trend asked about is at least
  \code{power} and at most 5 \% of its replicates cannot be tested. With
  trends asked about, each probability tried is also checked for their
  power, as \code{belrovin-plan --power --simulate} checks it: as many
  studies again under each trend and under no trend, each tested as
  \code{\link{power_table}} tests the expected data.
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
    check).}
  \item{power_survival_trend, power_population_trend}{for each trend asked
    about, in this order, its power at \code{P} (see
    \code{\link{power_table}}; \code{NA} where the estimates cannot show
    it).}
  \item{cost}{with \code{cost}: the expected cost of the study at
    \code{P} (see \code{\link{cost_table}}); \code{NA} where it is
    infinite (an \code{effort} rate where \code{P} is 1) or where the
    block fails the model check.}
  \item{simulated_P, simulated_adults_caught, simulated_reached}{with
    \code{simulate}: the answer in simulation, as \code{P},
    \code{adults_caught} and \code{reached}.}
  \item{simulated_adult_survival, simulated_adult_survival_se, ...}{for
    each named target, the simulated CV at \code{simulated_P} and its Monte
    Carlo standard error.}
  \item{simulated_power_survival_trend, simulated_power_survival_trend_se, ...}{for
    each trend asked about, the share of the simulated studies under the
    trend at \code{simulated_P} whose test rejects no trend, and its Monte
    Carlo standard error.}
  \item{simulated_cost}{with \code{cost}: the expected cost at
    \code{simulated_P}, as \code{cost}.}
  \item{target_met}{\code{"yes"}, \code{"unsure"} where the interval of a
    simulated CV or power (plus or minus two standard errors) straddles its
    target, or \code{"no"}.}
  \item{verdict, why}{the worst verdict of the check's whole-study rows at
    \code{simulated_P}, and of the power check's rows of the trends, and
    why, each row that is not ok (see \code{\link{simulate_cv}}).}
  With \code{simulate}, the data frame has the attributes \code{seed} and
  \code{reps}.}
\examples{
d <- belrovin_design(nper = 10, nbet = 2, fi = 0.8, ps = 0.2, prpny = 0.5, fy = 0.5,
                     n = c(200, 400), p = 0.5)
target_p(d, N = 0.10, PHI = 0.05, YOUNG = 0.15)
target_p(d, N = 0.10, PHI = 0.05, simulate = 200, seed = 1, threads = 1)
target_p(d, N = 0.10, power = 0.8, survival = -0.2, population = -0.05)
target_p(d, N = 0.10, PHI = 0.05,
         cost = cost_rates(fixed = 5000, capture_period = 2000, resight_period = 800, mark = 12))
}
