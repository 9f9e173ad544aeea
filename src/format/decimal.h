// Decimal text of floating-point values, and values of decimal text, exactly
// as std::to_chars and std::from_chars give them: the shortest text that
// reads back to the same value, a fixed or scientific text of a given
// precision (correctly rounded, ties to even), and the value nearest to a
// text. The standard library does it where it can; where it lacks the
// floating-point forms (the browser build) or BELROVIN_PORTABLE_DECIMAL is
// set, a correctly rounded formatter and parser (fmt's and fast_float's) give
// the same bytes and values.
#pragma once

#include <charconv>

namespace decimal {

std::to_chars_result shortest(char* first, char* last, double value);
std::to_chars_result shortest(char* first, char* last, float value);
std::to_chars_result fixed(char* first, char* last, double value, int precision);
std::to_chars_result scientific(char* first, char* last, double value, int precision);

// As std::from_chars in its general format: an optional minus sign, digits
// with an optional point and exponent, or inf, infinity, nan. A value beyond
// the type's range is result_out_of_range, and `value` is left unchanged.
std::from_chars_result parse(const char* first, const char* last, double& value);
std::from_chars_result parse(const char* first, const char* last, float& value);

}  // namespace decimal
