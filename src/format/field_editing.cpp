#include "format/field_editing.h"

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

constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kHalfBits = std::bit_cast<std::uint64_t>(0.5);

constexpr std::uint32_t kFreeFixedWidth = 20;
constexpr int kFreeSignificantDigits = 17;

constexpr char kBlanks[kFieldSlack + 1] = "                ";

// "00", "01", ..., "99", back to back.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Blanks over the field; a narrow one is covered by one store of kFieldSlack
// blanks, which may reach into the room beyond it.
void blank(char* field, std::uint32_t width) {
  if (width <= kFieldSlack) {
    std::memcpy(field, kBlanks, kFieldSlack);
  } else {
    std::memset(field, ' ', width);
  }
}

char* asterisks(char* field, std::uint32_t width) {
  std::memset(field, '*', width);
  return field + width;
}

// The text right-aligned in `width` columns, or asterisks when it is wider.
char* rightAligned(char* field, std::string_view text, std::uint32_t width) {
  if (text.size() > width) return asterisks(field, width);
  blank(field, width);
  std::memcpy(field + (width - text.size()), text.data(), text.size());
  return field + width;
}

// The `count` lowest decimal digits of `x`, written to end at `end`; leaves
// x / 10^count in `x`. Returns where they begin.
char* lowDigits(char* end, std::uint64_t& x, std::uint32_t count) {
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[2 * (x % 100)], 2);
    x /= 100;
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + x % 10);
    x /= 10;
  }
  return end;
}

// The digits of `x` (none for 0), written to end at `end`.
char* allDigits(char* end, std::uint64_t x) {
  for (; x >= 100; x /= 100) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[2 * (x % 100)], 2);
  }
  if (x >= 10) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[2 * x], 2);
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
// values or decimal counts beyond the reach of editScaled.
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
    return asterisks(field, width);
  }
  char text[kFixedTextSize];
  const std::uint32_t exact_decimals = std::min(decimals, kExactDecimals);
  const std::size_t size = fixedText(text, magnitude, exact_decimals);
  const std::size_t zeros = decimals - exact_decimals;
  const bool below_one = text[0] == '0';
  const std::string_view digits(text + below_one, size - below_one);
  const std::size_t needed = negative + digits.size() + zeros;
  if (needed > width) return asterisks(field, width);
  const bool leading_zero = below_one && needed < width;
  blank(field, width);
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

FixedFormat::FixedFormat(std::uint32_t w, std::uint32_t d) : width(w), decimals(d) {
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
  narrow_whole = decimals == 0 && width <= kFieldSlack;
  if (narrow_whole) {
    for (std::uint32_t sign = 0; sign < 2; ++sign) {
      char room[2 * kFieldSlack];
      editFixedExactly(room, sign ? -0.0 : 0.0, width, 0);
      std::memcpy(zero_field[sign].data(), room, kFieldSlack);
    }
  }
}

namespace {

// One Fw.d field. Where magnitude * 10^d, rounded to `scaled`, lies below
// 2^52, the whole number nearest to the exact product (ties to even) holds
// every digit of the field; anything else takes the general conversion.
// kNarrowWhole: the format's narrow_whole, under which the product is exact
// and a magnitude up to one half gives the field of a zero.
template <bool kNarrowWhole>
[[gnu::always_inline]] inline char* editFixedField(char* field, double value,
                                                   const FixedFormat& format) {
  // The bits compare as the magnitude does: up to one half, no NaN.
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  if (kNarrowWhole && (bits & ~kSignBit) <= kHalfBits) {
    std::memcpy(field, format.zero_field[negative].data(), kFieldSlack);
    return field + format.width;
  }
  const double magnitude = std::fabs(value);
  const double scaled = kNarrowWhole ? magnitude : magnitude * format.scale;
  if (!(scaled < kTwoToThe52)) {  // also NaN and infinities
    return editFixedExactly(field, value, format.width, format.decimals);
  }
  const double nearest = (scaled + kTwoToThe52) - kTwoToThe52;
  auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(nearest));
  if (!kNarrowWhole && std::fabs(scaled - nearest) == 0.5) {
    whole = nearestAtHalf(magnitude, format.scale, scaled, whole);
  }
  if (whole >= format.too_wide[negative]) return asterisks(field, format.width);
  blank(field, format.width);
  char* at = field + format.width;
  if (!kNarrowWhole) at = lowDigits(at, whole, format.decimals);  // leaves the integer part
  *--at = '.';
  if (whole != 0) {
    at = allDigits(at, whole);
  } else if (format.leading_zero[negative]) {
    *--at = '0';
  }
  if (negative) *--at = '-';
  return field + format.width;
}

template <bool kNarrowWhole>
char* editFixedFields(char* field, std::span<const double> values, const FixedFormat& format) {
  for (const double value : values) field = editFixedField<kNarrowWhole>(field, value, format);
  return field;
}

}  // namespace

char* editFixed(char* field, std::span<const double> values, const FixedFormat& format) {
  if (format.narrow_whole) return editFixedFields<true>(field, values, format);
  if (format.scale != 0) return editFixedFields<false>(field, values, format);
  for (const double value : values) {
    field = editFixedExactly(field, value, format.width, format.decimals);
  }
  return field;
}

char* editFixed(char* field, double value, std::uint32_t width, std::uint32_t decimals) {
  return editFixed(field, std::span(&value, 1), FixedFormat(width, decimals));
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
