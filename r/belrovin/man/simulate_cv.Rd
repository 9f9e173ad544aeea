\name{simulate_cv}
\alias{simulate_cv}
\alias{print.belrovin_check}
\alias{belrovin_check}
\alias{[.belrovin_check}
\title{The simulation check: simulated studies against the analytic CVs}
\description{
  For each block (population size \code{N} and capture probability
  \code{P}) of a design, simulates \code{reps} replicate studies, estimates
  each by the same formulas as the expected data, and compares the CVs,
  bias and interval coverage of the replicates with the analytic
  (large-sample) CVs of \code{\link{cv_table}}. Each estimate gets a
  verdict: whether the analytic CV can be trusted for a study of that size.
  With \code{effects}, checks instead the power to detect trends: each
  block's studies are simulated under each trend and under no trend, each
  replicate tested as \code{\link{power_table}} tests the expected data,
  and the share that reject is compared with the analytic power and the
  test's level, as \code{belrovin-plan --power LIST --simulate} does.
}
\usage{
simulate_cv(design, reps = 1000, seed = NULL, threads = NULL, at = NULL,
            progress = interactive(), effects = NULL, process_sd = 0,
            process_sd_population = 0, alpha = 0.05, one_sided = FALSE)

\method{print}{belrovin_check}(x, ...)

\method{[}{belrovin_check}(x, ...)
}
\arguments{
  \item{design}{a design (\code{\link{belrovin_design}},
    \code{\link{belrovin_read}}) without previously collected data.}
  \item{reps}{the replicates of each block: a whole number from 1 to
    \eqn{10^8}.}
  \item{seed}{a whole number from 0 to \eqn{2^{53}}, or \code{NULL} to draw
    one from R's random numbers (so that \code{\link{set.seed}} makes the
    check reproducible). The seed used is the attribute \code{"seed"} of
    the result.}
  \item{threads}{the threads to simulate on: a whole number from 1 to 256;
    \code{NULL} for the cores that \code{\link[parallel]{detectCores}}
    finds (at most 256). The results do not depend on it.}
  \item{at}{\code{NULL} to simulate every \code{N} of \code{design$n} with
    every \code{P} of \code{design$p}, the blocks of
    \code{\link{cv_table}} in its order; or a data frame with numeric
    columns \code{N} and \code{P}, one block a row, such as
    \code{\link{target_p}} returns. Rows whose \code{reached} is
    \code{FALSE} (no probability up to 1 reached the targets) or whose
    \code{P} is \code{NA} are left out with a warning naming their
    \code{N}. \code{N} and \code{P} are rounded to single precision,
    as the design's are.}
  \item{progress}{whether to show a text progress bar
    (\code{\link[utils]{txtProgressBar}}), updated about four times a
    second.}
  \item{effects}{\code{NULL} to check the CVs, or a list of the trends
    whose power is checked: \code{survival}, the change of adult survival
    from the first interval to the last, and \code{population}, the change
    of the population in a period, as
    \code{list(survival = -0.1, population = -0.03)} (the arguments
    \code{survival} and \code{population} of \code{\link{power_table}}).}
  \item{process_sd, process_sd_population, alpha, one_sided}{the variation
    around the trends and the test, as for \code{\link{power_table}}.}
  \item{x}{a result of \code{simulate_cv}.}
  \item{...}{further arguments of \code{\link{print.data.frame}}; for
    \code{[}, the rows and columns to take.}
}
\details{
  Each replicate draws a whole study animal by animal: \code{N} adults and
  \code{N * prpny} young (each rounded), adult survival \code{fi}, young
  survival \code{fy}, sighting with \code{ps} (with \code{P} in the
  all-capture design), capture with \code{P} (the young with
  \code{prppc * P}), and the recruits that keep the adults at \code{N} on
  average; the mean of the replicates is the expected data of the block.
  Each replicate is estimated as belrovin estimates the expected data, with
  the standard error of each estimate.

  The replicates of a block are drawn from random numbers that follow from
  the seed, the block's \code{N} and \code{P} and the replicate's number
  alone, and are added up in a fixed order: the result depends only on the
  design, \code{N}, \code{P}, \code{seed} and \code{reps}, never on
  \code{threads}. A block of 1000 replicates takes milliseconds for short
  studies and a fraction of a second for the longest.

  So a large grid can be split by \code{N}, each part simulated on its own
  (by \code{\link[parallel]{mclapply}} on the cores of one machine, or as
  separate R sessions on the nodes of a cluster, each with
  \code{at = data.frame(N = N, P = design$p)} and the same \code{seed} and
  \code{reps}), and the parts joined by \code{rbind} in the order of
  \code{design$n}: the result is that of one run, row for row and bit for
  bit (see the examples).

  An interrupt (Ctrl-C, Esc) stops the run within about a second: each
  thread finishes the 256 replicates it is on, the threads are ended, and
  R gets the interrupt; nothing of the run is returned. The interrupt is
  noticed between the replicates of R's own thread, so with many more
  threads than cores, where each thread gets a small share of a core, it
  takes longer.

  A design for which \code{cv_table} stops with the model check (class
  \code{belrovin_model_check}, see \code{\link{cv_table}}) stops
  \code{simulate_cv} with the same error before anything is simulated. So
  does a block that cannot be simulated: previously collected data, rates
  or probabilities (\code{fi}, \code{ps}, \code{fy}, \code{P},
  \code{prppc * P}) outside 0 to 1, or \code{N} outside 0 to \eqn{10^{12}}.
}
\value{
  A data frame of class \code{belrovin_check}, with one row for each
  estimate of each block simulated: per block, adult survival (mean or product, then
  intervals 1 to \code{nper} - 2), young survival (two-age model only, the
  same), population size (mean, then periods 2 to \code{nper} - 1). Its
  attributes \code{"seed"} and \code{"reps"} hold the seed and the
  replicates per block; rows taken with \code{[} keep them and the class,
  and a selection of the columns is a plain data frame. The columns:
  \item{N, P}{the block's population size and capture probability, as the
    decimals belrovin-plan writes (see \code{\link{cv_table}}).}
  \item{estimate}{\code{"adult_survival"}, \code{"young_survival"} or
    \code{"population_size"}.}
  \item{period}{the survival interval or the period, as text;
    \code{"mean"} for the whole study, \code{"product"} for adult survival
    with \code{mean = "product"}, as in \code{\link{cv_table}}.}
  \item{analytic_cv}{the CV of the expected data: the \code{value} of
    \code{\link{cv_table}} for the same row.}
  \item{simulated_cv}{the standard deviation of the replicates' finite
    estimates, divided by the true value (\code{fi}, or \code{fi^(nper - 2)}
    for the product of \code{mean = "product"}; \code{fy}; \code{N} rounded
    to whole animals).}
  \item{simulated_cv_se}{its Monte Carlo standard error, from the fourth
    moment of the estimates: the simulated CV is within about two of them
    of the CV an endless simulation would give. It shrinks as
    \eqn{1/\sqrt{reps}}{1/sqrt(reps)}.}
  \item{relative_bias}{(mean estimate - true value) / true value.}
  \item{relative_rmse}{the root mean squared error of the estimates / true
    value.}
  \item{coverage}{the share of the finite estimates whose 95 \% interval,
    estimate \eqn{\pm}{+-} 1.96 standard errors, holds the true value.}
  \item{failed}{the share of the replicates without a finite estimate (for
    example a young survival of an interval in which no young are released,
    or too few recaptures).}
  \item{verdict}{\code{"ok"}, \code{"caution"}, \code{"poor"},
    \code{"unsure"} or \code{"no_population"}, by the rules below.}
  \item{why}{each measure whose interval reaches beyond the \code{ok}
    limits, as \code{"failed 2.3\%; cv -31\%; bias +6.1\%; coverage
    0.823"} (\code{cv} is \code{simulated_cv / analytic_cv - 1}, \code{NA}
    where a measure does not exist), one whose interval straddles a limit
    followed by the replicates that would settle it, as \code{"cv +9\%
    unsure (about 8200 replicates would settle it)"}; \code{""} for
    \code{ok}; for \code{no_population}, why.}
  Measures that do not exist (no replicate with a finite estimate, fewer
  than two for the CVs, no analytic CV) are \code{NA}.

  With \code{effects}, the data frame (of the same class, which has no
  plot) has one row for each trend of each block, the columns of
  \code{belrovin-plan --power LIST --simulate}:
  \item{N, P}{as above.}
  \item{effect}{\code{"power_survival_trend"} or
    \code{"power_population_trend"}.}
  \item{change, process_sd, alpha}{the trend and its test, as asked.}
  \item{analytic_power}{the power of \code{\link{power_table}}, of the
    block's expected data.}
  \item{simulated_power, simulated_power_se}{the share of the replicates
    under the trend whose test rejects no trend (a replicate whose test
    cannot run counting as one that does not), and its Monte Carlo standard
    error.}
  \item{type_i_error, type_i_error_se}{the share of as many replicates
    under no trend whose test rejects, and its standard error.}
  \item{failed}{the share of the replicates of both whose test could not
    run.}
  \item{verdict, why}{as above, the measures judged being the failed share,
    the simulated power less the analytic (ok within 0.05, poor beyond
    0.10) and the type I error (ok up to 1.2 times \code{alpha}, poor
    beyond 1.5 times), as \code{"failed 2.3\%; power -0.123; type I error
    0.081"}.}
}
\section{Verdicts}{
  Each measure is judged by its Monte Carlo interval, the measure
  \eqn{\pm}{+-} two of its standard errors of the simulation, against the
  limits below.
  \describe{
    \item{ok}{every interval within its limit: \code{failed} at most 1 \%,
      the simulated CV within 10 \% of the analytic one, the relative bias
      within \eqn{\pm}{+-}5 \%, the coverage at least 0.90. The analytic CV
      can be used as it is.}
    \item{poor}{any interval beyond its limit: \code{failed} above 5 \%, the simulated CV more than
      25 \% off the analytic one, the relative bias beyond
      \eqn{\pm}{+-}10 \%, the coverage below 0.85, or a measure that does not
      exist. The analytic CV misleads: the study is too small for the
      large-sample formulas.}
    \item{caution}{the intervals settle on neither: the analytic CV is a
      rough guide.}
    \item{unsure}{the verdict depends on where in an interval that
      straddles a limit the measure truly lies: \code{why} says how many
      replicates would settle it.}
    \item{no_population}{the design needs negative recruits: with
      \code{fi + prpny * fy} above 1, after a capture period the young
      that survive into adults exceed the adults that die, so no population
      of constant size \code{N} exists. The block is simulated without
      recruits, and every row of it has this verdict whatever its measures.
      Lower \code{prpny} or \code{fy} (or \code{fi}) until \code{fi +
      prpny * fy} is at most 1.}
  }
  More replicates narrow the intervals, as \eqn{1/\sqrt{reps}}{1/sqrt(reps)},
  and settle an \code{unsure} row on one verdict.
}
\seealso{\code{\link{plot.belrovin_check}}, \code{\link{cv_table}},
  \code{\link{target_p}}.}
\examples{
# A two-age design whose population can stay at N: of the adults, 1 - fi
# = 0.2 die in a year and prpny * fy = 0.15 survive as young to join them.
d <- belrovin_design(nper = 8, nbet = 1, fi = 0.8, ps = 0.5, prpny = 0.3, fy = 0.5, prppc = 1,
                     n = c(200, 600, 1000), p = c(0.1, 0.3, 0.5, 0.7))
check <- simulate_cv(d, reps = 500, seed = 1, threads = 2)
subset(check, period == "mean" & P == 0.3,
       c(N, P, estimate, analytic_cv, simulated_cv, verdict, why))

# The same check split by N, one part to a core (mclapply forks, which
# Windows cannot: there one part after the other), and joined in the order
# of d$n: the rows of the one run.
cores <- if (.Platform$OS.type == "windows") 1 else 2
parts <- parallel::mclapply(d$n, function(N) {
  simulate_cv(d, reps = 500, seed = 1, threads = 1, at = data.frame(N = N, P = d$p))
}, mc.cores = cores)
identical(do.call(rbind, parts), check)

# The capture probabilities that meet a target, checked by simulation.
answers <- target_p(d, N = 0.05)
simulate_cv(d, reps = 500, seed = 2, threads = 2, at = answers)

# A small study, whose analytic CVs are too optimistic.
small <- belrovin_design(nper = 6, nbet = 1, fi = 0.7, ps = 0.4, n = c(60, 600),
                         p = c(0.15, 0.4))
check <- simulate_cv(small, reps = 500, seed = 1, threads = 2)
subset(check, period == "mean", c(N, P, estimate, analytic_cv, simulated_cv, verdict, why))

# The power to detect a fall of adult survival of 10 \% over the study.
simulate_cv(d, reps = 200, seed = 3, threads = 2, effects = list(survival = -0.1))
}
