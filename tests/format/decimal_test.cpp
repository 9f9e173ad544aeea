// The decimal conversions against the standard library's, which every
// native build has: in a build with BELROVIN_PORTABLE_DECIMAL this proves
// the portable backend byte for byte; in others it holds trivially.
#include "format/decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs one conversion into a shared static room, expects no error, and returns a copy of the
// written text. Each call copies out its text before another call reuses the room. The 2048 bytes
// hold the longest fixed text asked for below: 309 integer digits plus 1074 decimals.
template <class Convert>
std::string text(Convert convert) {
  static char room[2048];
  const std::to_chars_result r = convert(room, room + sizeof room);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(room, r.ptr);
}

// Values where conversions go wrong: signed zeros, the ends of the ranges,
// subnormals, whole numbers beyond 2^53, powers of ten, decimal ties.
std::vector<double> edgeValues() {
  std::vector<double> values = {0.0,           -0.0,
                                0.1,           0.5,
                                1.5,           2.5,
                                1e15,          1e16,
                                1e17,          1e21,
                                1e22,          1e23,
                                0x1p53,        0x1p60,
                                0x1p63,        1e-5,
                                1e-4,          123.45,
                                9.5,           0.125,
                                1e308,         -2.675,
                                1e-320,        0x1p-1074,
                                0x1p-1022,     std::numeric_limits<double>::max(),
                                316676276224.0};
  // Powers of ten from 1 to 1e299 are built by repeated multiplication, so they carry accumulated
  // rounding rather than being the exact literals.
  for (double v = 1; v < 1e300; v *= 10) values.push_back(v);
  return values;
}

}  // namespace

TEST(Decimal, SameBytesAsTheStandardLibrary) {
  std::vector<double> values = edgeValues();
  // A fixed seed gives the same random values on every run.
  std::mt19937_64 random(2026);
  for (int k = 0; k < 10000; ++k) {
    // Random 64-bit patterns reach every sign and exponent; patterns that are not finite are
    // skipped.
    const double v = std::bit_cast<double>(random());
    if (std::isfinite(v)) values.push_back(v);
  }
  for (const double v : values) {
    SCOPED_TRACE(::testing::Message() << std::hexfloat << v);
    ASSERT_EQ(text([&](char* f, char* l) { return decimal::shortest(f, l, v); }),
              text([&](char* f, char* l) { return std::to_chars(f, l, v); }));
    // The float comparison runs only where narrowing stays finite, since doubles beyond float
    // range become infinite.
    const auto f = static_cast<float>(v);
    if (std::isfinite(f)) {
      ASSERT_EQ(text([&](char* a, char* l) { return decimal::shortest(a, l, f); }),
                text([&](char* a, char* l) { return std::to_chars(a, l, f); }));
    }
    // Precisions up to 1074 reach the last digit a subnormal double can have in fixed notation.
    for (const int p : {0, 1, 4, 17, 30, 800, 1074}) {
      ASSERT_EQ(text([&](char* a, char* l) { return decimal::fixed(a, l, v, p); }),
                text([&](char* a, char* l) {
                  return std::to_chars(a, l, v, std::chars_format::fixed, p);
                }))
          << p;
    }
    for (const int p : {0, 3, 16, 40}) {
      ASSERT_EQ(text([&](char* a, char* l) { return decimal::scientific(a, l, v, p); }),
                text([&](char* a, char* l) {
                  return std::to_chars(a, l, v, std::chars_format::scientific, p);
                }))
          << p;
    }
    // The shortest text reads back to the value.
    const std::string shortest = text([&](char* a, char* l) { return std::to_chars(a, l, v); });
    double back = 0;
    ASSERT_EQ(decimal::parse(shortest.data(), shortest.data() + shortest.size(), back).ec,
              std::errc());
    // Comparing bit patterns also tells -0.0 from 0.0, which == would treat as equal.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(v));
  }
}

// Covers overflow, underflow, the spellings of infinity and NaN, partial texts such as "1." and
// "1e", and non-numbers; the error code and the end pointer must match for each.
TEST(Decimal, ParsesAsTheStandardLibrary) {
  const char* const texts[] = {
      "1",      "-1.5", "0.1",          "1e308",        "1e309", "-1e400",     "1e-400", "4.9e-324",
      "2e-324", "inf",  "-Infinity",    "nan",          "NaN",   "1.",         ".5",     "1e",
      "x",      "-",    "3.4028235e38", "3.4028236e38", "1e-46", "0e999999999"};
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    const char* last = t + std::char_traits<char>::length(t);
    // Both targets start at 7, so a parse that leaves its target untouched still compares equal.
    double ours = 7, theirs = 7;
    const auto a = decimal::parse(t, last, ours);
    const auto b = std::from_chars(t, last, theirs);
    EXPECT_EQ(a.ec, b.ec);
    EXPECT_EQ(a.ptr, b.ptr);
    // NaN never equals itself, so values are compared only when the standard result is not NaN.
    if (!std::isnan(theirs)) {
      EXPECT_EQ(ours, theirs);
    }
    float our_float = 7, their_float = 7;
    const auto c = decimal::parse(t, last, our_float);
    const auto d = std::from_chars(t, last, their_float);
    EXPECT_EQ(c.ec, d.ec);
    EXPECT_EQ(c.ptr, d.ptr);
    if (!std::isnan(their_float)) {
      EXPECT_EQ(our_float, their_float);
    }
  }
}
