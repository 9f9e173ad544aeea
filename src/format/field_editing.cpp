// Fw.d editing lays out every field by one rule (fixedLayout, signAndZero):
// the field right-aligned, "-" before a negative value (one that rounds to
// zero too), the integer digits, or a 0 when there are none and a column is
// left for it, the point and d decimals; w asterisks when the sign, integer
// digits, point and decimals take more than w columns. A value reaches its
// field by one of four routes:
// - zero field: in a narrow whole format (d = 0, lead and field within
//   kFieldSlack columns), a value that rounds to a positive zero is a copy of
//   the format's zero field, laid out once by the exact conversion; runs of
//   them go two to a test, as in the empty part of a recapture array.
// - narrow whole field: in a narrow whole format, a positive value below the
//   first whole number too wide rounds to a whole number that fits: its
//   digits and point, without a sign or a 0 to place.
// - scaled whole number: for d below 20, a value whose magnitude times 10^d
//   rounds to below 2^52: the whole number nearest to the exact product
//   holds every digit of the field.
// - exact conversion: everything else (NaN, infinities, larger values, 20 or
//   more decimals), by the correctly rounded conversion of format/decimal.h.
#include "format/field_editing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "format/bit_cast.h"
#include "format/decimal.h"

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

constexpr std::uint64_t kHalfBits = bitCast<std::uint64_t>(0.5);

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
  const auto converted =
      decimal::fixed(std::begin(text), std::end(text), magnitude, static_cast<int>(decimals));
  auto size = static_cast<std::size_t>(converted.ptr - text);
  if (decimals == 0) text[size++] = '.';
  return size;
}

// Where a rounded value with `integer_digits` digits before the point (none
// for a zero integer part) stands in its Fw.d field.
struct FixedLayout {
  bool fits;          // else the field is asterisks
  bool leading_zero;  // a 0 before the point
};

FixedLayout fixedLayout(std::uint32_t width, std::uint32_t decimals, bool negative,
                        std::size_t integer_digits) {
  const auto columns = std::uint64_t{negative} + integer_digits + 1 + decimals;
  return {columns <= width, integer_digits == 0 && columns < width};
}

// The leading zero and the sign before the integer digits that begin at
// `digits`.
void signAndZero(char* digits, bool negative, bool leading_zero) {
  if (leading_zero) *--digits = '0';
  if (negative) *--digits = '-';
}

// The exact conversion: Fw.d of any value.
[[gnu::noinline]] char* editExact(char* field, double value, std::uint32_t width,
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
  const bool below_one = text[0] == '0';
  // From the point on when below one.
  const std::string_view digits(text + below_one, size - below_one);
  const FixedLayout layout =
      fixedLayout(width, decimals, negative, digits.size() - 1 - exact_decimals);
  if (!layout.fits) return writeAsterisks(field, width);
  writeBlanks(field, width);
  char* const end = field + width;
  const std::size_t zeros = decimals - exact_decimals;
  std::memset(end - zeros, '0', zeros);
  char* const at = end - zeros - digits.size();
  std::memcpy(at, digits.data(), digits.size());
  signAndZero(at, negative, layout.leading_zero);
  return end;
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
  if (decimals >= kWholePowersOfTen.size()) {  // every value takes the exact conversion
    scale = std::numeric_limits<double>::infinity();
    return;
  }
  scale = kPowersOfTen[decimals];
  for (const bool negative : {false, true}) {
    const FixedLayout zero = fixedLayout(width, decimals, negative, 0);
    if (!zero.fits) continue;  // not even the point and decimals fit
    leading_zero[negative] = zero.leading_zero;
    // The scaled whole number has `decimals` digits more than the integer part.
    std::uint32_t digits = decimals;
    while (digits < kWholePowersOfTen.size() &&
           fixedLayout(width, decimals, negative, digits - decimals + 1).fits) {
      ++digits;
    }
    too_wide[negative] =
        digits < kWholePowersOfTen.size() ? kWholePowersOfTen[digits] : ~std::uint64_t{0};
  }
  narrow_whole = decimals == 0 && width != 0 && lead + width <= kFieldSlack;
  if (narrow_whole) {
    // The field as often as it fits: one store writes a run of them.
    const std::uint32_t span = lead + width;
    char room[3 * kFieldSlack];
    for (std::uint32_t at = 0; at < kFieldSlack; at += span) {
      editExact(writeBlanks(room + at, lead), 0.0, width, 0);
    }
    std::memcpy(zero_field.data(), room, kFieldSlack);
    // Below one half less than the first whole number too wide, a positive
    // value rounds to a whole number that fits; that half is exact, since
    // the field has at most 15 digits.
    whole_fits_below = bitCast<std::uint64_t>(static_cast<double>(too_wide[0]) - 0.5);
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

// The scaled whole number: lead blanks and one field. Where magnitude * 10^d,
// rounded to `scaled`, lies below 2^52, the whole number nearest to the exact
// product (ties to even) holds every digit of the field; anything else takes
// the exact conversion.
[[gnu::always_inline]] inline char* editScaled(char* at, double value, const FieldShape& f) {
  char* const field = at + f.lead;
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  const double scaled = magnitude * f.scale;
  if (!(scaled < kTwoToThe52)) {  // also NaN, infinities and an infinite scale
    writeBlanks(at, f.lead);
    return editExact(field, value, f.width, f.decimals);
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
  const bool zero = whole == 0 && (negative ? f.zero_negative : f.zero_positive);
  signAndZero(allDigits(digits, whole), negative, zero);
  return field + f.width;
}

// The same, kept out of the loop of a narrow whole format, where it is rare.
[[gnu::noinline]] char* editUncommonField(char* at, double value, const FieldShape& f) {
  return editScaled(at, value, f);
}

// Whether a value rounds to a positive zero: its bits, sign included, are
// those of one half or below.
bool roundsToPositiveZero(std::uint64_t bits) { return bits <= kHalfBits; }

// The narrow whole field: lead blanks and field of a positive value whose
// bits lie below the format's whole_fits_below. The value is below 2^52, so
// rounding it to a whole number is exact, and that number is not 0.
char* editNarrowWhole(char* at, double value, const FieldShape& f) {
  const double nearest = (value + kTwoToThe52) - kTwoToThe52;
  const auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(nearest));
  writeBlanks(at, kFieldSlack);  // lead and field are no wider
  char* const end = at + f.span;
  end[-1] = '.';
  allDigits(end - 1, whole);
  return end;
}

// Fields of a run of values in a narrow whole format: two values that round
// to positive zeros at a time take two zero fields, then one field at a time
// up to the next value that rounds to a positive zero.
char* editNarrowWholeFields(char* at, std::span<const double> values, const FieldShape& f) {
  const std::size_t span = f.span;
  const std::size_t count = values.size();
  const auto bits = [&](std::size_t k) { return bitCast<std::uint64_t>(values[k]); };
  std::size_t k = 0;
  while (k < count) {
    for (; k + 1 < count && roundsToPositiveZero(std::max(bits(k), bits(k + 1))); k += 2) {
      std::memcpy(at, f.zero_field, kFieldSlack);
      if (2 * span > kFieldSlack) std::memcpy(at + span, f.zero_field, kFieldSlack);
      at += 2 * span;
    }
    if (k == count) break;
    do {
      if (roundsToPositiveZero(bits(k))) {
        std::memcpy(at, f.zero_field, kFieldSlack);
        at += span;
      } else if (bits(k) < f.whole_fits_below) {
        at = editNarrowWhole(at, values[k], f);
      } else {
        at = editUncommonField(at, values[k], f);
      }
      ++k;
    } while (k < count && !roundsToPositiveZero(bits(k)));
  }
  return at;
}

}  // namespace

char* editFixed(char* at, std::span<const double> values, const FieldFormat& format) {
  const FieldShape shape(format);
  if (format.narrow_whole) return editNarrowWholeFields(at, values, shape);
  for (const double value : values) at = editScaled(at, value, shape);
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
    end = decimal::fixed(end, std::end(text), magnitude, decimals).ptr;
    if (decimals == 0) *end++ = '.';
    rightAligned(field, std::string_view(text, static_cast<std::size_t>(end - text)),
                 kFreeFixedWidth);
    std::memset(field + kFreeFixedWidth, ' ', kFreeRealWidth - kFreeFixedWidth);
    return field + kFreeRealWidth;
  }
  end = decimal::scientific(end, std::end(text), magnitude, kFreeSignificantDigits - 1).ptr;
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
