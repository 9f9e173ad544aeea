// belrovin-plan --compare: the designs of a file or of --vary, answered as
// --target answers each alone, ranked by cost at each N, and the cheapest.
#include "plan/compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "input/read_design.h"
#include "plan_run.h"
#include "xml_checker.h"

namespace {

// The rates that every --cost run here uses, keyed by the names that parseCostRates accepts; the
// same list goes to the compared run and to each design run alone, so their costs can be set side
// by side.
const std::string kCost = "fixed=5000,capture_period=2000,resight_period=800,mark=12,sighting=1.5";
// A parameter line of fifteen items, in the order NPER NBET FI PS PRPNY FY PRPPC N1 N2 NINC P1 P2
// PINC MEAN PRT; N1 N2 NINC = 200 600 200 gives the three population sizes 200, 400 and 600 that
// the tests below count rows by.
const std::string kLine = "10 1 .9 .6 0 .5 1 200 600 200 .1 .9 .1 0 0";

// Splits with getline, so a trailing separator adds no empty last part ("a\n" gives one part) but
// two separators in a row give an empty part between them; an empty text gives no parts.
std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, at);) parts.push_back(part);
  return parts;
}

// A CSV table: its header's columns, and each row's cells by column name.
struct Table {
  std::vector<std::string> columns;
  std::vector<std::map<std::string, std::string>> rows;
};

// The first line names the columns; each later line becomes a row keyed by those names, and cells
// past the last column are dropped, so a short row lacks keys and at() on them throws. Empty text
// gives a table with no columns.
Table tableOf(const std::string& text) {
  Table table;
  const std::vector<std::string> lines = split(text, '\n');
  if (lines.empty()) return table;
  table.columns = split(lines[0], ',');
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> cells = split(lines[i], ',');
    auto& row = table.rows.emplace_back();
    for (std::size_t c = 0; c < cells.size() && c < table.columns.size(); ++c) {
      row[table.columns[c]] = cells[c];
    }
  }
  return table;
}

// `line` with item `item` (0-based) replaced by `value`.
std::string withItem(const std::string& line, std::size_t item, const std::string& value) {
  // item must be below the count of space-separated items, since indexing is unchecked; the items
  // are joined back with single spaces.
  std::vector<std::string> items = split(line, ' ');
  items[item] = value;
  std::string text;
  for (const std::string& i : items) text += (text.empty() ? "" : " ") + i;
  return text;
}

// Stands for an unknown cost or CV in the standings given to rankAnswers.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// The cheapest design of each N is the one found by answering every design
// alone with --target and --cost and taking the cheapest that reaches the
// targets; each row's answer is that design's own; the rows of each N go
// by cost.
TEST(PlanCompare, CheapestIsTheOneABruteForceEnumerationFinds) {
  // The same targets and rates for the compared run and for each design run alone, so that each
  // compared row can be checked against that design's own answer.
  const std::vector<std::string> target = {"--target", "N=0.1,PHI=0.06", "--cost", kCost};
  // The values of each --vary below, in the same order, so the loops rebuild the compared designs
  // one by one.
  const std::vector<std::string> nbet = {"1", "2"}, ps = {".3", ".7"}, nper = {"6", "9"};
  std::vector<std::string> arguments = target;
  for (const std::string a :
       {"--compare", "--vary", "NBET=1,2", "--vary", "PS=.3,.7", "--vary", "NPER=6,9"}) {
    arguments.push_back(a);
  }
  // One base line and three --vary lists of two values each give 2 * 2 * 2 = 8 designs.
  const Outcome compared = runPlanWith(arguments, kLine + "\n");
  ASSERT_EQ(compared.status, 0) << compared.err;
  const Table table = tableOf(compared.out);
  // The varied items follow the design column in the order of the parameter line (NPER, NBET, PS),
  // not the order the --vary options were given in.
  ASSERT_EQ(table.columns[1], "design");
  EXPECT_EQ(std::vector<std::string>(table.columns.begin() + 2, table.columns.begin() + 5),
            (std::vector<std::string>{"NPER", "NBET", "PS"}));
  // 8 designs at each of the 3 population sizes of kLine.
  ASSERT_EQ(table.rows.size(), 8u * 3u);

  // Each design alone, in the order of the combinations: NBET slowest.
  std::map<std::string, std::string> cheapest;                       // N -> design
  std::map<std::pair<std::string, std::string>, std::string> alone;  // (N, design) -> row
  std::map<std::string, double> least;
  int design = 0;
  // NBET outermost and NPER innermost, as the first --vary varies slowest, so design numbers 1 to
  // 8 here match those of the compared table.
  for (const std::string& b : nbet) {
    for (const std::string& s : ps) {
      for (const std::string& n : nper) {
        ++design;
        // Items 1, 3 and 0 of the line are NBET, PS and NPER.
        const std::string line = withItem(withItem(withItem(kLine, 1, b), 3, s), 0, n);
        const Outcome one = runPlanWith(target, line + "\n");
        ASSERT_EQ(one.status, 0) << one.err;
        for (const std::string& row : split(one.out, '\n')) {
          // Skips the header, the only line that begins with "N,".
          if (row.rfind("N,", 0) == 0) continue;
          const std::vector<std::string> cells = split(row, ',');
          const std::string N = cells[0];
          // Keeps the row from its first comma on, so it starts with "," just as the answer built
          // from the compared row does.
          alone[{N, std::to_string(design)}] = row.substr(N.size());
          const double cost = std::stod(cells.back());
          // Only rows that meet the targets (fourth cell TRUE) can be cheapest; the strict
          // comparison keeps the earliest design when costs tie.
          if (cells[3] == "TRUE" && (!least.count(N) || cost < least[N])) {
            least[N] = cost;
            cheapest[N] = std::to_string(design);
          }
        }
      }
    }
  }
  // Each of N = 200, 400 and 600 has at least one design that meets the targets, so each has a
  // cheapest design to check against.
  ASSERT_EQ(cheapest.size(), 3u);  // the fixture has an answer at every N

  std::map<std::string, double> last_cost;
  for (const std::string& row : split(compared.out, '\n')) {
    if (row.rfind("N,", 0) == 0) continue;
    const std::vector<std::string> cells = split(row, ',');
    const std::string N = cells[0], d = cells[1];
    // The cells from P to cost are those of the design alone.
    std::string answer;
    // Cells 0 to 4 are N, design and the three varied items; the last two are cheapest and
    // dominated, so the loop stops two short of the end.
    for (std::size_t c = 5; c + 2 < cells.size(); ++c) answer += "," + cells[c];
    EXPECT_EQ(answer, (alone[{N, d}])) << row;
    // The cheapest flag must be TRUE exactly for the design that the enumeration found at this N.
    EXPECT_EQ(cells[cells.size() - 2] == "TRUE", cheapest[N] == d) << row;
    // Cost is the third cell from the end, just before cheapest and dominated; within one N, each
    // row's cost must be at least the previous row's.
    const double cost = std::stod(cells[cells.size() - 3]);
    // Costs are kept per N, so the first row of a new N is not compared with the rows of another
    // N.
    if (last_cost.count(N)) {
      EXPECT_LE(last_cost[N], cost) << row;
    }
    last_cost[N] = cost;
  }
  // By N first.
  EXPECT_TRUE(std::is_sorted(
      table.rows.begin(), table.rows.end(),
      [](const auto& a, const auto& b) { return std::stof(a.at("N")) < std::stof(b.at("N")); }));
}

// Cheapest and dominated of the answers at one N.
TEST(PlanCompare, CheapestAndDominatedOnAFixture) {
  // One set of answers at a single N, with the cheapest and dominated flag expected for each
  // design in order.
  struct Case {
    const char* what;
    std::vector<Standing> standings;
    bool cvs_named;
    std::vector<Flag> cheapest, dominated;
  };
  // Short names for the three flag values, so the cases read as rows.
  const Flag T = Flag::True, F = Flag::False, NA = Flag::NA;
  // Each standing reads as {meets the targets, cost, CV}; for example, {true, 110, 0.11} against
  // {true, 100, 0.10} costs more and has the worse CV, so only the second design is dominated.
  const Case cases[] = {
      {"cheaper but worse CV: neither dominates",
       {{true, 100, 0.10}, {true, 90, 0.12}},
       true,
       {F, T},
       {F, F}},
      {"dearer and worse: dominated", {{true, 100, 0.10}, {true, 110, 0.11}}, true, {T, F}, {F, T}},
      {"equal cost, better CV dominates",
       {{true, 100, 0.10}, {true, 100, 0.11}},
       true,
       {T, T},
       {F, T}},
      {"equal in both: ties, neither dominated",
       {{true, 100, 0.10}, {true, 100, 0.10}},
       true,
       {T, T},
       {F, F}},
      {"cheaper but missing the targets: not cheapest, and no one dominates it",
       {{false, 50, 0.05}, {true, 100, 0.10}},
       true,
       {F, T},
       {F, F}},
      {"none meets the targets: no cheapest",
       {{false, 50, 0.20}, {false, 60, 0.30}},
       true,
       {F, F},
       {F, F}},
      {"unknown cost or CV: NA, never cheapest",
       {{true, kNaN, 0.10}, {true, 100, kNaN}, {true, 120, 0.2}},
       true,
       {F, T, F},
       {NA, NA, F}},
      {"an infinite cost is never cheapest, and is dominated",
       {{true, std::numeric_limits<double>::infinity(), 0.10}, {true, 100, 0.10}},
       true,
       {F, T},
       {T, F}},
      {"without named CVs costs alone count",
       {{true, 100, kNaN}, {true, 110, kNaN}, {true, 100, kNaN}},
       false,
       {T, F, T},
       {F, T, F}},
  };
  for (const Case& c : cases) {
    // One ranking per standing, in the order the standings were given, which is what the
    // index-by-index checks below rely on.
    const std::vector<Ranking> rankings = rankAnswers(c.standings, c.cvs_named);
    ASSERT_EQ(rankings.size(), c.standings.size()) << c.what;
    for (std::size_t i = 0; i < rankings.size(); ++i) {
      EXPECT_EQ(rankings[i].cheapest, c.cheapest[i]) << c.what << ", design " << i + 1;
      EXPECT_EQ(rankings[i].dominated, c.dominated[i]) << c.what << ", design " << i + 1;
    }
  }
}

// Two lines alike: equal costs, both cheapest in the order of the lines,
// neither dominated; the dearer one after them.
TEST(PlanCompare, TiesKeepTheOrderOfTheDesigns) {
  // Design 1 differs from kLine only in PS, set to .4, which the test expects to cost more.
  const std::string dearer = withItem(kLine, 3, ".4");
  // The dearer line first, then two identical lines, so designs 2 and 3 tie in everything.
  const Outcome r = runPlanWith({"--compare", "--target", "N=0.1", "--cost", kCost},
                                dearer + "\n" + kLine + "\n" + kLine + "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Table table = tableOf(r.out);
  // 3 designs at each of 3 population sizes.
  ASSERT_EQ(table.rows.size(), 9u);
  EXPECT_EQ(table.columns[2], "PS");  // the item that differs
  for (std::size_t n = 0; n < 3; ++n) {
    const auto& rows = table.rows;
    // At each N the tied designs 2 and 3 come first, in line order, and the dearer design 1 comes
    // last.
    EXPECT_EQ(
        rows[3 * n].at("design") + rows[3 * n + 1].at("design") + rows[3 * n + 2].at("design"),
        "231");
    EXPECT_EQ(rows[3 * n].at("cost"), rows[3 * n + 1].at("cost"));
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(rows[3 * n + i].at("cheapest"), "TRUE");
      EXPECT_EQ(rows[3 * n + i].at("dominated"), "FALSE");
    }
    EXPECT_EQ(rows[3 * n + 2].at("cheapest"), "FALSE");
  }
}

// Each misuse must exit with status 2, write nothing to standard output, and write "belrovin-plan:
// ", the problem, and then the usage text, which is the help up to its first blank line, newline
// included.
TEST(PlanCompare, UsageErrors) {
  const std::string help = runPlanWith({"--help"}, "").out;
  const std::string usage = help.substr(0, help.find("\n\n") + 1);
  struct Case {
    std::vector<std::string> arguments;
    std::string problem;
  };
  const std::vector<std::string> both = {"--compare", "--target", "N=0.1", "--cost", kCost};
  // Appends to arguments that are valid on their own, so only the added options can cause the
  // error.
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = both;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  // The last case varies 11 * 10 * 10 = 1100 designs, above the limit of 1000.
  const Case cases[] = {
      {{"--compare", "--target", "N=0.1"},
       "--compare finds the cheapest design that meets the targets: give --target LIST and "
       "--cost LIST"},
      {{"--compare", "--cost", kCost}, "give --target LIST and --cost LIST"},
      {{"--target", "N=0.1", "--cost", kCost, "--vary", "NBET=1,2"},
       "--vary makes the designs of --compare: give --compare"},
      {with({"--vary", "N1=100,200"}),
       "--vary N1: the designs are compared at the same N, those of N1, N2 and NINC of the line"},
      {with({"--vary", "NINC=100"}), "--vary NINC: the designs are compared at the same N"},
      {with({"--vary", "P2=.5,.9"}),
       "--vary P2: the target scan takes the place of P1, P2 and PINC, which change no answer"},
      {with({"--vary", "PRT=0,1"}), "--vary PRT: PRT changes belrovin's report alone"},
      {with({"--vary", "Q=1,2"}),
       "--vary 'Q=1,2': write an item of the parameter line and its values, as NBET=1,2 (the "
       "items: NPER NBET FI PS PRPNY FY PRPPC MEAN)"},
      {with({"--vary", "NBET"}), "--vary 'NBET': write an item"},
      {with({"--vary", "nbet=1"}), "--vary 'nbet=1': write an item"},
      {with({"--vary", "NBET=1", "--vary", "NBET=2"}),
       "--vary NBET given twice: give its values in one list"},
      {with({"--vary", "NBET=1,,3"}),
       "--vary NBET=1,,3: value 2 is empty: give one value between commas"},
      {with({"--vary", "NBET="}), "--vary NBET=: value 1 is empty"},
      {with({"--vary", "NBET=1,"}), "--vary NBET=1,: value 2 is empty"},
      {with({"--vary", "NBET=1 2"}), "--vary NBET=1 2: value 1, '1 2', is not one value"},
      {with({"--vary", "FI=3*.5"}), "value 1, '3*.5', is not one value"},
      {with({"--vary", "FI=.5/"}), "value 1, '.5/', is not one value"},
      {with({"--vary", "FI=.1,.2,.3,.4,.5,.6,.7,.8,.9,.95,.99", "--vary",
             "PS=.1,.2,.3,.4,.5,.6,.7,.8,.9,.95", "--vary", "NBET=1,2,3,4,5,6,7,8,9,10"}),
       "--vary makes more than 1000 designs, the most compared at a time"},
  };
  for (const Case& c : cases) {
    const Outcome r = runPlanWith(c.arguments, kLine + "\n");
    EXPECT_EQ(r.status, 2) << c.problem;
    EXPECT_EQ(r.out, "") << c.problem;
    EXPECT_EQ(r.err.rfind("belrovin-plan: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
    EXPECT_EQ(r.err.substr(r.err.find('\n') + 1), usage) << r.err;
  }
  // 1000 designs are not too many.
  const Outcome most = runPlanWith(
      with({"--vary", "FI=.1,.2,.3,.4,.5,.6,.7,.8,.9,.95", "--vary",
            "PS=.1,.2,.3,.4,.5,.6,.7,.8,.9,.95", "--vary", "NBET=1,2,3,4,5,6,7,8,9,10"}),
      "10 1 .9 .6 0 .5 1 200 200 200 .1 .9 .1 0 0\n");
  EXPECT_EQ(most.status, 0) << most.err;
}

// Designs that cannot be compared: bad input naming the design or line,
// before any row.
TEST(PlanCompare, DesignsThatCannotBeComparedAreRefusedByName) {
  struct Case {
    std::vector<std::string> more;
    std::string input, problem;
  };
  const std::string one_age = kLine + "\n";
  // Each case names the design by its line number when it comes from the file, or by its --vary
  // label when it comes from --vary.
  const Case cases[] = {
      {{},
       kLine + "\n3\n12 5\n15\n30 36 40\n",
       "line 2 holds one value, as previously collected data begin: the designs to compare are "
       "parameter lines alone"},
      {{},
       kLine + "\n# the second design\n",
       "line 2 does not begin with a digit: every line is the parameter line of a design to "
       "compare"},
      {{},
       kLine + "\n" + withItem(kLine, 2, "x") + "\n",
       "line 2: bad value for item 3 of the parameter line: \"x\" is not a number"},
      {{},
       kLine + "\n\n" + withItem(kLine, 9, "100") + "\n",
       "design 2 (line 3): its population sizes, N1 N2 NINC = 200 600 100, are not those of "
       "design 1 (line 1), N1 N2 NINC = 200 600 200: the designs are compared at the same N"},
      {{},
       kLine + "\n" + withItem(kLine, 3, "60") + "\n",
       "design 2 (line 2): PS, item 4 (PS) of the parameter line, is 60"},
      {{"--vary", "PS=.5,1.5"},
       one_age,
       "design 2 (PS=1.5): PS, item 4 (PS) of the parameter line, is 1.5"},
      {{"--vary", "NBET=1,2.5"},
       one_age,
       "bad value for item 2 of --vary NBET: \"2.5\" is not a whole number; NBET takes digits"},
      {{"--vary", "NPER=10,37"},
       one_age,
       "design 2 (NPER=37): NPER = 37 is above the limit of 36 sampling periods"},
      {{"--vary", "PRPNY=.5,0", "--target", "YOUNG=0.2"},
       one_age,
       "design 2 (PRPNY=0): a YOUNG target needs the two-age model"},
      {{"--vary", "NBET=1,2"},
       kLine + "\n" + kLine + "\n",
       "--vary makes the designs from one parameter line, and the design file holds 2"},
      {{"--vary", "FI=.9,.95", "--power", "survival=0.1"},
       one_age,
       "design 2 (FI=.95): --power survival=0.1: the last interval's survival would be"},
      {{"--simulate", "10"},
       withItem(withItem(kLine, 7, "2e12"), 8, "2e12") + "\n",
       "design 1 (line 1): cannot simulate the block N = 2e+12, P = 1: N must be a number of "
       "animals above 0 and up to 10^12 to be simulated"},
  };
  // Every refusal must come before any row is written: status 2 and empty standard output.
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"--compare", "--target", "N=0.1", "--cost", kCost};
    arguments.insert(arguments.end(), c.more.begin(), c.more.end());
    const Outcome r = runPlanWith(arguments, c.input);
    EXPECT_EQ(r.status, 2) << c.problem;
    EXPECT_EQ(r.out, "") << c.problem;
    EXPECT_NE(r.err.find("belrovin-plan: " + c.problem), std::string::npos) << r.err;
  }
}

// The lines of the designs: blank lines between them left out, the line
// numbers kept; a first line without a digit reads none; with a terminal,
// one line says what is read.
TEST(PlanCompare, ReadsSeveralParameterLines) {
  std::istringstream in(kLine + "\r\n\n  \n" + withItem(kLine, 1, "2") + "\n" +
                        withItem(kLine, 0, "8") + "\n\n");
  std::ostringstream err;
  // At most 10 designs; the message goes to err with the program name as its prefix.
  const std::vector<NumberedLine> lines = readParameterLines(in, 10, {&err, "belrovin-plan"});
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].line, 1u);
  EXPECT_EQ(lines[1].line, 4u);
  EXPECT_EQ(lines[1].par.NBET, 2);
  EXPECT_EQ(lines[2].line, 5u);
  EXPECT_EQ(lines[2].par.NPER, 8);
  EXPECT_EQ(err.str(),
            "belrovin-plan: reading the designs to compare from standard input, a parameter line "
            "each: NPER NBET FI PS PRPNY FY PRPPC N1 N2 NINC P1 P2 PINC MEAN PRT; end the input "
            "with Ctrl-D\n");

  // A first line that does not begin with a digit gives no designs at all, and a compare run whose
  // only input is a blank line exits with status 0 and writes nothing.
  std::istringstream none("end\n" + kLine + "\n");
  EXPECT_TRUE(readParameterLines(none, 10).empty());
  const Outcome nothing = runPlanWith({"--compare", "--target", "N=0.1", "--cost", kCost}, "\n");
  EXPECT_EQ(nothing.status, 0);
  EXPECT_EQ(nothing.out, "");

  // The 128 columns of a line count as on one line alone.
  const std::string long_line = kLine + std::string(200, ' ') + "9";
  std::istringstream cut(kLine + "\n" + long_line + "\n");
  EXPECT_EQ(readParameterLines(cut, 10).size(), 2u);

  std::istringstream too_many(kLine + "\n" + kLine + "\n" + kLine + "\n");
  try {
    readParameterLines(too_many, 2);
    ADD_FAILURE() << "three lines read where two are the most";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.message, "line 3: more than 2 designs to compare; compare at most 2 at a time");
  }
  // Input with no lines at all throws a Stop, while a first line without a digit returns an empty
  // list.
  std::istringstream empty("");
  EXPECT_THROW(readParameterLines(empty, 2), Stop);
}

// --vary's designs: every combination, the first --vary slowest, each value
// read as the line reads it.
TEST(PlanCompare, VaryMakesEveryCombination) {
  // Only NBET and PS are set, as they are the two items varied below.
  ParameterSet line;
  line.NBET = 1;
  line.PS = 0.5;
  // Each Vary is an item index of the parameter line (1 is NBET, 3 is PS) with its values as text;
  // "+7.5E-1" must be read as 0.75, as the line would read it.
  const PlanRequest::Vary vary[] = {{1, {"1", "3"}}, {3, {".25", "+7.5E-1", "1"}}};
  const std::vector<VariedLine> lines = variedLines(line, vary);
  ASSERT_EQ(lines.size(), 6u);
  const std::pair<int, double> expected[] = {{1, .25}, {1, .75}, {1, 1},
                                             {3, .25}, {3, .75}, {3, 1}};
  // 2 * 3 = 6 designs, with the first Vary slowest: NBET stays at 1 through all three PS values
  // before it moves to 3.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].par.NBET, expected[i].first);
    EXPECT_EQ(lines[i].par.PS, expected[i].second);
  }
  // The label keeps each value as it was written, not as it was read.
  EXPECT_EQ(lines[1].label, "NBET=1, PS=+7.5E-1");
}

// Ctrl-C ends the comparison with the rows written: at an N not every
// design has answered, those done without cheapest and dominated.
TEST(PlanCompare, CtrlCWritesTheRowsDone) {
  // Cancelled after 50 steps of the scans: at N = 200 design 1 reaches the
  // targets in 23 (P = 0.023), design 2 needs 93.
  class AfterSteps final : public Progress {
   public:
    // Counts every query and reports cancelled from the 51st on; the counter is mutable because
    // cancelled() is const.
    bool cancelled() const override { return ++asked_ > 50; }
    void advanced(std::int64_t, std::int64_t) override {}

   private:
    mutable int asked_ = 0;
  } watch;
  PlanEnvironment environment;
  // The run asks this watch whether it is cancelled, so the scans stop after 50 steps.
  environment.watch = &watch;
  const Outcome r =
      runPlanWith({"--compare", "--target", "N=0.1", "--cost", kCost, "--vary", "PS=.6,.3"},
                  kLine + "\n", environment);
  // A cancelled run exits with status 130 but still writes the rows it has finished.
  EXPECT_EQ(r.status, 130);
  const Table table = tableOf(r.out);
  // Only one row is written: at N = 200, design 1 has answered and design 2 has not, and no later
  // N has begun.
  ASSERT_EQ(table.rows.size(), 1u) << r.out;
  EXPECT_EQ(table.rows[0].at("design"), "1");
  EXPECT_EQ(table.rows[0].at("cheapest"), "NA");
  EXPECT_EQ(table.rows[0].at("dominated"), "NA");
  EXPECT_EQ(r.err,
            "belrovin-plan: cancelled; the rows of the population sizes done are written, and at "
            "N = 200 those of 1 of 2 designs, with cheapest and dominated NA\n");
}

// The chart: well-formed, a line per design in each panel, a ring at each
// N's cheapest design, as the table says.
TEST(PlanCompare, ChartRingsTheCheapest) {
  // Removes any chart left by an earlier run, so a stale file cannot pass the checks.
  const std::string chart = testing::TempDir() + "compare.svg";
  std::remove(chart.c_str());
  const Outcome r = runPlanWith({"--compare", "--target", "N=0.1,PHI=0.06", "--cost", kCost,
                                 "--vary", "NBET=1,2", "--svg", chart},
                                kLine + "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream in(chart);
  // Reads the whole file into one string.
  const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(XmlChecker(svg).check(), "");
  std::size_t polylines = 0;
  for (auto at = svg.find("<polyline"); at != std::string::npos;
       at = svg.find("<polyline", at + 1)) {
    ++polylines;
  }
  // Two designs (NBET = 1, 2), each drawn as one line in each of two panels.
  EXPECT_EQ(polylines, 2u * 2u);
  for (const auto& row : tableOf(r.out).rows) {
    // A ring is found by its class and its N and design attributes; a cheapest row has one ring in
    // each of the two panels, and any other row has none.
    const std::string ring = "<circle class=\"cheapest\" data-n=\"" + row.at("N") +
                             "\" data-design=\"" + row.at("design") + "\"";
    std::size_t rings = 0;
    for (auto at = svg.find(ring); at != std::string::npos; at = svg.find(ring, at + 1)) ++rings;
    EXPECT_EQ(rings, row.at("cheapest") == "TRUE" ? 2u : 0u) << ring;
  }
}

// In simulation the answer in simulation decides: target_met yes, its cost.
TEST(PlanCompare, SimulatedAnswersDecide) {
  // N1 = N2 = 400 gives one population size, so the two designs give two rows; each is simulated
  // 200 times on 2 threads.
  const Outcome r = runPlanWith({"--compare", "--target", "N=0.15", "--cost", kCost, "--vary",
                                 "NBET=1,2", "--simulate", "200", "--threads", "2"},
                                "10 1 .9 .6 0 .5 1 400 400 200 .1 .9 .1 0 0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Table table = tableOf(r.out);
  ASSERT_EQ(table.rows.size(), 2u);
  // The dominated flag stays the last column when simulated columns are added.
  EXPECT_EQ(table.columns.back(), "dominated");
  double least = std::numeric_limits<double>::infinity();
  for (const auto& row : table.rows) {
    // The least simulated cost among the rows that reach the targets in simulation.
    if (row.at("target_met") == "yes") least = std::min(least, std::stod(row.at("simulated_cost")));
  }
  // Rows at one N are ordered by simulated cost.
  EXPECT_LE(std::stod(table.rows[0].at("simulated_cost")),
            std::stod(table.rows[1].at("simulated_cost")));
  for (const auto& row : table.rows) {
    // A row is cheapest exactly when it meets the targets in simulation and its simulated cost
    // equals the least, so tied rows are both cheapest.
    const bool cheapest =
        row.at("target_met") == "yes" && std::stod(row.at("simulated_cost")) == least;
    EXPECT_EQ(row.at("cheapest"), cheapest ? "TRUE" : "FALSE");
  }
}
