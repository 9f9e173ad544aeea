\name{plot.belrovin_design}
\alias{plot.belrovin_design}
\title{The mean CVs of a design against the capture probability}
\description{
  One panel for each estimate (adult survival, young survival in the
  two-age model, population size), the CV of the study's value (the mean,
  or the product of the adult interval survivals with \code{mean =
  "product"}) on a log scale against the capture probability, one line for
  each population size. Each target is a dashed line labelled with its
  value. The panels share a 2 by 2 grid with the legend (population sizes
  and the target line), under a title that describes the design, so that
  the plot reads at R's default device size.
}
\usage{
\method{plot}{belrovin_design}(x, target = NULL, ...)
}
\arguments{
  \item{x}{a design.}
  \item{target}{\code{NULL}, or a named numeric vector of the largest mean
    CVs wanted, with any of the names \code{N}, \code{PHI} and \code{YOUNG}
    (as in \code{\link{target_p}}).}
  \item{...}{further arguments of \code{\link[graphics]{plot}} for each panel;
    they take the place of the panel's own (\code{main}, \code{xlab},
    \code{ylab}, \code{log}, ...).}
}
\details{A CV that is not a positive finite number leaves a gap; a panel
  without any says \dQuote{no finite CV}. A design without a single mean
  CV to draw is an error that says so.}
\value{\code{x}, invisibly.}
\examples{
d <- belrovin_design(nper = 10, nbet = 2, fi = 0.8, ps = 0.2, prpny = 0.5, fy = 0.5,
                     n = c(200, 400, 800), p = seq(0.05, 0.95, by = 0.05))
plot(d, target = c(N = 0.10, PHI = 0.05, YOUNG = 0.15))
}
