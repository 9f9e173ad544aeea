// Binomial draws by one published exact method in every build: inversion
// for small means, and the triangle-parallelogram-exponential rejection
// method of Kachitvichyanukul and Schmeiser (1988) for the rest. Standard
// libraries implement std::binomial_distribution each their own way; this
// gives the same draws everywhere from the same uniform numbers.
#pragma once

#include <cstdint>

#include "simulate/random.h"

// A draw from Binomial(n, p) for n >= 0 and 0 <= p <= 1.
std::int64_t drawBinomial(Random& random, std::int64_t n, double p);

// log(f(y) / f(m)) for the probabilities f of Binomial(n, p), by Stirling's
// series to the term in 1/x^9: the rejection method's final test, where m
// is the mode and y lies more than 20 from it.
double logRatioToMode(std::int64_t n, double p, std::int64_t m, std::int64_t y);
