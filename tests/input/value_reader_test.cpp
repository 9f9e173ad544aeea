/*
 * Tests list-directed reading. A CharSource yields bytes plus the kLineEnd and kEnd marks, and
 * readValues fills a span of ReadItem, each pointing at an int32, float or double. readValues
 * reports how the read ended (Complete, Slash or EndOfInput) and how many items it reached, and
 * marks each item filled or not. The cases cover separators, empty values, r*v repeats, the slash,
 * skipping the rest of the last line, number syntax and rounding, and the exact Stop message for a
 * bad value. The fixture reads record after record from one stream, the way the program reads its
 * collected data.
 */
#include "input/value_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "input/stop.h"

namespace {

// Any item that still holds -99 afterward was left unchanged by the read.
constexpr double kUnset = -99.0;  // start value of every double item
constexpr float kUnsetFloat = -99.0F;
constexpr std::int32_t kUnsetInt = -99;

// Reads `values.size()` doubles from `source`, each starting at kUnset.
ReadEnd readDoubles(CharSource& source, std::vector<double>& values,
                    std::vector<bool>* filled = nullptr) {
  std::vector<ReadItem> items;
  for (double& value : values) {
    value = kUnset;
    items.push_back({&value});
  }
  const ReadEnd end = readValues(source, items, "the test record").end;
  // The filled flags are copied in item order, so filled[k] belongs to values[k].
  if (filled != nullptr) {
    filled->clear();
    for (const ReadItem& item : items) filled->push_back(item.filled);
  }
  return end;
}

template <typename T>
T readOne(std::string_view text, T start) {
  T value = start;
  ReadItem item{&value};
  // Passing false means the text is taken whole and is not cut at a column limit.
  TextSource source(text, false);
  // The check is Complete and filled because the single value must be read and stored.
  EXPECT_EQ(readValues(source, std::span(&item, 1), "the test record").end, ReadEnd::Complete)
      << text;
  EXPECT_TRUE(item.filled) << text;
  return value;
}

// The message of the Stop that reading `text` into `count` integers throws.
std::string badValueMessage(CharSource& source, std::size_t count) {
  std::vector<std::int32_t> values(count, kUnsetInt);
  std::vector<ReadItem> items;
  for (std::int32_t& value : values) items.push_back({&value});
  try {
    readValues(source, items, "the test record");
  } catch (const Stop& stop) {
    // A bad value must carry the bad-input exit status.
    EXPECT_EQ(stop.status, kExitBadInput);
    return stop.message;
  }
  // The string "no stop" makes a read that wrongly succeeds show up as a readable mismatch.
  return "no stop";
}

std::string badValueMessage(std::string_view text, std::size_t count) {
  std::istringstream in{std::string(text)};
  StreamSource source(in);
  return badValueMessage(source, count);
}

// Both "\r\n" and "\n" become kLineEnd, while a lone '\r', including one at the very end, stays a
// byte. Bytes come out as 0 to 255, so 0xFF is 255, not -1. After the input runs out, kEnd
// repeats.
TEST(StreamSource, GivesBytesAndLineEnds) {
  using namespace std::string_view_literals;
  std::istringstream in(std::string("a\r\nb\rc\n\0\xff\n\r"sv));
  StreamSource source(in);
  const std::vector<int> expected = {'a',
                                     CharSource::kLineEnd,
                                     'b',
                                     '\r',
                                     'c',
                                     CharSource::kLineEnd,
                                     0,
                                     255,
                                     CharSource::kLineEnd,
                                     '\r',
                                     CharSource::kEnd,
                                     CharSource::kEnd};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(source.next(), expected[i]) << i;
}

// Unlike StreamSource, TextSource returns '\n' as a plain byte and reports the cut flag exactly as
// it was given.
TEST(TextSource, GivesTheTextThenEnd) {
  TextSource source("a\n\xff", true);
  EXPECT_EQ(source.next(), 'a');
  EXPECT_EQ(source.next(), '\n');
  EXPECT_EQ(source.next(), 255);
  EXPECT_EQ(source.next(), CharSource::kEnd);
  EXPECT_EQ(source.next(), CharSource::kEnd);
  EXPECT_TRUE(source.cutAtEnd());
}

struct ListCase {
  std::string_view input;
  std::vector<std::optional<double>> values;  // nullopt: left unchanged
  ReadEnd end;
};

// Four doubles read from the start of the input.
TEST(ReadValues, SeparatorsEmptyValuesRepeatsAndSlash) {
  constexpr auto no = std::nullopt;
  const ListCase cases[] = {
      {"1 2 3 4", {1, 2, 3, 4}, ReadEnd::Complete},
      {"1,2,3,4", {1, 2, 3, 4}, ReadEnd::Complete},
      {"  1 , 2 ,3,  4", {1, 2, 3, 4}, ReadEnd::Complete},
      {"\t1\t2\t\t3 \t4", {1, 2, 3, 4}, ReadEnd::Complete},
      {"1 2\n\n3\n  4", {1, 2, 3, 4}, ReadEnd::Complete},
      {"1\n,2,3,4", {1, 2, 3, 4}, ReadEnd::Complete},
      {"1 2 3 4 5 6", {1, 2, 3, 4}, ReadEnd::Complete},
      {",2,3,4", {no, 2, 3, 4}, ReadEnd::Complete},
      {" ,2,3,4", {no, 2, 3, 4}, ReadEnd::Complete},
      {"1,,3,4", {1, no, 3, 4}, ReadEnd::Complete},
      {"1, ,3,4", {1, no, 3, 4}, ReadEnd::Complete},
      {"1,\n,3,4", {1, no, 3, 4}, ReadEnd::Complete},
      {"1,2,3,,", {1, 2, 3, no}, ReadEnd::Complete},
      {",,,,", {no, no, no, no}, ReadEnd::Complete},
      {"2*0.5 3 4", {0.5, 0.5, 3, 4}, ReadEnd::Complete},
      {"4*7", {7, 7, 7, 7}, ReadEnd::Complete},
      {"1 9*2", {1, 2, 2, 2}, ReadEnd::Complete},
      {"3* 4", {no, no, no, 4}, ReadEnd::Complete},
      {"1 2*,4", {1, no, no, 4}, ReadEnd::Complete},
      {"1 2/ 3 4", {1, 2, no, no}, ReadEnd::Slash},
      {"1 2/3", {1, 2, no, no}, ReadEnd::Slash},
      {"1,2,/", {1, 2, no, no}, ReadEnd::Slash},
      {"1 2*/", {1, no, no, no}, ReadEnd::Slash},
      {"/", {no, no, no, no}, ReadEnd::Slash},
      {"1 2 3 4/", {1, 2, 3, 4}, ReadEnd::Complete},
      {"1 2", {1, 2, no, no}, ReadEnd::EndOfInput},
      {"1,,", {1, no, no, no}, ReadEnd::EndOfInput},
      {"", {no, no, no, no}, ReadEnd::EndOfInput},
      {"\n\n", {no, no, no, no}, ReadEnd::EndOfInput},
  };
  for (const ListCase& c : cases) {
    std::istringstream in{std::string(c.input)};
    // Each case gets a fresh stream, so no input carries over between cases.
    StreamSource source(in);
    std::vector<double> values(4);
    std::vector<bool> filled;
    EXPECT_EQ(readDoubles(source, values, &filled), c.end) << c.input;
    for (std::size_t k = 0; k < values.size(); ++k) {
      EXPECT_EQ(values[k], c.values[k].value_or(kUnset)) << c.input << " item " << k + 1;
      EXPECT_EQ(filled[k], c.values[k].has_value()) << c.input << " item " << k + 1;
    }
  }
}

// Reads in sequence from one stream, as the records of collected data are.
class ReadSequence : public testing::Test {
 protected:
  void start(std::string text) {
    // Calling str replaces the stream's contents, so source_ is rebuilt right after to read from
    // the start.
    in_.str(std::move(text));
    source_.emplace(in_);
  }
  // A read of `count` doubles; its values, kUnset where left unchanged.
  std::vector<double> read(std::size_t count, ReadEnd expected = ReadEnd::Complete) {
    std::vector<double> values(count);
    EXPECT_EQ(readDoubles(*source_, values), expected);
    return values;
  }

  std::istringstream in_;
  std::optional<StreamSource> source_;
};

using Values = std::vector<double>;

// The first read takes 1 2 and skips "junk". The next takes 3 and skips ",4,". The read of 9,,
// ends with an empty value, and x is skipped without being parsed, so it is not an error. The
// slash read takes 11, leaves two items unset and skips "x". Reading 12, the last line, succeeds
// before end of input.
TEST_F(ReadSequence, RestOfTheLastLineIsSkipped) {
  start("1 2 junk\n3,4,\n5\n6 7 8\n9,,x\n10\n11/x\n12");
  EXPECT_EQ(read(2), (Values{1, 2}));
  EXPECT_EQ(read(1), (Values{3}));
  EXPECT_EQ(read(1), (Values{5}));  // the token ended at the line end: nothing skipped
  EXPECT_EQ(read(2), (Values{6, 7}));
  EXPECT_EQ(read(2), (Values{9, kUnset}));
  EXPECT_EQ(read(1), (Values{10}));
  EXPECT_EQ(read(3, ReadEnd::Slash), (Values{11, kUnset, kUnset}));
  EXPECT_EQ(read(1), (Values{12}));
  EXPECT_EQ(read(1, ReadEnd::EndOfInput), (Values{kUnset}));
}

// The first read spans three lines and an empty one, and 5 is skipped as the rest of its line.
TEST_F(ReadSequence, ValuesGoOnAcrossLines) {
  start("1\n\n2 3\n4 5\n6");
  EXPECT_EQ(read(4), (Values{1, 2, 3, 4}));
  EXPECT_EQ(read(1), (Values{6}));
}

TEST_F(ReadSequence, EndOfInputKeepsTheValuesRead) {
  start("5\n6\n");
  EXPECT_EQ(read(3, ReadEnd::EndOfInput), (Values{5, 6, kUnset}));
}

// A read with no items still consumes exactly one line, even an empty one. Only with no line left
// does it report EndOfInput.
TEST_F(ReadSequence, ReadWithoutItemsTakesOneWholeLine) {
  start("1 2 3\n\n7\nlast");
  EXPECT_EQ(read(0), Values{});
  EXPECT_EQ(read(0), Values{});  // the empty line
  EXPECT_EQ(read(1), (Values{7}));
  EXPECT_EQ(read(0), Values{});  // the last line, without its line feed
  EXPECT_EQ(read(0, ReadEnd::EndOfInput), Values{});
}

// The first read skips the 2, and the second crosses the empty CRLF line to reach 4.
TEST_F(ReadSequence, CarriageReturnLineFeedEndsALine) {
  start("1 2\r\n3\r\n\r\n4\r\n");
  EXPECT_EQ(read(1), (Values{1}));
  EXPECT_EQ(read(2), (Values{3, 4}));
  EXPECT_EQ(read(0, ReadEnd::EndOfInput), Values{});
}

TEST_F(ReadSequence, LastLineWithoutLineFeed) {
  start("1\n2.5");
  EXPECT_EQ(read(1), (Values{1}));
  EXPECT_EQ(read(1), (Values{2.5}));
  EXPECT_EQ(read(1, ReadEnd::EndOfInput), (Values{kUnset}));
}

// The token is 10^-(10^7+1) scaled by 10^(10^7+1), which is exactly 1. It must be read whole, with
// the huge exponent set against the ten million zeros, and the 2 on the same line must still
// follow.
TEST_F(ReadSequence, ReadsALongTokenWhole) {
  const std::size_t zeros = 10'000'000;
  start("0." + std::string(zeros, '0') + "1e10000001 2\n3");
  EXPECT_EQ(read(2), (Values{1, 2}));
  EXPECT_EQ(read(1), (Values{3}));
}

// The one repeat "3*1" is converted separately for each item's type: int 1, float 1, and double 1.
TEST(ReadValues, MixedItemTypesTakeTheirOwnCopyOfARepeat) {
  std::int32_t count = kUnsetInt;
  float size = kUnsetFloat;
  double rate = kUnset;
  ReadItem items[] = {{&count}, {&size}, {&rate}};
  TextSource source("3*1", false);
  EXPECT_EQ(readValues(source, items, "the test record").end, ReadEnd::Complete);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(size, 1.0F);
  EXPECT_EQ(rate, 1.0);
}

// What the diagnostic of a bad value says after the quoted value.
constexpr std::string_view kNotWhole =
    " is not a whole number; it takes digits with an optional sign, without point or exponent";
constexpr std::string_view kOutOfRange =
    " is out of range; it takes whole numbers from -2147483648 to 2147483647";
constexpr std::string_view kNotRepeat =
    " is not a repeat; a repeat r*v needs a whole number r of 1 or more, as in 3*0.5";

struct IntegerCase {
  std::string_view text;
  std::optional<std::int32_t> value;  // nullopt: a bad value
  std::string_view why = {};          // for a bad value
};

// Integers accept a sign and leading zeros across the full int32 range. A point, an exponent
// letter (E, e or D), a sign inside the number, hex, or Inf makes "not a whole number". A repeat
// count of 0 makes "not a repeat".
TEST(ReadValues, Integers) {
  constexpr auto bad = std::nullopt;
  const IntegerCase cases[] = {
      {"0", 0},
      {"+7", 7},
      {"-7", -7},
      {"007", 7},
      {"2147483647", 2147483647},
      {"+2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"2147483648", bad, kOutOfRange},
      {"-2147483649", bad, kOutOfRange},
      {"99999999999999999999", bad, kOutOfRange},
      {"10.0", bad, kNotWhole},
      {"10.", bad, kNotWhole},
      {"1E1", bad, kNotWhole},
      {"1e1", bad, kNotWhole},
      {"1D1", bad, kNotWhole},
      {"1+1", bad, kNotWhole},
      {"+", bad, kNotWhole},
      {"-", bad, kNotWhole},
      {"+-1", bad, kNotWhole},
      {"--1", bad, kNotWhole},
      {"1a", bad, kNotWhole},
      {"0x10", bad, kNotWhole},
      {"Inf", bad, kNotWhole},
      {"0*3", bad, kNotRepeat},
  };
  for (const IntegerCase& c : cases) {
    if (c.value) {
      EXPECT_EQ(readOne<std::int32_t>(c.text, kUnsetInt), *c.value) << c.text;
    } else {
      EXPECT_EQ(badValueMessage(c.text, 1), "bad value for item 1 of the test record: \"" +
                                                std::string(c.text) + "\"" + std::string(c.why));
    }
  }
}

struct NumberCase {
  std::string_view text;
  double value;
};

// Exponents may use E, e, D or d, or just a sign, as in "1.5+3", which is 1500. Infinity is
// spelled case-insensitively. Overflow gives infinity, and an exponent far below range gives 0, as
// does 0 with a huge exponent. The last case must come out exactly 1.
TEST(ReadValues, Doubles) {
  const double inf = std::numeric_limits<double>::infinity();
  const NumberCase cases[] = {
      {"1.5", 1.5},
      {"+2", 2},
      {"-.5", -0.5},
      {"5.", 5},
      {"0.1", 0.1},
      {"1E2", 100},
      {"1e2", 100},
      {"1D2", 100},
      {"1d2", 100},
      {"1.5E+3", 1500},
      {"1.5e-3", 0.0015},
      {"-1.5D-3", -0.0015},
      {"1.5+3", 1500},
      {"1.5-3", 0.0015},
      {"0.00125e3", 1.25},
      {"12500e-4", 1.25},
      {"Inf", inf},
      {"-infinity", -inf},
      {"+INFINITY", inf},
      {"iNf", inf},
      {"1e-320", 1e-320},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"1e400", inf},
      {"-1e400", -inf},
      {"1e99999999999999999999999", inf},
      {"1e-99999999999999999999999", 0},
      {"0e99999999999999999999999", 0},
      {"0.0000000000000000000000000000000000000000001e43", 1},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(readOne<double>(c.text, kUnset), c.value) << c.text;
  }
  // NaN is accepted with either sign and in any case.
  EXPECT_TRUE(std::isnan(readOne<double>("NaN", kUnset)));
  EXPECT_TRUE(std::isnan(readOne<double>("-nan", kUnset)));
  EXPECT_TRUE(std::isnan(readOne<double>("+NAN", kUnset)));
}

// A zero keeps its sign, and so does a value that underflows to zero, such as -1e-400.
TEST(ReadValues, ZerosKeepTheirSign) {
  const std::string_view positive[] = {"0", "+0.0", "1e-400", "1e-99999999999999999999"};
  const std::string_view negative[] = {"-0", "-0.000", "-1e-400", "-1e-99999999999999999999"};
  for (std::string_view text : positive) {
    const double value = readOne<double>(text, kUnset);
    EXPECT_TRUE(value == 0 && !std::signbit(value)) << text;
  }
  for (std::string_view text : negative) {
    const double value = readOne<double>(text, kUnset);
    EXPECT_TRUE(value == 0 && std::signbit(value)) << text;
  }
}

TEST(ReadValues, FloatsAreRoundedOnceToSinglePrecision) {
  EXPECT_EQ(readOne<float>("0.1", kUnsetFloat), 0.1F);
  EXPECT_EQ(readOne<float>("100", kUnsetFloat), 100.0F);
  // Just above the midpoint of 1 and the next float; through a double it
  // would land on the midpoint and round to 1.
  const std::string_view above_midpoint = "1.00000005960464477539062500001";
  // This checks that the double path really rounds to 1, so the float check below tells the two
  // paths apart.
  ASSERT_EQ(static_cast<float>(readOne<double>(above_midpoint, kUnset)), 1.0F);
  EXPECT_EQ(readOne<float>(above_midpoint, kUnsetFloat), std::nextafter(1.0F, 2.0F));

  const float inf = std::numeric_limits<float>::infinity();
  // Float overflow gives infinity of the same sign, 1e-45 gives the smallest denormal, and 1e-50
  // underflows to a zero that keeps its sign.
  EXPECT_EQ(readOne<float>("1e39", kUnsetFloat), inf);
  EXPECT_EQ(readOne<float>("-1e39", kUnsetFloat), -inf);
  EXPECT_EQ(readOne<float>("3.4028235e38", kUnsetFloat), std::numeric_limits<float>::max());
  EXPECT_EQ(readOne<float>("1e-45", kUnsetFloat), std::numeric_limits<float>::denorm_min());
  const float tiny = readOne<float>("1e-50", kUnsetFloat);
  EXPECT_TRUE(tiny == 0 && !std::signbit(tiny));
  const float negative_tiny = readOne<float>("-1e-50", kUnsetFloat);
  EXPECT_TRUE(negative_tiny == 0 && std::signbit(negative_tiny));
}

TEST(ReadValues, BadNumbers) {
  // Every entry must throw, including a partial or suffixed infinity, NaN with a payload, a hex
  // float, a repeat count that is zero, signed or not whole, a bad value after a valid repeat, and
  // a lone '\r', which in a TextSource is not a separator.
  const std::string_view cases[] = {".",       "-",      "+.",    "1..2",   "1.2.3", "e5",   "1e",
                                    "1e+",     "1E2.5",  "1+",    "1.5+-3", "1e5e5", "abc",  "inf5",
                                    "infinit", "nan(1)", "0x1p3", "1.5*2",  "*5",    "-2*5", "0*5",
                                    "00*5",    "2*1..2", "\r",    "1\r"};
  for (std::string_view text : cases) {
    double value = kUnset;
    ReadItem item{&value};
    TextSource source(text, false);
    EXPECT_THROW(readValues(source, std::span(&item, 1), "the test record"), Stop) << text;
  }
}

struct MessageCase {
  std::string_view input;
  std::string message;
};

// Three integers; the diagnostic names the item, quotes its text safely and
// says what the item takes.
TEST(ReadValues, BadValueNamesItsItem) {
  using namespace std::string_view_literals;
  const std::string item1 = "bad value for item 1 of the test record: ";
  const std::string item2 = "bad value for item 2 of the test record: ";
  const std::string item3 = "bad value for item 3 of the test record: ";
  const std::string not_whole(kNotWhole);
  // Item numbers count every copy of a repeat, so after 2*1 fills items 1 and 2, 3*1.5 is item 3.
  // Quoted text is cut to 20 characters followed by "...". Quotes and backslashes get a backslash,
  // and bytes such as 0x00, 0x01 and 0xFF appear as \xNN in upper-case hex.
  const MessageCase cases[] = {
      {"x", item1 + "\"x\"" + not_whole},
      {"1 2 3.5", item3 + "\"3.5\"" + not_whole},
      {"1,,x", item3 + "\"x\"" + not_whole},
      {"1\n\n2e0", item2 + "\"2e0\"" + not_whole},
      {"1 0*4", item2 + "\"0*4\"" + std::string(kNotRepeat)},
      {"1 x*4", item2 + "\"x*4\"" + std::string(kNotRepeat)},
      {"2*1 3*1.5", item3 + "\"3*1.5\"" + not_whole},
      {"123456789012345678901234",
       item1 + "\"12345678901234567890...\"" + std::string(kOutOfRange)},
      {"a\"b\\c\x01\xff", item1 + "\"a\\\"b\\\\c\\x01\\xFF\"" + not_whole},
      {"\0"sv, item1 + "\"\\x00\"" + not_whole},
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(badValueMessage(c.input, 3), c.message) << c.input;
  }
}

// An item with a name says what that item takes.
TEST(ReadValues, BadValueOfANamedItemSaysWhatItTakes) {
  std::int32_t count = kUnsetInt;
  double rate = kUnset;
  // The name replaces the generic wording in the message.
  ReadItem items[] = {{&count, false, "NPER"}, {&rate, false, "FI"}};
  const std::string prefix = "bad value for item ";
  const MessageCase cases[] = {
      {"6.0 .8",
       prefix + "1 of the test record: \"6.0\" is not a whole number; NPER takes digits with an "
                "optional sign, without point or exponent"},
      {"6 .8x",
       prefix + "2 of the test record: \".8x\" is not a number; FI takes a number such as 0.8, 40 "
                "or 1.5E3"},
  };
  for (const MessageCase& c : cases) {
    TextSource source(c.input, false);
    try {
      readValues(source, items, "the test record");
      ADD_FAILURE() << c.input << ": no stop";
    } catch (const Stop& stop) {
      EXPECT_EQ(stop.message, c.message);
    }
  }
  // With the cut flag set, ".85" reaches column 5, the end of the text, so it may continue past
  // the limit and is rejected.
  TextSource cut("6 .85", true);
  try {
    readValues(cut, items, "the test record");
    ADD_FAILURE() << "no stop";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.message, prefix +
                                "2 of the test record: \".85\" cut at column 5; only the "
                                "first 5 characters of the line count: FI must end within "
                                "them");
  }
}

// The number of items a read reached: given a value or an empty value.
TEST(ReadValues, ReportsTheItemsReached) {
  struct Case {
    std::string_view input;
    ReadEnd end;
    std::size_t reached;
  };
  // Reached counts items that got a value or an empty value. "1 2*" reaches 3 because the empty
  // repeat covers items 2 and 3, while "1 2 3 4 5" stops at 4.
  const Case cases[] = {
      {"1 2 3 4", ReadEnd::Complete, 4}, {"1 2 3 4 5", ReadEnd::Complete, 4},
      {"1 2 3", ReadEnd::EndOfInput, 3}, {"1,,", ReadEnd::EndOfInput, 2},
      {"1 2*", ReadEnd::EndOfInput, 3},  {"1 2/", ReadEnd::Slash, 2},
      {"", ReadEnd::EndOfInput, 0},      {"/", ReadEnd::Slash, 0},
  };
  for (const Case& c : cases) {
    double values[4];
    ReadItem items[] = {{&values[0]}, {&values[1]}, {&values[2]}, {&values[3]}};
    TextSource source(c.input, false);
    const ReadResult result = readValues(source, items, "the test record");
    EXPECT_EQ(result.end, c.end) << c.input;
    EXPECT_EQ(result.reached, c.reached) << c.input;
  }
}

// A value that the column limit cut off is bad; a complete one is not.
TEST(ReadValues, ValueCutAtTheEndOfTheText) {
  TextSource cut("1 2 345", true);
  // In cut text, the value touching the end is bad, and the message names the item where its token
  // starts: "2*3" begins at item 2.
  EXPECT_EQ(badValueMessage(cut, 3),
            "bad value for item 3 of the test record: \"345\" cut at column 7; only the first 7 "
            "characters of the line count: the value must end within them");
  TextSource cut_repeat("1 2*3", true);
  EXPECT_EQ(badValueMessage(cut_repeat, 3),
            "bad value for item 2 of the test record: \"2*3\" cut at column 5; only the first 5 "
            "characters of the line count: the value must end within them");

  std::int32_t values[3] = {kUnsetInt, kUnsetInt, kUnsetInt};
  ReadItem items[] = {{&values[0]}, {&values[1]}, {&values[2]}};
  TextSource whole("1 2 345", false);
  EXPECT_EQ(readValues(whole, items, "the test record").end, ReadEnd::Complete);
  EXPECT_EQ(values[2], 345);
  // A trailing blank shows that the last value ended within the limit.
  TextSource ends_in_blank("1 2 6 ", true);
  EXPECT_EQ(readValues(ends_in_blank, items, "the test record").end, ReadEnd::Complete);
  EXPECT_EQ(values[2], 6);
  // Here 89 is cut but lies past the last item, so it is never read.
  TextSource cut_after_the_last_item("1 2 7 89", true);
  EXPECT_EQ(readValues(cut_after_the_last_item, items, "the test record").end, ReadEnd::Complete);
  EXPECT_EQ(values[2], 7);
}

}  // namespace
