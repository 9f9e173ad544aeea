/*
 * Tests RecordWriter by rendering values into an ostringstream and comparing the whole text, with
 * each record ending in a line feed. The render helper parses a FormatTemplate, writes one
 * statement, and requires flush to succeed before it reads the stream. The table cases cover
 * separators, skips, literals, groups, reversion, and the point where running out of values ends a
 * statement. Free writes via writeFree are checked field by field. The buffer tests show that
 * output reaches the stream only after the buffer passes 64 KiB or on flush, that destruction does
 * not flush, and that a failed flush is remembered so later records are discarded.
 */
#include "format/record_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Values = std::vector<OutputValue>;

// The doubles 1, 2, ..., count.
Values counting(int count) {
  Values values;
  // Counting starts at 1, so counting(0) is an empty list and counting(7) holds 1.0 through 7.0.
  for (int i = 1; i <= count; ++i) values.push_back(static_cast<double>(i));
  return values;
}

// The integers 1, 2, ..., count.
Values integers(int count) {
  Values values;
  for (std::int32_t i = 1; i <= count; ++i) values.push_back(i);
  return values;
}

// Count copies of one value, used with kPiece to fill A2 fields.
Values copies(int count, OutputValue value) {
  return Values(static_cast<std::size_t>(count), value);
}

std::string repeat(std::string_view text, int count) {
  std::string out;
  // A count of 0 gives an empty string.
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

std::string rightAligned(const std::string& text, std::size_t width) {
  // Pads on the left up to width, so text must be no longer than width; for example,
  // rightAligned("12", 5) is "   12".
  return std::string(width - text.size(), ' ') + text;
}

// The F5.0 fields of from, from + 1, ..., to.
std::string wholeNumbers(int from, int to) {
  std::string out;
  // For example, wholeNumbers(1, 3) is "   1.   2.   3.": each value takes five columns, keeping
  // its point and no decimals, which is what F5.0 prints.
  for (int i = from; i <= to; ++i) out += rightAligned(std::to_string(i) + ".", 5);
  return out;
}

// Each line followed by a line feed.
std::string lines(std::initializer_list<std::string> records) {
  std::string out;
  for (const std::string& record : records) out += record + '\n';
  return out;
}

std::string render(std::string_view format, const Values& values) {
  // A fresh writer per call makes each render exactly one statement.
  std::ostringstream out;
  RecordWriter writer(out);
  writer.write(FormatTemplate::parse(format), values);
  // Output is buffered, so the stream may be empty until this flush; a failed flush fails the test
  // before the text is checked.
  EXPECT_TRUE(writer.flush());
  return out.str();
}

// Exactly two characters, so it fills an A2 field with no padding.
const OutputValue kPiece = std::string_view(" _");

struct StatementCase {
  const char* name;
  std::string_view format;
  Values values;
  std::string records;
};

void expectStatements(const std::vector<StatementCase>& cases) {
  for (const StatementCase& c : cases) {
    // A failing comparison then reports the case name.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(render(c.format, c.values), c.records);
  }
}

// "(3F5.0)" with seven values gives 1-3, then reverts to a new record for 4-6, then prints 7 and
// stops at the next F with no value. With no values it still writes one empty record. In
// "(/3F5.0)" the leading slash runs again on each reversion, giving an empty record before each
// group of three, but no reversion starts once the values end exactly at the template's end. In
// "('AB  ',(3A2))", reversion goes to the inner group, so the seven pieces give 3, 3 and 1. The
// skips 2x and 3X, written in lower and upper case, are dropped when no value follows them.
TEST(RecordWriterStatement, WorkedCases) {
  expectStatements({
      {"no values", "(3F5.0)", {}, "\n"},
      {"seven values", "(3F5.0)", counting(7),
       lines({wholeNumbers(1, 3), wholeNumbers(4, 6), wholeNumbers(7, 7)})},
      {"leading separator runs again", "(/3F5.0)", counting(6),
       lines({"", wholeNumbers(1, 3), "", wholeNumbers(4, 6)})},
      {"values end with the template", "(/3F5.0)", counting(3), lines({"", wholeNumbers(1, 3)})},
      {"trailing separator", "(3X,'TEXT'/)", {}, lines({"   TEXT", ""})},
      {"texts in the last group", "('AB  ',(3A2))", copies(7, kPiece),
       lines({"AB  " + repeat(" _", 3), repeat(" _", 3), " _"})},
      {"no texts", "('AB  ',(3A2))", {}, lines({"AB  "})},
      {"skips before a missing value are dropped",
       "('LABEL ',2x,3X,(4f5.1))",
       {},
       lines({"LABEL "})},
  });
}

// A count-H literal such as 7H takes the next seven characters as they stand, so its quote,
// parentheses and comma are text. Skips are not written before a separator, before a missing
// value, or at the end. Consecutive skips add up: 2X,3X gives five blanks before the 1, and 1X,1X
// gives two blanks before the x. A repeat such as 3I2 stops at its first missing value, and the
// literal after it is not written.
TEST(RecordWriterStatement, SeparatorsSkipsAndStops) {
  expectStatements({
      {"no value descriptors", "(/7H A'(,)B)", {}, lines({"", " A'(,)B"})},
      {"two separators in a row", "('A'//'B')", {}, lines({"A", "", "B"})},
      {"skip before a separator", "('A',3X/2X,'B')", {}, lines({"A", "  B"})},
      {"skip before a missing value", "(I4,5X,I4)", integers(1), lines({"   1"})},
      {"literal keeps its trailing blanks", "('A  ',2X)", {}, lines({"A  "})},
      {"first descriptor without a value", "('A'/'B',I4,'C'/'D')", {}, lines({"A", "B"})},
      {"skips add up", "(2X,3X,I1,1X,1X,'x')", integers(1), lines({"     1  x"})},
      {"repeated descriptor stops midway", "(3I2,'x')", integers(2), lines({" 1 2"})},
  });
}

// In "(2(I1,'-'),I1)" with five values, the first record is 1-2-3. Reversion then counts the group
// afresh from 2 and writes 4-5-; the trailing I1 has no value, so the statement ends. In
// "('A'/'B',2X,3(1X,I2))", the reverted records carry no B and no 2X, only the group's own 1X,I2
// fields. With no group, reversion restarts the whole template. A value of the wrong kind fills
// its whole field width with asterisks (4, 6 and 3 here). A pass through the template that uses no
// value ends the statement, so "(I2,('y'))" writes y once after the values are used up, and
// "('x')" leaves its value unused.
TEST(RecordWriterStatement, GroupsAndReversion) {
  expectStatements({
      {"group repeats in a row", "(2(I1,'-'),'|')", integers(2), lines({"1-2-|"})},
      {"reversion counts the group afresh and stops after its literal", "(2(I1,'-'),I1)",
       integers(5), lines({"1-2-3", "4-5-"})},
      {"reversion starts the last group at column 1", "('A'/'B',2X,3(1X,I2))", integers(8),
       lines({"A", "B    1  2  3", "  4  5  6", "  7  8"})},
      {"no values for the last group", "('A'/'B',2X,3(1X,I2))", {}, lines({"A", "B"})},
      {"reversion without a group starts over", "('x',I1)", integers(3), lines({"x1", "x2", "x3"})},
      {"wrong kinds give asterisks",
       "(I4,F6.2,A3)",
       {1.5, std::string_view("x"), 7},
       lines({"****"
              "******"
              "***"})},
      {"a pass without values ends the statement", "(I2,('y'))", integers(2), lines({" 1y", "y"})},
      {"a template without descriptors ends with values left", "('x')", integers(1), lines({"x"})},
  });
}

// Each writeFree call makes one record that begins with a blank. Texts are joined with no
// separator, and a text after a number gets one blank before it, as in " N          -7 x". Doubles
// in fixed form show 17 significant digits, so 0.3 prints as 0.29999999999999999. Both 0.05 and
// 1e17 switch to E form with a signed three-digit exponent. NaN is right-aligned in the double
// field.
TEST(RecordWriterFree, OneRecordPerStatement) {
  const struct {
    const char* name;
    Values values;
    std::string_view record;
  } cases[] = {
      {"no values", {}, ""},
      {"one text", {std::string_view("HELP")}, " HELP"},
      {"texts are joined", {std::string_view("AB"), std::string_view("CD ")}, " ABCD "},
      {"integer then doubles",
       {3, 12.0, 5.0},
       "           3   12.000000000000000        5.0000000000000000     "},
      {"text between numbers",
       {std::string_view("N"), -7, std::string_view("x")},
       " N          -7 x"},
      {"AVG P= 0.3", {std::string_view("AVG P="), 0.3}, " AVG P=  0.29999999999999999     "},
      {"AVG P= 0.0", {std::string_view("AVG P="), 0.0}, " AVG P=   0.0000000000000000     "},
      {"AVG P= 1.0", {std::string_view("AVG P="), 1.0}, " AVG P=   1.0000000000000000     "},
      {"AVG P= 123.456",
       {std::string_view("AVG P="), 123.456},
       " AVG P=   123.45600000000000     "},
      {"AVG P= -0.3", {std::string_view("AVG P="), -0.3}, " AVG P= -0.29999999999999999     "},
      {"AVG P= 0.05", {std::string_view("AVG P="), 0.05}, " AVG P=   5.0000000000000003E-002"},
      {"AVG P= 1E17", {std::string_view("AVG P="), 1e17}, " AVG P=   1.0000000000000000E+017"},
      {"AVG P= NaN",
       {std::string_view("AVG P="), std::numeric_limits<double>::quiet_NaN()},
       " AVG P=                       NaN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    RecordWriter writer(out);
    writer.writeFree(c.values);
    EXPECT_TRUE(writer.flush());
    // Every free record ends in a line feed, even the empty one written for no values.
    EXPECT_EQ(out.str(), std::string(c.record) + '\n');
  }
}

// Each "(I8)" record is 9 bytes. Record 7282 takes the total from 65529 to 65538, past 64 KiB,
// which is 65536, so that statement is the first whose output reaches the stream, and it arrives
// all at once.
TEST(RecordWriterBuffer, DrainsAfterTheStatementThatPassesSixtyFourKiB) {
  std::ostringstream out;
  RecordWriter writer(out);
  const FormatTemplate line = FormatTemplate::parse("(I8)");
  std::string expected;
  std::int32_t statements = 0;
  // The cap of 100000 statements only bounds the loop in case nothing ever reaches the stream.
  while (out.str().empty() && statements < 100000) {
    ++statements;
    writer.write(line, Values{statements});
    expected += rightAligned(std::to_string(statements), 8) + '\n';
  }
  // This is the size before the last record, which must still fit within 64 KiB.
  EXPECT_LE(expected.size() - 9, 64u * 1024u);
  EXPECT_GT(expected.size(), 64u * 1024u);
  EXPECT_EQ(out.str(), expected);

  // After the drain, a new record stays buffered until the explicit flush.
  writer.writeFree(Values{std::string_view("end")});
  EXPECT_EQ(out.str(), expected);
  EXPECT_TRUE(writer.flush());
  EXPECT_EQ(out.str(), expected + " end\n");
}

// The writer goes out of scope without a flush, and its buffered record never reaches the stream,
// so every caller must flush.
TEST(RecordWriterBuffer, DestructorLeavesFlushingToTheCaller) {
  std::ostringstream out;
  {
    RecordWriter writer(out);
    writer.writeFree(Values{std::string_view("x")});
  }
  EXPECT_EQ(out.str(), "");
}

// Takes nothing: every write fails.
class RefusingSink : public std::streambuf {
 protected:
  // Returning eof from overflow and 0 from xsputn makes every character write fail, so the ostream
  // sets its error state.
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(RecordWriterBuffer, FailureIsKeptAndLaterRecordsAreDiscarded) {
  RefusingSink refusing;
  std::ostream out(&refusing);
  RecordWriter writer(out);
  // With nothing buffered, flush succeeds even on the refusing sink.
  EXPECT_TRUE(writer.flush());
  writer.writeFree(Values{std::string_view("lost")});
  // The record cannot be written, so flush reports false and failed() stays true.
  EXPECT_FALSE(writer.flush());
  EXPECT_TRUE(writer.failed());

  std::stringbuf working;
  out.rdbuf(&working);  // also clears the stream state
  // The stream now works, but the writer keeps its own failure, so this record is discarded too
  // and the working buffer stays empty.
  writer.writeFree(Values{std::string_view("also lost")});
  EXPECT_FALSE(writer.flush());
  EXPECT_EQ(working.str(), "");
}

}  // namespace
