\name{belrovin-package}
\alias{belrovin-package}
\alias{belrovin}
\docType{package}
\title{Planning a capture-recapture study: a walkthrough}
\description{
  The package tells a field biologist, before the first season, how precise
  a capture-recapture or capture-resighting study will be: the coefficient
  of variation (CV) it can expect for adult survival, young survival and
  population size, for each population size and capture probability. It
  runs the same C++ computation as the programs belrovin and belrovin-plan,
  and gives the same numbers.

  A study is planned in five steps, each a function:
  \enumerate{
    \item describe the study: \code{\link{belrovin_design}};
    \item look at the CVs it can expect: \code{\link{cv_table}};
    \item find the capture probability that meets the precision wanted:
      \code{\link{target_p}};
    \item see it all at once: \code{\link[=plot.belrovin_design]{plot}};
    \item check by simulation that a study this small can trust the
      large-sample CVs: \code{\link{simulate_cv}}.
  }
  Designs written for belrovin are read by \code{\link{belrovin_read}},
  and \code{\link{report}} gives belrovin's own report for them.
}
\section{1. The design}{
  Eight yearly sampling periods, with captures in every one; each marked
  animal alive is seen with probability 0.5 in each period; adult survival
  0.8 a year; the young number 0.3 of the adults, survive their first year
  with 0.5 and are caught as adults are. The population may hold 200, 600
  or 1000 adults, and the capture probability is still to be chosen:
  \preformatted{
d <- belrovin_design(nper = 8, nbet = 1, fi = 0.8, ps = 0.5,
                     prpny = 0.3, fy = 0.5, prppc = 1,
                     n = c(200, 600, 1000), p = c(0.1, 0.3, 0.5, 0.7))
d
}
  Of each 100 adults 20 die in a year and 0.3 * 0.5 * 100 = 15 young
  survive to replace them; recruits from outside make up the rest, so the
  population can stay at its size \code{N}. A design with \code{fi + prpny
  * fy} above 1 (for instance \code{fi = 0.8, prpny = 0.5, fy = 0.5}) has
  no population of constant size: after a capture period the young that
  survive exceed the adults that die, and every row of its simulation
  check (step 5) is \code{no_population}. Lower \code{prpny} or
  \code{fy} (or \code{fi}) until \code{fi + prpny * fy} is at most 1.

  Values outside their meaning (a survival rate of 1.2, a population of
  0, fewer than 3 periods) are errors naming the argument.
}
\section{2. The table of CVs}{
  \preformatted{
tab <- cv_table(d)
subset(tab, period == "mean" & P == 0.5)
}
  One row for each estimate of each block: \code{period} is
  \code{"mean"} for the whole study (\code{"product"} for adult survival
  with \code{mean = "product"}), otherwise the interval or period. The
  column \code{min_MJ} warns where the CVs stand on few recaptures. The
  table is the CSV that \code{belrovin-plan --csv} writes, as
  \code{read.csv()} reads it.
}
\section{3. The capture probability that meets the targets}{
  The study should estimate the population size with a CV of at most 0.05,
  adult survival with 0.025 and young survival with 0.10:
  \preformatted{
answers <- target_p(d, N = 0.05, PHI = 0.025, YOUNG = 0.10)
answers
}
  For each population size: the smallest capture probability that meets
  every target, the adults that means catching in a capture period, and
  the CVs there. Where \code{reached} is \code{FALSE} no probability up to
  1 will do: the design has to change (more periods, fewer resighting
  periods between captures).
}
\section{4. The plot}{
  \preformatted{
plot(d, target = c(N = 0.05, PHI = 0.025, YOUNG = 0.10))
}
  A panel for each estimate, a line for each population size, the targets
  dashed: where a line crosses its target is the answer of step 3.
}
\section{5. The simulation check}{
  The CVs are large-sample approximations. Simulating studies at the
  answers of step 3 shows whether they hold for a study of that size:
  \preformatted{
check <- simulate_cv(d, reps = 1000, seed = 1, at = answers)
subset(check, period == "mean", c(N, P, estimate, analytic_cv, simulated_cv, verdict))
plot(check)
}
  \code{ok}: use the CV as it is; \code{caution}: a rough guide;
  \code{poor}: the study is too small for the formulas, and its real
  precision is worse. Here the simulated CVs of the survival rates are
  close to the analytic ones, and those of the population size somewhat
  larger (by less than a tenth): a study that must meet its target for \code{N} should take
  a slightly higher capture probability than step 3 says (try that target
  a tenth lower, and check again). \code{\link{simulate_cv}} gives the
  rules.
}
\section{Numbers}{
  Population sizes and capture probabilities are held in single precision,
  as belrovin holds them (\code{d$n}, \code{d$p}); the tables give them as
  the decimals belrovin-plan writes, so \code{P == 0.5} finds them.
  Long runs stop at Ctrl-C.
}
\seealso{\code{\link{belrovin_design}}, \code{\link{cv_table}},
  \code{\link{power_table}}, \code{\link{cost_table}}, \code{\link{target_p}},
  \code{\link{compare_designs}}, \code{\link{plot.belrovin_design}},
  \code{\link{simulate_cv}}, \code{\link{belrovin_read}}.}
\examples{
d <- belrovin_design(nper = 8, nbet = 1, fi = 0.8, ps = 0.5, prpny = 0.3, fy = 0.5, prppc = 1,
                     n = c(200, 600, 1000), p = c(0.1, 0.3, 0.5, 0.7))
d
tab <- cv_table(d)
subset(tab, period == "mean" & P == 0.5)
answers <- target_p(d, N = 0.05, PHI = 0.025, YOUNG = 0.10)
answers
plot(d, target = c(N = 0.05, PHI = 0.025, YOUNG = 0.10))
check <- simulate_cv(d, reps = 1000, seed = 1, threads = 2, at = answers)
subset(check, period == "mean", c(N, P, estimate, analytic_cv, simulated_cv, verdict))
}
