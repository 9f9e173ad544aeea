// Whole powers of the survival rates.
#pragma once

#include <cstdint>

// x^k for k >= 0 by repeated squaring from the lowest bit of k.
inline double integerPower(double x, std::int32_t k) {
  double y = (k & 1) ? x : 1.0;
  while ((k >>= 1) != 0) {
    x = x * x;
    if (k & 1) y = y * x;
  }
  return y;
}
