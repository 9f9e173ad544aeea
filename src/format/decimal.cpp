/*
 * Implements the decimal conversions in one of two ways. When BELROVIN_PORTABLE_DECIMAL is unset,
 * each function forwards to std::to_chars or std::from_chars. Otherwise, shortest text lays out
 * fmt's dragonbox shortest digits in fixed or scientific form, precision text comes from fmt's
 * formatter, and parsing uses fast_float with the standard's range errors added. In that branch
 * infinities and NaNs are written as words before any formatting, and a buffer that is too short
 * yields value_too_large with ptr at last.
 */
#include "format/decimal.h"

#if !BELROVIN_PORTABLE_DECIMAL

namespace decimal {

// Each overload passes its arguments unchanged to the standard library.
std::to_chars_result shortest(char* first, char* last, double value) {
  return std::to_chars(first, last, value);
}
std::to_chars_result shortest(char* first, char* last, float value) {
  return std::to_chars(first, last, value);
}
std::to_chars_result fixed(char* first, char* last, double value, int precision) {
  return std::to_chars(first, last, value, std::chars_format::fixed, precision);
}
std::to_chars_result scientific(char* first, char* last, double value, int precision) {
  return std::to_chars(first, last, value, std::chars_format::scientific, precision);
}
std::from_chars_result parse(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
std::from_chars_result parse(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}

}  // namespace decimal

#else

#include <fast_float/fast_float.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>

#define FMT_HEADER_ONLY
#include <fmt/format.h>

namespace decimal {

namespace {

// The failure result std::to_chars gives when the text does not fit.
std::to_chars_result tooLarge(char* last) { return {last, std::errc::value_too_large}; }

// All or nothing: if the text is longer than the room, nothing is written.
std::to_chars_result copy(char* first, char* last, std::string_view text) {
  if (text.size() > static_cast<std::size_t>(last - first)) return tooLarge(last);
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

// inf, -inf, nan, -nan as the standard library writes them; null for a
// finite value.
const char* notFinite(double value) {
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // A NaN never compares below zero, so its sign comes from signbit.
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  return nullptr;
}

template <class... Args>
std::to_chars_result formatted(char* first, char* last, fmt::format_string<Args...> format,
                               Args&&... args) {
  const auto size = static_cast<std::size_t>(last - first);
  // format_to_n writes at most `size` characters but reports the full length, so a larger
  // result.size means the text was cut short.
  const auto result = fmt::format_to_n(first, size, format, std::forward<Args>(args)...);
  if (result.size > size) return tooLarge(last);
  return {result.out, std::errc()};
}

// The shorter of the fixed and the scientific text of the shortest digits
// `significand` x 10^exponent of `value` (fixed on a tie). A whole number
// in fixed form has all its own digits, not the shortest digits and zeros.
template <class T, class Significand>
std::to_chars_result shortestText(char* first, char* last, T value, Significand significand,
                                  int exponent) {
  const bool negative = std::signbit(value);
  char digits[24];
  // Example: 0.001234 gives significand 1234 and exponent -6, so n is 4 and point is -2.
  const auto end = std::to_chars(std::begin(digits), std::end(digits), significand).ptr;
  const auto n = static_cast<int>(end - digits);
  const int point = n + exponent;  // digits before the point in fixed form

  // Scientific: d[.ddd]e±XX, two exponent digits at least.
  char scientific_text[40];
  char* s = scientific_text;
  *s++ = digits[0];
  if (n > 1) {
    *s++ = '.';
    s = std::copy(digits + 1, end, s);
  }
  // For 0.001234, exponent10 is -3, which gives "1.234e-03" (9 characters).
  const int exponent10 = point - 1;
  *s++ = 'e';
  *s++ = exponent10 < 0 ? '-' : '+';
  const int magnitude = exponent10 < 0 ? -exponent10 : exponent10;
  if (magnitude < 10) *s++ = '0';
  s = std::to_chars(s, std::end(scientific_text), magnitude).ptr;
  const auto scientific_size = static_cast<int>(s - scientific_text);

  // Fixed: its size without writing it.
  const int fixed_size = point >= n ? point : point > 0 ? n + 1 : 2 - point + n;
  char* at = first;
  if (negative) {
    // The sign goes before either form, so its column is checked first.
    if (at == last) return tooLarge(last);
    *at++ = '-';
  }
  // Scientific wins only when strictly shorter; a tie keeps fixed.
  if (scientific_size < fixed_size) {
    return copy(at, last,
                std::string_view(scientific_text, static_cast<std::size_t>(scientific_size)));
  }
  // fixed_size leaves out the sign, so it is measured against the room after the sign.
  if (fixed_size > last - at) return tooLarge(last);
  if (point >= n) {
    // A whole number is written by fmt from the value itself, not from the shortest digits padded
    // with zeros.
    return formatted(at, last, "{:.0f}", std::fabs(static_cast<double>(value)));
  }
  if (point > 0) {
    at = std::copy(digits, digits + point, at);
    *at++ = '.';
    at = std::copy(digits + point, end, at);
  } else {
    *at++ = '0';
    *at++ = '.';
    // These are the zeros between the point and the first significant digit.
    at = std::fill_n(at, -point, '0');
    at = std::copy(digits, end, at);
  }
  return {at, std::errc()};
}

template <class T>
std::to_chars_result shortestOf(char* first, char* last, T value) {
  if (const char* word = notFinite(static_cast<double>(value))) return copy(first, last, word);
  // Zeros never reach dragonbox; both signs are written directly.
  if (value == 0) return copy(first, last, std::signbit(value) ? "-0" : "0");
  const auto decimal = fmt::detail::dragonbox::to_decimal(std::fabs(value));
  return shortestText(first, last, value, decimal.significand, decimal.exponent);
}

template <class T>
std::from_chars_result parseAs(const char* first, const char* last, T& value) {
  T result{};
  const auto parsed = fast_float::from_chars(first, last, result);
  // On a failed parse, `value` is untouched and fast_float's error is passed on.
  if (parsed.ec != std::errc()) return {parsed.ptr, parsed.ec};
  // fast_float gives an infinity or a zero where the text lies beyond the
  // range; the standard library reports that and keeps `value`.
  const std::string_view text(first, static_cast<std::size_t>(parsed.ptr - first));
  const bool word = text.find_first_of("iInN") != std::string_view::npos;
  const bool nonzero_digit =
      text.substr(0, text.find_first_of("eE")).find_first_of("123456789") != std::string_view::npos;
  // Overflow is an infinity with no inf or nan word in the text. Underflow is a zero from a
  // mantissa with a nonzero digit: "1e-400" is out of range, while "0e5" is a plain zero.
  if ((std::isinf(result) && !word) || (result == 0 && nonzero_digit)) {
    return {parsed.ptr, std::errc::result_out_of_range};
  }
  value = result;
  return {parsed.ptr, std::errc()};
}

}  // namespace

std::to_chars_result shortest(char* first, char* last, double value) {
  return shortestOf(first, last, value);
}
std::to_chars_result shortest(char* first, char* last, float value) {
  return shortestOf(first, last, value);
}
std::to_chars_result fixed(char* first, char* last, double value, int precision) {
  if (const char* word = notFinite(value)) return copy(first, last, word);
  const std::to_chars_result text = formatted(first, last, "{:.{}f}", value, precision);
  // When precision is zero or less, fmt's text is complete.
  if (text.ec != std::errc() || precision <= 0) return text;
  // fmt writes no more digits than a double's exact expansion can have
  // (767); the rest, all zeros, are written here.
  const std::string_view written(first, static_cast<std::size_t>(text.ptr - first));
  const std::size_t point = written.find('.');
  const std::size_t decimals = point == std::string_view::npos ? 0 : written.size() - point - 1;
  // Example: 0.5 at precision 800 comes back with 767 decimals, leaving 33 zeros to add. A text
  // with no point needs one more column for it.
  const std::size_t missing =
      static_cast<std::size_t>(precision) - decimals + (point == std::string_view::npos ? 1 : 0);
  if (missing > static_cast<std::size_t>(last - text.ptr)) return tooLarge(last);
  char* at = text.ptr;
  // The point is added before the zeros when fmt wrote none.
  if (point == std::string_view::npos) *at++ = '.';
  return {std::fill_n(at, static_cast<std::size_t>(precision) - decimals, '0'), std::errc()};
}
std::to_chars_result scientific(char* first, char* last, double value, int precision) {
  if (const char* word = notFinite(value)) return copy(first, last, word);
  return formatted(first, last, "{:.{}e}", value, precision);
}
std::from_chars_result parse(const char* first, const char* last, double& value) {
  return parseAs(first, last, value);
}
std::from_chars_result parse(const char* first, const char* last, float& value) {
  return parseAs(first, last, value);
}

}  // namespace decimal

#endif
