/*
 * Checks FormatTemplate::parse on Fortran-style format texts: the items it builds, the links
 * between group brackets, where reversion starts, and which texts it refuses with
 * std::invalid_argument. describe renders an item list in a compact notation, so each case
 * compares as one string.
 */
#include "format/format_template.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using Op = FormatTemplate::Op;

// The parsed items in a compact notation: literals in brackets, groups as
// r( ... ), descriptors with their repeat count when it is above 1.
std::string describe(const FormatTemplate& format, std::size_t from = 0) {
  std::string text;
  for (std::size_t i = from; i < format.items().size(); ++i) {
    const FormatTemplate::Item& item = format.items()[i];
    if (!text.empty()) text += ' ';
    // The repeat count shows only above 1, so I4 and 1I4 read alike; skips and groups always show
    // their count.
    const std::string repeat = item.count > 1 ? std::to_string(item.count) : "";
    const std::string width = std::to_string(item.field.width);
    const std::string lead =
        item.field.lead != 0 ? "<" + std::to_string(item.field.lead) + "X>" : "";
    switch (item.op) {
      case Op::Literal:
        text += '[' + std::string(format.literal(item)) + ']';
        break;
      case Op::Skip:
        // A skip's count is its number of blanks.
        text += std::to_string(item.count) + 'X';
        break;
      case Op::Separator:
        text += '/';
        break;
      case Op::Integer:
        text += repeat + 'I' + width + lead;
        break;
      case Op::Fixed:
        text += repeat + 'F' + width + '.' + std::to_string(item.field.decimals) + lead;
        break;
      case Op::Text:
        text += repeat + 'A' + width + lead;
        break;
      case Op::GroupBegin:
        text += std::to_string(item.count) + '(';
        break;
      case Op::GroupEnd:
        text += ')';
        break;
    }
  }
  return text;
}

// Every GroupBegin and its GroupEnd point at each other.
void expectPartnersLinked(const FormatTemplate& format) {
  const auto& items = format.items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].op != Op::GroupBegin) continue;
    // partner holds the index of the matching GroupEnd, and that GroupEnd's partner must lead back
    // to i.
    const std::uint32_t end = items[i].partner;
    ASSERT_LT(end, items.size());
    EXPECT_EQ(items[end].op, Op::GroupEnd);
    EXPECT_EQ(items[end].partner, i);
  }
}

struct ParseCase {
  std::string_view source;
  std::string_view items;
};

TEST(FormatTemplateParse, BuildsTheItemList) {
  const ParseCase cases[] = {
      {"(I4)", "I4"},
      {"(/20F5.0)", "/ 20F5.0"},
      {"(20f5.0,i4,a7,8x,15F7.1)", "20F5.0 I4 A7 8X 15F7.1"},
      {"(  I4 ,  'a b'  ,  2X  )", "I4 [a b] 2X"},
      {"('N'' (YOUNG)','''','')", "[N' (YOUNG)] ['] []"},
      {"(' (,) ')", "[ (,) ]"},
      // Counted literals take their characters before anything else is looked at.
      {"(7X,9H CV(PHI'),F7.4)", "7X [ CV(PHI')] F7.4"},
      {"('PHI',1H',' (YOUNG')", "[PHI] ['] [ (YOUNG]"},
      {"(3H),(,I2)", "[),(] I2"},
      {"(2h'',4H  ab)", "[''] [  ab]"},
      {"(12H DATA M(i,j))", "[ DATA M(i,j)]"},
      // Commas may be left out on either side of "/", and may be written there.
      {"(F11.2  /11X,I2/'x'/,I3)", "F11.2 / 11X I2 / [x] / I3"},
      {"('A'//'B'/)", "[A] / / [B] /"},
      {"(/)", "/"},
      // A repeated group of one descriptor after at most one skip is that
      // descriptor repeated, each field after the skip's blanks.
      {"(15(3X,i4))", "15I4<3X>"},
      {"((A2),2(F5.1))", "A2 2F5.1"},
      {"(2(I1,'-'),3(2I2),2(1X,2X,I2),2(1X,I1,1X))",
       "2( I1 [-] ) 3( 2I2 ) 2( 1X 2X I2 ) 2( 1X I1 1X )"},
      {"(/1X,F6.3,' (x) ',F7.4,2X,(15(1X,F6.4)))", "/ 1X F6.3 [ (x) ] F7.4 2X 1( 15F6.4<1X> )"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.source);
    const FormatTemplate format = FormatTemplate::parse(c.source);
    EXPECT_EQ(describe(format), c.items);
    expectPartnersLinked(format);
  }
}

// Reversion starts at the last group of the outermost level, counting a group folded into a
// repeated descriptor. Parentheses inside literals do not count, and a format without groups
// reverts to its first item.
TEST(FormatTemplateParse, ReversionStartsAtTheLastOuterGroup) {
  // The items from the reversion point on.
  const ParseCase cases[] = {
      {"(20F5.0)", "20F5.0"},
      {"('(I4)',I4)", "[(I4)] I4"},
      {"(3H(I),I4)", "[(I)] I4"},
      {"((I2),'x')", "I2 [x]"},
      {"(I1,(I2),3(I3),'x')", "3I3 [x]"},
      {"((I2),((I3),I4))", "1( I3 I4 )"},
      {"('+ ( ',(19A7))", "1( 19A7 )"},
      {"(/1X,F6.3,' (x) ',F7.4,2X,(15(1X,F6.4)))", "1( 15F6.4<1X> )"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.source);
    const FormatTemplate format = FormatTemplate::parse(c.source);
    EXPECT_EQ(describe(format, format.reversionStart()), c.items);
  }
}

// Rejected texts include missing or extra outer parentheses, trailing text, empty groups, stray or
// doubled commas, and descriptors without a comma between them. Also rejected are unterminated or
// short literals, zero counts, missing widths or decimals, counts on a literal or slash, and a
// blank inside a descriptor. So are a width of 40000 and parentheses nested ten deep.
TEST(FormatTemplateParse, RejectsTextOutsideTheSyntax) {
  const std::string_view cases[] = {
      "",
      "I4",
      "(I4",
      "(I4))",
      "(I4) x",
      "()",
      "(I4,(  ))",
      "(,I4)",
      "(I4,)",
      "(I4,,I4)",
      "(I4 I4)",
      "('abc)",
      "(5H abc)",
      "(X)",
      "(0X)",
      "(0I4)",
      "(0(I4))",
      "(I)",
      "(I0)",
      "(F5)",
      "(F5.)",
      "(I4.2)",
      "(Q4)",
      "(3'a')",
      "(2/)",
      "(H)",
      "(2 X)",
      "(I40000)",
      "((((((((((I4))))))))))",
  };
  for (const std::string_view source : cases) {
    SCOPED_TRACE(source);
    EXPECT_THROW(FormatTemplate::parse(source), std::invalid_argument);
  }
}

}  // namespace
