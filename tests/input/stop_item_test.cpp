// What a stop of the readers concerns: the item of the parameter line, or
// the part of the previously collected data, that a front end marks.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "input/read_design.h"
#include "input/stop.h"

namespace {

using Kind = StopItem::Kind;

const std::string kLine = "8 1 .8 .5 .3 .5 1 200 1000 400 .1 .7 .2 0 0\n";

struct Case {
  std::string input;
  Kind kind;
  std::int32_t index;
};

const Case kCases[] = {
    {"8 1 x .5 .3 .5 1 200 1000 400 .1 .7 .2 0 0\n", Kind::LineItem, 3},
    {"8 1 .8 .5 .3 .5 1 200 1000 400 .1 .7 .2 0 1x\n", Kind::LineItem, 15},
    {"8 1 .8 .5 .3 .5 1 200 1000 400 .1 .7 .2\n", Kind::LineItem, 14},   // the first missing
    {"8 1 .8,,.3 .5 1 200 1000 400 .1 .7 .2 0 0\n", Kind::LineItem, 4},  // an empty value
    {"8 1 .8 /\n", Kind::LineItem, 4},
    {"37 1 .8 .5 .3 .5 1 200 1000 400 .1 .7 .2 0 0\n", Kind::LineItem, 1},
    {"8 1 .8 .5 .3 .5 1 200 1000 400 .1 .7 .2 0 " + std::string(100, '0') + "\n", Kind::LineItem,
     15},  // cut at column 128
    {kLine + "x\n", Kind::CollectedPeriods, 0},
    {kLine + "37\n", Kind::CollectedPeriods, 0},
    {kLine + "3\n12 x\n", Kind::AdultRow, 1},
    {kLine + "3\n12 5\n0*15\n", Kind::AdultRow, 2},
    {kLine + "3\n12 5\n15\n30 x 40\n", Kind::AdultReleases, 0},
    {kLine + "3\n12 5\n15\n30 36 40\n4 2\nx\n", Kind::YoungRow, 2},
    {kLine + "3\n12 5\n15\n30 36 40\n4 2\n4\n15 15\n", Kind::YoungReleases, 0},
    {kLine + "3\n12 5\n15\n30 36 40\n4 2\n4\n15 -x 15\n", Kind::YoungReleases, 0},
    {kLine + "0\n\n", Kind::YoungReleases, 0},
};

}  // namespace

TEST(StopItem, EachReaderStopNamesItsItem) {
  for (const Case& c : kCases) {
    std::istringstream in(c.input);
    try {
      readDesign(in);
      ADD_FAILURE() << "no stop: " << c.input;
    } catch (const Stop& stop) {
      EXPECT_EQ(stop.status, kExitBadInput) << c.input;
      EXPECT_EQ(stop.item.kind, c.kind) << c.input << stop.message;
      EXPECT_EQ(stop.item.index, c.index) << c.input << stop.message;
    }
  }
}
