#include "format/field_editing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// A double has at most 1074 decimals; every later one is 0.
constexpr std::uint32_t kExactDecimals = 1074;
// Holds any double in fixed form with all its decimals: at most 309 integer
// digits, the point and kExactDecimals decimals.
constexpr std::size_t kFixedTextSize = 309 + 1 + kExactDecimals;

// 10^k, each exact in double precision.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// 10^k as whole numbers, as far as 64 bits hold them.
constexpr auto kWholePowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// From 2^52 on, doubles are whole numbers; below it, adding and taking away
// 2^52 rounds to a whole number, ties to even in the default rounding mode.
constexpr double kTwoToThe52 = 4503599627370496.0;

constexpr std::uint64_t kHalfBits = std::bit_cast<std::uint64_t>(0.5);

constexpr std::uint32_t kFreeFixedWidth = 20;
constexpr int kFreeSignificantDigits = 17;

// "00", "01", ..., "99", back to back.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The text right-aligned in `width` columns, or asterisks when it is wider.
char* rightAligned(char* field, std::string_view text, std::uint32_t width) {
  if (text.size() > width) return writeAsterisks(field, width);
  writeBlanks(field, width);
  std::memcpy(field + (width - text.size()), text.data(), text.size());
  return field + width;
}

// Two digits of 0..99, from the table.
char* twoDigits(char* end, std::uint32_t pair) {
  end -= 2;
  std::memcpy(end, &kDigitPairs[2 * pair], 2);
  return end;
}

// The `count` lowest decimal digits of `x`, written to end at `end`; leaves
// x / 10^count in `x`. Returns where they begin. Four digits take one
// 64-bit division by a constant and the rest is 32-bit arithmetic.
char* lowDigits(char* end, std::uint64_t& x, std::uint32_t count) {
  for (; count >= 4; count -= 4) {
    const auto four = static_cast<std::uint32_t>(x % 10000);
    x /= 10000;
    end = twoDigits(twoDigits(end, four % 100), four / 100);
  }
  if (count >= 2) {
    end = twoDigits(end, static_cast<std::uint32_t>(x % 100));
    x /= 100;
    count -= 2;
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + x % 10);
    x /= 10;
  }
  return end;
}

// The digits of `x` (none for 0), written to end at `end`.
char* allDigits(char* end, std::uint64_t x) {
  for (; x >= 100; x /= 100) end = twoDigits(end, static_cast<std::uint32_t>(x % 100));
  if (x >= 10) {
    end = twoDigits(end, static_cast<std::uint32_t>(x));
  } else if (x != 0) {
    *--end = static_cast<char>('0' + x);
  }
  return end;
}

// The whole number nearest to the exact product magnitude * 10^d when its
// rounded value `scaled` lies on a half and went to the even neighbour
// `whole`: fma gives the rest of the product exactly, which says on which
// side of the half the product lies.
[[gnu::noinline]] std::uint64_t nearestAtHalf(double magnitude, double scale, double scaled,
                                              std::uint64_t whole) {
  const double rest = std::fma(magnitude, scale, -scaled);
  if (scaled > static_cast<double>(whole) && rest > 0) return whole + 1;
  if (scaled < static_cast<double>(whole) && rest < 0) return whole - 1;
  return whole;
}

// The magnitude rounded to `decimals` places (at most kExactDecimals), with a
// point, in `text`, which always has room; the integer part is 0 when it
// rounds below 1. Returns its length.
std::size_t fixedText(char (&text)[kFixedTextSize], double magnitude, std::uint32_t decimals) {
  const auto converted = std::to_chars(std::begin(text), std::end(text), magnitude,
                                       std::chars_format::fixed, static_cast<int>(decimals));
  auto size = static_cast<std::size_t>(converted.ptr - text);
  if (decimals == 0) text[size++] = '.';
  return size;
}

// Fw.d of any value, by a general decimal conversion: NaN, infinities, and
// values or decimal counts beyond the reach of editFixedField.
[[gnu::noinline]] char* editFixedExactly(char* field, double value, std::uint32_t width,
                                         std::uint32_t decimals) {
  if (std::isnan(value)) return rightAligned(field, "NaN", width);
  const bool negative = std::signbit(value);
  if (std::isinf(value)) {
    if (negative) return rightAligned(field, width >= 9 ? "-Infinity" : "-Inf", width);
    return rightAligned(field, width >= 8 ? "Infinity" : "Inf", width);
  }
  const double magnitude = std::fabs(value);
  // At least w + 1 integer digits: too wide without converting.
  if (width < std::size(kPowersOfTen) && magnitude >= kPowersOfTen[width]) {
    return writeAsterisks(field, width);
  }
  char text[kFixedTextSize];
  const std::uint32_t exact_decimals = std::min(decimals, kExactDecimals);
  const std::size_t size = fixedText(text, magnitude, exact_decimals);
  const std::size_t zeros = decimals - exact_decimals;
  const bool below_one = text[0] == '0';
  const std::string_view digits(text + below_one, size - below_one);
  const std::size_t needed = negative + digits.size() + zeros;
  if (needed > width) return writeAsterisks(field, width);
  const bool leading_zero = below_one && needed < width;
  writeBlanks(field, width);
  char* at = field + (width - needed - leading_zero);
  if (negative) *at++ = '-';
  if (leading_zero) *at++ = '0';
  std::memcpy(at, digits.data(), digits.size());
  std::memset(at + digits.size(), '0', zeros);
  return field + width;
}

// Decimals of the free-form fixed form: 17 significant digits, none of them
// integer digits below 1; zero shows 16.
int freeDecimals(double magnitude) {
  if (magnitude == 0.0) return kFreeSignificantDigits - 1;
  int integer_digits = 0;
  while (integer_digits < kFreeSignificantDigits && magnitude >= kPowersOfTen[integer_digits]) {
    ++integer_digits;
  }
  return kFreeSignificantDigits - integer_digits;
}

}  // namespace

char* editInteger(char* field, std::int32_t value, std::uint32_t width) {
  char text[11];
  const char* end = std::to_chars(std::begin(text), std::end(text), value).ptr;
  return rightAligned(field, std::string_view(text, static_cast<std::size_t>(end - text)), width);
}

FieldFormat::FieldFormat(std::uint32_t w, std::uint32_t d, std::uint32_t l)
    : width(w), decimals(d), lead(l) {
  if (decimals >= kWholePowersOfTen.size()) return;  // beyond the exact scaling
  scale = kPowersOfTen[decimals];
  for (std::uint32_t sign = 0; sign < 2; ++sign) {
    if (width < sign + 1 + decimals) continue;  // not even the point and decimals fit
    const std::uint32_t integer_room = width - sign - 1 - decimals;
    const std::uint32_t digit_room = integer_room + decimals;
    too_wide[sign] =
        digit_room < kWholePowersOfTen.size() ? kWholePowersOfTen[digit_room] : ~std::uint64_t{0};
    leading_zero[sign] = integer_room != 0;
  }
  narrow_whole = decimals == 0 && width != 0 && lead + width <= kFieldSlack;
  if (narrow_whole) {
    // The field as often as it fits: one store writes a run of them.
    const std::uint32_t span = lead + width;
    char room[3 * kFieldSlack];
    for (std::uint32_t at = 0; at < kFieldSlack; at += span) {
      editFixedExactly(writeBlanks(room + at, lead), 0.0, width, 0);
    }
    std::memcpy(zero_field.data(), room, kFieldSlack);
    // Below one half less than the first whole number too wide, a positive
    // value rounds to a whole number that fits; that half is exact, since
    // the field has at most 15 digits.
    whole_fits_below = std::bit_cast<std::uint64_t>(static_cast<double>(too_wide[0]) - 0.5);
  }
}

namespace {

// What every field of a run reads of its FieldFormat, as scalars that stay in
// registers from one field to the next (a FieldFormat could be aliased by the
// characters written).
struct FieldShape {
  explicit FieldShape(const FieldFormat& format)
      : width(format.width),
        decimals(format.decimals),
        lead(format.lead),
        span(format.lead + format.width),
        scale(format.scale),
        too_wide_positive(format.too_wide[0]),
        too_wide_negative(format.too_wide[1]),
        zero_positive(format.leading_zero[0]),
        zero_negative(format.leading_zero[1]),
        zero_field(format.zero_field.data()),
        whole_fits_below(format.whole_fits_below) {}

  std::uint32_t width, decimals, lead;
  std::size_t span;  // lead and field
  double scale;
  std::uint64_t too_wide_positive, too_wide_negative;
  bool zero_positive, zero_negative;
  const char* zero_field;
  std::uint64_t whole_fits_below;
};

// The lead blanks and one Fw.d field. Where magnitude * 10^d, rounded to
// `scaled`, lies below 2^52, the whole number nearest to the exact product
// (ties to even) holds every digit of the field; anything else takes the
// general conversion.
[[gnu::always_inline]] inline char* editFixedField(char* at, double value, const FieldShape& f) {
  char* const field = at + f.lead;
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  const double scaled = magnitude * f.scale;
  if (!(scaled < kTwoToThe52)) {  // also NaN and infinities
    writeBlanks(at, f.lead);
    return editFixedExactly(field, value, f.width, f.decimals);
  }
  const double nearest = (scaled + kTwoToThe52) - kTwoToThe52;
  auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(nearest));
  if (std::fabs(scaled - nearest) == 0.5) whole = nearestAtHalf(magnitude, f.scale, scaled, whole);
  if (whole >= (negative ? f.too_wide_negative : f.too_wide_positive)) {
    writeBlanks(at, f.lead);
    return writeAsterisks(field, f.width);
  }
  writeBlanks(at, f.lead + f.width);
  char* digits = lowDigits(field + f.width, whole, f.decimals);  // leaves the integer part
  *--digits = '.';
  if (whole != 0) {
    digits = allDigits(digits, whole);
  } else if (negative ? f.zero_negative : f.zero_positive) {
    *--digits = '0';
  }
  if (negative) *--digits = '-';
  return field + f.width;
}

// The same, kept out of the loop of a narrow whole format, where it is rare.
[[gnu::noinline]] char* editUncommonField(char* at, double value, const FieldShape& f) {
  return editFixedField(at, value, f);
}

// Whether a value rounds to a positive zero: its bits, sign included, are
// those of one half or below.
bool roundsToPositiveZero(std::uint64_t bits) { return bits <= kHalfBits; }

// Lead blanks and field of a positive value whose bits lie below the
// format's whole_fits_below, in a narrow whole format: the value is below
// 2^52, so rounding it to a whole number is exact.
char* editFittingWhole(char* at, double value, const FieldShape& f) {
  const double nearest = (value + kTwoToThe52) - kTwoToThe52;
  const auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(nearest));
  writeBlanks(at, kFieldSlack);  // lead and field are no wider
  char* const end = at + f.span;
  end[-1] = '.';
  allDigits(end - 1, whole);
  return end;
}

// Fields of a run of values. A narrow whole format writes a value that
// rounds to a positive zero as a copy of its zero field, and those of a run
// of such values (as in the empty part of a recapture array) four and then
// two to a test; a positive value that fits takes the short path.
template <bool kNarrowWhole>
char* editFixedFields(char* at, std::span<const double> values, const FieldFormat& format) {
  const FieldShape shape(format);
  const std::size_t span = shape.span;
  const std::size_t count = values.size();
  const auto bits = [&](std::size_t k) { return std::bit_cast<std::uint64_t>(values[k]); };
  // Two zero fields at `to`.
  const auto zeroPair = [&](char* to) {
    std::memcpy(to, shape.zero_field, kFieldSlack);
    if (2 * span > kFieldSlack) std::memcpy(to + span, shape.zero_field, kFieldSlack);
  };
  std::size_t k = 0;
  while (k < count) {
    // The bits of four values or'ed together lie at or below those of one
    // half only if each value's do.
    for (; kNarrowWhole && k + 3 < count &&
           roundsToPositiveZero(bits(k) | bits(k + 1) | bits(k + 2) | bits(k + 3));
         k += 4) {
      zeroPair(at);
      zeroPair(at + 2 * span);
      at += 4 * span;
    }
    for (; kNarrowWhole && k + 1 < count && roundsToPositiveZero(std::max(bits(k), bits(k + 1)));
         k += 2) {
      zeroPair(at);
      at += 2 * span;
    }
    if (k == count) break;
    // Then one field at a time up to the next value that rounds to a
    // positive zero.
    do {
      if (!kNarrowWhole) {
        at = editFixedField(at, values[k], shape);
      } else if (roundsToPositiveZero(bits(k))) {
        std::memcpy(at, shape.zero_field, kFieldSlack);
        at += span;
      } else if (bits(k) < shape.whole_fits_below) {
        at = editFittingWhole(at, values[k], shape);
      } else {
        at = editUncommonField(at, values[k], shape);
      }
      ++k;
    } while (k < count && !(kNarrowWhole && roundsToPositiveZero(bits(k))));
  }
  return at;
}

}  // namespace

char* editFixed(char* at, std::span<const double> values, const FieldFormat& format) {
  if (format.narrow_whole) return editFixedFields<true>(at, values, format);
  if (format.scale != 0) return editFixedFields<false>(at, values, format);
  for (const double value : values) {
    at = editFixedExactly(writeBlanks(at, format.lead), value, format.width, format.decimals);
  }
  return at;
}

char* editText(char* field, std::string_view value, std::uint32_t width) {
  if (value.size() >= width) {
    std::memcpy(field, value.data(), width);
  } else {
    std::memset(field, ' ', width - value.size());
    std::memcpy(field + (width - value.size()), value.data(), value.size());
  }
  return field + width;
}

char* editFreeInteger(char* field, std::int32_t value) {
  return editInteger(field, value, kFreeIntegerWidth);
}

char* editFreeReal(char* field, double value) {
  if (std::isnan(value)) return rightAligned(field, "NaN", kFreeRealWidth);
  if (std::isinf(value)) {
    return rightAligned(field, value < 0 ? "-Infinity" : "Infinity", kFreeRealWidth);
  }
  char text[32];
  char* end = text;
  if (std::signbit(value)) *end++ = '-';
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0 || (magnitude >= 0.1 && magnitude < 1e17)) {
    const int decimals = freeDecimals(magnitude);
    end = std::to_chars(end, std::end(text), magnitude, std::chars_format::fixed, decimals).ptr;
    if (decimals == 0) *end++ = '.';
    rightAligned(field, std::string_view(text, static_cast<std::size_t>(end - text)),
                 kFreeFixedWidth);
    std::memset(field + kFreeFixedWidth, ' ', kFreeRealWidth - kFreeFixedWidth);
    return field + kFreeRealWidth;
  }
  end = std::to_chars(end, std::end(text), magnitude, std::chars_format::scientific,
                      kFreeSignificantDigits - 1)
            .ptr;
  // The exponent comes as e-05 or e+300; the field has E and three digits.
  char* exponent = end;
  while (exponent[-1] != 'e') --exponent;
  exponent[-1] = 'E';
  ++exponent;  // past the sign
  if (end - exponent == 2) {
    exponent[2] = exponent[1];
    exponent[1] = exponent[0];
    exponent[0] = '0';
    ++end;
  }
  return rightAligned(field, std::string_view(text, static_cast<std::size_t>(end - text)),
                      kFreeRealWidth);
}
