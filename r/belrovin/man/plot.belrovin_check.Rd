\name{plot.belrovin_check}
\alias{plot.belrovin_check}
\title{Simulated against analytic CVs of a simulation check}
\description{
  One panel for each estimate (adult survival, young survival in the
  two-age model, population size): the simulated CV of each row of a
  \code{\link{simulate_cv}} result against its analytic CV, both on log
  scales, with the line where they agree and the bands in which the
  simulated CV lies within 10 \% and within 25 \% of the analytic one (the
  limits of the \code{ok} and \code{poor} verdicts). Points are coloured and
  shaped by verdict (ok, caution, poor, unsure, no_population); the study's values (mean or product) are drawn
  larger than the intervals and periods; a vertical line spans two Monte
  Carlo standard errors either side of each simulated CV.
}
\usage{
\method{plot}{belrovin_check}(x, periods = TRUE, ...)
}
\arguments{
  \item{x}{a result of \code{\link{simulate_cv}}.}
  \item{periods}{\code{TRUE} to draw every row, \code{FALSE} the means
    only.}
  \item{...}{further arguments of \code{\link[graphics]{plot}} for each
    panel; they take the place of the panel's own (\code{main},
    \code{xlab}, \code{ylab}, \code{log}, ...).}
}
\details{
  A row without a positive analytic and simulated CV (for instance one
  whose replicates all failed) cannot be drawn on log axes: the panel says
  how many such rows it leaves out. Their verdict is in the table.
}
\value{\code{x}, invisibly.}
\examples{
d <- belrovin_design(nper = 6, nbet = 1, fi = 0.8, ps = 0.5, prpny = 0.5, fy = 0.3,
                     n = c(30, 100, 1000), p = c(0.1, 0.5, 0.9))
plot(simulate_cv(d, reps = 500, seed = 1, threads = 2))
}
