// Draws from the normal, gamma and beta distributions by published exact
// methods from the uniform numbers of a Random, in place of the standard
// library's distributions, which differ from library to library. Nothing
// is allocated.
#pragma once

#include <optional>

#include "simulate/random.h"

// A standard normal draw by inversion: the normal quantile of one uniform
// number in (0, 1).
double drawNormal(Random& random);

// The logarithm of a draw from Gamma(shape, 1), shape > 0 and finite (NaN
// for another): Marsaglia and Tsang's (2000) method, a normal draw
// transformed and accepted by the ratio of the densities, for shape >= 1;
// below, a draw for shape + 1 times U^(1 / shape), U uniform (their boost),
// in logarithms, where a small shape's draws would underflow.
double drawLogGamma(Random& random, double shape);

// The parameters of a beta distribution.
struct BetaShapes {
  double a, b;
};

// The beta distribution of mean m and standard deviation sd: a = m k and b
// = (1 - m) k, k = m (1 - m) / sd^2 - 1; none unless 0 < m < 1 and 0 < sd^2
// < m (1 - m), with k finite.
std::optional<BetaShapes> betaShapes(double m, double sd);

// A draw from Beta(a, b): X / (X + Y) for X from Gamma(a) and Y from
// Gamma(b), as 1 / (1 + e^(ln Y - ln X)).
double drawBeta(Random& random, const BetaShapes& shapes);

// Marsaglia and Tsang's acceptance of the normal draw x for d = shape - 1/3
// and v = (1 + x / sqrt(9 d))^3 > 0: the logarithm of the ratio of the
// density that the gamma distribution gives x to the normal density,
// relative to its value at x = 0, x^2 / 2 + d (1 - v + ln v); and the
// squeeze 1 - 0.0331 x^4, below its exponential, that accepts without a
// logarithm.
double gammaLogAcceptance(double d, double x);
double gammaSqueeze(double x);
