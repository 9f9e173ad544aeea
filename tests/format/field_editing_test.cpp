/*
 * Pins down the field editors byte for byte: fixed-point F fields singly and in runs, integers,
 * text, and free-format integers and reals. Each edit writes into a room of the field's width plus
 * kFieldSlack, filled with 'x', and must return exactly the field's end. The fixed cases show how
 * a fraction drops its leading zero only when the width lacks room, how negatives that round to
 * zero keep their sign, and how stored doubles round ties to even. They also show that too-wide
 * text becomes asterisks and that non-finite values are spelled to fit the width.
 */
#include "format/field_editing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "fixed_field.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct FixedCase {
  double value;
  std::uint32_t width;
  std::uint32_t decimals;
  std::string_view field;
};

// The field that `edit` writes at the start of a room of the field's width
// and the slack beyond it; the edit must return the field's end.
template <class Edit>
std::string edited(std::uint32_t width, Edit edit) {
  // Only the first width characters are compared, so whatever the edit leaves in the slack goes
  // unchecked.
  std::vector<char> room(width + kFieldSlack, 'x');
  EXPECT_EQ(edit(room.data()), room.data() + width);
  return std::string(room.data(), width);
}

std::string fixed(double value, std::uint32_t width, std::uint32_t decimals) {
  return edited(width, [&](char* field) { return editOneFixed(field, value, width, decimals); });
}

void expectFixed(std::initializer_list<FixedCase> cases) {
  for (const FixedCase& c : cases) {
    // The trace names the case in F notation, e.g. 0.1234 in F6.4.
    SCOPED_TRACE(testing::Message() << c.value << " in F" << c.width << '.' << c.decimals);
    EXPECT_EQ(fixed(c.value, c.width, c.decimals), c.field);
  }
}

// For example, 0.1234 with its zero needs 6 columns, so F5.4 drops the zero. -0.1234 in F6.4 drops
// it to make room for the sign. 1e25 prints the double's exact value, 10000000000000000905969664.
TEST(EditFixed, LeadingZeroSignAndWidth) {
  expectFixed({
      {0.1234, 6, 4, "0.1234"},
      {-0.1234, 6, 4, "-.1234"},
      {0.1234, 7, 4, " 0.1234"},
      {0.1234, 5, 4, ".1234"},
      {-0.5, 6, 4, "-.5000"},
      {0.3, 5, 0, "   0."},
      {0.3, 6, 3, " 0.300"},
      {100.0, 9, 0, "     100."},
      {9999.4, 5, 0, "9999."},
      {-999.0, 5, 0, "-999."},
      {0.0, 6, 4, "0.0000"},
      {0.99996, 6, 4, "1.0000"},
      {31.5, 7, 1, "   31.5"},
      {50.0, 11, 2, "      50.00"},
      {0.8, 13, 4, "       0.8000"},
      {4503599627370495.0, 20, 0, "   4503599627370495."},
      {1e17, 20, 0, " 100000000000000000."},
      {1e25, 30, 2, " 10000000000000000905969664.00"},
  });
}

// -0.00004 at four decimals rounds to zero yet still shows its minus sign, and -0.0 keeps its sign
// too.
TEST(EditFixed, NegativeValuesRoundingToZeroKeepTheirSign) {
  expectFixed({
      {-0.00004, 6, 4, "-.0000"},
      {-0.4, 5, 0, "  -0."},
      {-0.0, 5, 0, "  -0."},
      {-0.0, 6, 4, "-.0000"},
      {-0.0, 7, 4, "-0.0000"},
  });
}

// Rounding works on the exact binary value. 2.675 and 0.15 are stored just below their halves and
// so round down. Exact halves such as 0.5, 2.5 and 12.5 go to the even digit, and the next double
// above 0.5 rounds up.
TEST(EditFixed, RoundsTheHeldValueTiesToEven) {
  expectFixed({
      {0.5, 5, 0, "   0."},
      {std::nextafter(0.5, 1.0), 5, 0, "   1."},
      {std::nextafter(9999.5, 0.0), 5, 0, "9999."},
      {1.5, 5, 0, "   2."},
      {2.5, 5, 0, "   2."},
      {11.5, 5, 0, "  12."},
      {12.5, 5, 0, "  12."},
      {13.5, 5, 0, "  14."},
      {-2.5, 5, 0, "  -2."},
      {4503599627370495.5, 20, 0, "   4503599627370496."},
      {0.125, 5, 2, " 0.12"},
      {0.375, 5, 2, " 0.38"},
      {2.675, 5, 2, " 2.67"},  // held just below the half
      {0.15, 4, 1, " 0.1"},    // held just below the half
      {99999.95, 7, 1, "99999.9"},
  });
}

// A field turns to asterisks when its rounded text does not fit. For example, 9.99995 at four
// decimals becomes 10.0000, which is seven characters for a width of six. A width of 0 gives an
// empty field.
TEST(EditFixed, TooWideGivesAsterisks) {
  expectFixed({
      {10.0, 6, 4, "******"},
      {9.0e29, 6, 4, "******"},
      {9.99995, 6, 4, "******"},  // rounds up to 10.0000
      {-10.0, 7, 4, "*******"},
      {9999.5, 5, 0, "*****"},
      {9.5, 2, 0, "**"},
      {10000.0, 5, 0, "*****"},
      {-9999.0, 5, 0, "*****"},
      {100000.0, 7, 1, "*******"},
      {1e8, 13, 4, "*************"},
      {1e300, 13, 4, "*************"},
      {1e300, 40, 4, "****************************************"},
      {0.5, 3, 4, "***"},
      {0.0, 0, 0, ""},  // no column at all
      {7.0, 0, 2, ""},
  });
  // Fields of any width follow the same rules, beyond the 1074 decimals a
  // double can have too; a text longer than the field never overruns it.
  EXPECT_EQ(fixed(0.5, 700, 650), std::string(48, ' ') + "0.5" + std::string(649, '0'));
  // -0.5 with 1500 decimals takes 4 + 1499 = 1503 characters, leaving 497 blanks in 2000.
  // Likewise, 0.5 with 650 decimals takes 652 characters, leaving 48 blanks in 700.
  EXPECT_EQ(fixed(-0.5, 2000, 1500), std::string(497, ' ') + "-0.5" + std::string(1499, '0'));
  // Four billion decimals cannot fit in ten columns, and the field still comes out as ten
  // asterisks.
  EXPECT_EQ(fixed(-1.0, 10, 4000000000u), "**********");
}

// Non-finite values are right-aligned. Infinity is written in full from 8 columns, or 9 with the
// sign, and as Inf below that. NaN drops its sign, and a width too narrow for NaN gives asterisks.
TEST(EditFixed, NotFiniteValuesByWidth) {
  expectFixed({
      {kNaN, 6, 4, "   NaN"},
      {-kNaN, 5, 0, "  NaN"},
      {kInf, 6, 4, "   Inf"},
      {-kInf, 6, 4, "  -Inf"},
      {kInf, 7, 4, "    Inf"},
      {kInf, 8, 4, "Infinity"},
      {-kInf, 8, 4, "    -Inf"},
      {-kInf, 9, 4, "-Infinity"},
      {-kInf, 13, 4, "    -Infinity"},
      {kNaN, 2, 0, "**"},
  });
}

// Fields chain: each edit returns where the next one starts, and nothing before the first field is
// changed.
TEST(EditFixed, LeavesWhatStandsBeforeTheField) {
  std::string record = "ab" + std::string(5 + 6 + kFieldSlack, 'x');
  char* at = editOneFixed(record.data() + 2, 1.0, 5, 0);
  at = editOneFixed(at, 9.0e29, 6, 4);
  EXPECT_EQ(std::string(record.data(), at), "ab   1.******");
}

// editFixed writes the fields back to back. A FieldFormat's third argument adds that many leading
// blanks to each field (none when left out), so FieldFormat(6, 2, 2) makes eight-character fields.
// Too-wide values such as 9999.5 in the F5.0 runs become asterisks abutting their neighbours.
TEST(EditFixed, RunsOfFieldsAfterLeadBlanks) {
  const struct {
    const char* name;
    FieldFormat format;
    std::vector<double> values;
    std::string_view fields;
  } cases[] = {
      {"no values", FieldFormat(5, 0, 1), {}, ""},
      {"zeros in pairs and alone",
       FieldFormat(5, 0, 1),
       {0.0, 0.0, 0.0, 3.0, 0.0, 0.25, 7.0, 0.0},
       "    0.    0.    0.    3.    0.    0.    7.    0."},
      {"two zero fields wider than one store",
       FieldFormat(8, 0, 1),
       {0.0, 0.0, 12.0, 0.0},
       "       0.       0.      12.       0."},
      {"signs, halves and values too wide in a narrow whole format",
       FieldFormat(5, 0),
       {-0.0, 0.5, std::nextafter(0.5, 1.0), -0.4, -3.0, 9999.4, 9999.5, 1e300, kNaN, 2.5},
       "  -0.   0.   1.  -0.  -3.9999.**********  NaN   2."},
      {"decimals",
       FieldFormat(6, 2, 2),
       {0.0, -0.004, 1.005, 999.99, 1000.0, 12.5},
       "    0.00   -0.00    1.00  999.99  ******   12.50"},
      {"more decimals than the scaled whole number holds",
       FieldFormat(25, 20, 1),
       {0.0, 0.5, -1.25},
       "    0.00000000000000000000    0.50000000000000000000   -1.25000000000000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The room is the expected text plus the slack, so a run that writes longer than expected
    // lands in the slack.
    std::vector<char> room(c.fields.size() + kFieldSlack, 'x');
    const char* end = editFixed(room.data(), c.values, c.format);
    EXPECT_EQ(std::string_view(room.data(), static_cast<std::size_t>(end - room.data())), c.fields);
  }
}

// Integers are right-aligned, and a value needing more columns than the width, sign included,
// becomes asterisks. The most negative int32 fills exactly 11 columns.
TEST(EditInteger, RightAlignedOrAsterisks) {
  const struct {
    std::int32_t value;
    std::uint32_t width;
    std::string_view field;
  } cases[] = {
      {0, 1, "0"},       {6, 8, "       6"},
      {2, 2, " 2"},      {99, 2, "99"},
      {100, 2, "**"},    {-5, 3, " -5"},
      {-10, 2, "**"},    {std::numeric_limits<std::int32_t>::min(), 11, "-2147483648"},
      {1234, 4, "1234"}, {std::numeric_limits<std::int32_t>::max(), 10, "2147483647"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(edited(c.width, [&](char* field) { return editInteger(field, c.value, c.width); }),
              c.field);
  }
}

// Text longer than the width keeps its first characters; shorter text is padded on the left, with
// its own blanks kept.
TEST(EditText, TruncatedOrRightAligned) {
  const struct {
    std::string_view value;
    std::uint32_t width;
    std::string_view field;
  } cases[] = {
      {" ______", 7, " ______"}, {"abc", 5, "  abc"}, {"abcdef", 3, "abc"},
      {"ab ", 4, " ab "},        {"", 3, "   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(edited(c.width, [&](char* field) { return editText(field, c.value, c.width); }),
              c.field);
  }
}

TEST(EditFree, IntegerInElevenColumns) {
  // A free-format integer always takes 11 columns, the length of the most negative int32.
  EXPECT_EQ(edited(11, [](char* field) { return editFreeInteger(field, 3); }), "          3");
  EXPECT_EQ(edited(11,
                   [](char* field) {
                     return editFreeInteger(field, std::numeric_limits<std::int32_t>::min());
                   }),
            "-2147483648");
}

// Free-format reals take 25 columns with 17 significant digits. Zero and magnitudes from 0.1 up to
// below 1e17 are written in fixed notation padded with trailing blanks. Other magnitudes use E
// notation with a signed three-digit exponent, and non-finite values are right-aligned.
TEST(EditFree, RealInTwentyFiveColumns) {
  const struct {
    double value;
    std::string_view field;
  } cases[] = {
      {0.3, " 0.29999999999999999     "},
      {0.0, "  0.0000000000000000     "},
      {-0.0, " -0.0000000000000000     "},
      {1.0, "  1.0000000000000000     "},
      {12.0, "  12.000000000000000     "},
      {123.456, "  123.45600000000000     "},
      {-0.3, "-0.29999999999999999     "},
      {0.1, " 0.10000000000000001     "},
      {1e17 - 16, "  99999999999999984.     "},
      {0.09999999999999999, "  9.9999999999999992E-002"},
      {0.05, "  5.0000000000000003E-002"},
      {-5e-5, " -5.0000000000000002E-005"},
      {1e17, "  1.0000000000000000E+017"},
      {1e300, "  1.0000000000000001E+300"},
      {-1.7976931348623157e308, " -1.7976931348623157E+308"},
      {5e-324, "  4.9406564584124654E-324"},
      {kNaN, "                      NaN"},
      {kInf, "                 Infinity"},
      {-kInf, "                -Infinity"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(edited(25, [&](char* field) { return editFreeReal(field, c.value); }), c.field);
  }
}

}  // namespace
