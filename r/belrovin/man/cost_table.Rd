\name{cost_table}
\alias{cost_table}
\title{The expected cost of a design}
\description{
  For every population size and capture probability, what a study of the
  design is expected to count (periods, animals newly marked, sightings,
  capture effort) and to cost: the rows \code{expected_cost} that
  \code{belrovin-plan --cost} adds to its table, with the counts they come
  from.
}
\usage{
cost_table(design, N = design$n, P = design$p, fixed = 0, capture_period = 0,
           resight_period = 0, mark = 0, sighting = 0, effort = 0, pilot = NULL)
}
\arguments{
  \item{design}{a design (\code{\link{belrovin_design}},
    \code{\link{belrovin_read}}).}
  \item{N, P}{the population sizes and capture probabilities, as for
    \code{\link{power_table}}: every \code{N} with every \code{P}, held in
    single precision.}
  \item{fixed, capture_period, resight_period, mark, sighting, effort, pilot}{the
    rates, as for \code{\link{cost_rates}}, which checks them.}
}
\details{
  The counts are those the design expects over the periods still to run:
  every period after any previously collected data, whose cost is spent.
  The animals newly marked in a period are the adults released less the
  marked ones seen, and the young released (two-age model); the sightings
  are the marked animals recaptured or resighted. Counts are expected
  values, not whole numbers.

  The cost is added in the order of the formula of \code{\link{cost_rates}},
  as belrovin-plan adds it; a rate of 0 adds nothing, even where its count
  is \code{NA} (the effort without a pilot or at \code{P = 1}).

  An interrupt (Ctrl-C, Esc) stops the table within about a tenth of a
  second; nothing of it is returned.
}
\value{
  A data frame with a row for each block (\code{N}, \code{P}), in the order
  of \code{\link{cv_table}}:
  \item{N, P}{the population size and capture probability, as the decimals
    belrovin-plan writes (see \code{\link{cv_table}}).}
  \item{capture_periods, resighting_periods}{the capture and
    resighting-only periods still to run (integers).}
  \item{marked_adults, marked_young}{the adults and young expected to be
    newly marked.}
  \item{sightings}{the sightings of marked animals expected.}
  \item{effort}{the capture effort of one capture period at \code{P}, by
    the pilot; \code{NA} without a pilot, and at \code{P = 1}, which no
    finite effort reaches.}
  \item{cost}{the expected cost; \code{NA} where it is infinite (an
    \code{effort} rate at \code{P = 1}).}
  The costs are the same doubles as the \code{value} of belrovin-plan's
  rows \code{expected_cost} (period \code{study}) for the same design and
  rates.
}
\section{Model check}{
  Where the all-capture design expects more marked animals in a period
  than it releases there, the table stops with an error of class
  \code{belrovin_model_check}, as \code{\link{cv_table}} does.
}
\seealso{\code{\link{target_p}} with \code{cost}: the cost at the capture
  probability that meets the targets.}
\examples{
d <- belrovin_design(nper = 10, nbet = 2, fi = 0.8, ps = 0.5, prpny = 0.3, fy = 0.5,
                     n = c(200, 500), p = c(0.2, 0.4))
cost_table(d, fixed = 5000, capture_period = 2000, resight_period = 800, mark = 12,
           sighting = 1.5, effort = 40, pilot = c(P0 = 0.3, E0 = 10))
# The effort alone, without costing it.
cost_table(d, N = 200, P = c(0.1, 0.3, 0.5), effort = 0, pilot = c(P0 = 0.3, E0 = 10))
}
