/*
 * Checks the result table of one block against exact text. print() builds a Design from the
 * parameters, then lets a copy of the kept young CVs take in this block's values. Only after that
 * does it print the combined arrays and the result rows, because the CV(PHI') row reads the kept
 * values rather than the block's own. The tests switch the arrays off through PRT and remove the
 * young rows. They also withhold young releases, and vary the number of periods to show empty rows
 * and lines that wrap.
 */
#include "report/result_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A block of a run, with the young CVs the report keeps from block to block.
struct ResultBlock {
  ParameterSet par;
  std::unique_ptr<Block> block = std::make_unique<Block>();
  SavedYoungSurvival young;  // before this block
};

// No previously collected data.
std::unique_ptr<const Design> designOf(const ParameterSet& par) {
  std::string problem;
  auto design = Design::make(par, {}, problem);
  EXPECT_TRUE(design) << problem;
  return design;
}

// A two-age block of six periods holding the values of a worked table.
ResultBlock sixPeriodBlock() {
  // Arrays are filled from index 1. CVN and EXPM start at index 2 while CVPHI and cvfy start at 1,
  // which is why the CV(N) and EXP(M) rows below start one column to the right.
  ResultBlock r;
  r.par.NPER = 6;
  r.par.NBET = 1;
  r.par.PRPNY = 0.5;
  r.par.PRT = 1;
  Block& b = *r.block;
  // P prints as "0.300" at the head of the CV(PHI) row.
  b.P = 0.3f;
  const double adult[6][6] = {{0, 12, 5, 2, 1, 0}, {0, 0, 15, 6, 2, 1}, {0, 0, 0, 16, 6, 3},
                              {0, 0, 0, 0, 17, 7}, {0, 0, 0, 0, 0, 17}, {0, 0, 0, 0, 0, 0}};
  const double young[6][6] = {{0, 4, 2, 1, 0, 0}, {0, 0, 4, 2, 1, 0}, {0, 0, 0, 4, 2, 1},
                              {0, 0, 0, 0, 4, 2}, {0, 0, 0, 0, 0, 4}, {0, 0, 0, 0, 0, 0}};
  const double RRA[6] = {20, 24, 25, 23, 17, 0}, RRY[6] = {6, 6, 6, 5, 4, 0};
  const double MJ[6] = {0, 16, 25, 30, 32, 34}, RA[6] = {30, 36, 40, 42, 43, 44};
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      b.data.MA[i + 1][j + 1] = adult[i][j];
      b.data.MY[i + 1][j + 1] = young[i][j];
    }
    b.data.RRA[i + 1] = RRA[i];
    b.data.RRY[i + 1] = RRY[i];
    b.data.MJ[i + 1] = MJ[i];
    b.data.RA[i + 1] = RA[i];
    // Fifteen young released in every period, so the young arrays are printed.
    b.data.RY[i + 1] = 15;
  }
  b.precision.CVPHIM = 0.0549;
  b.precision.CVFYM = 0.1680;
  b.precision.CVNM = 0.0930;
  const double CVPHI[4] = {0.1507, 0.1416, 0.1473, 0.1803};
  const double cvfy[4] = {0.3171, 0.3205, 0.3329, 0.3708};
  const double CVN[4] = {0.1949, 0.1611, 0.1575, 0.1810};
  const double EXPM[4] = {31.5, 49.1, 59.0, 64.6};
  for (int k = 0; k < 4; ++k) {
    b.precision.CVPHI[k + 1] = CVPHI[k];
    b.precision.cvfy[k + 1] = cvfy[k];
    b.precision.CVN[k + 2] = CVN[k];
    b.estimates.EXPM[k + 2] = EXPM[k];
  }
  return r;
}

// The block's part of the table, with the young CVs kept as the report keeps them.
std::string print(const ResultBlock& r) {
  const auto design = designOf(r.par);
  if (!design) return {};
  // Only a copy takes in the block, so r.young stays as set, and a test may print the same block
  // twice with the same result.
  SavedYoungSurvival young = r.young;
  young.keep(*design, *r.block);
  std::ostringstream out;
  RecordWriter writer(out);
  // Always called; whether the arrays appear depends on the design, as PRT and the young releases
  // show below.
  printCombinedArrays(writer, *design, r.block->data);
  printResultRows(writer, *design, *r.block, young);
  writer.flush();
  return out.str();
}

std::string repeat(std::string_view text, int count) {
  std::string out;
  for (int k = 0; k < count; ++k) out += text;
  return out;
}

// Six periods give four per-interval values in each row, with CV(N) and EXP(M) shifted one
// seven-character column to the right.
const char kResultRows[] =
    "\n"
    "  0.300 CV(PHI)  0.0549   0.1507 0.1416 0.1473 0.1803\n"
    "        CV(PHI') 0.1680   0.3171 0.3205 0.3329 0.3708\n"
    "        CV(N)    0.0930          0.1949 0.1611 0.1575 0.1810\n"
    "        EXP(M)                     31.5   49.1   59.0   64.6\n";

}  // namespace

// Each adult row holds six M values and then that period's RRA. The MJ and RA rows follow. The
// young block has no MJ row and ends with the RY row.
TEST(ResultTable, WorkedSixPeriodBlock) {
  EXPECT_EQ(print(sixPeriodBlock()),
            "\n"
            "            COMBINED  ADULT DATA - M(i,j)\n"
            "   0.  12.   5.   2.   1.   0.  20.\n"
            "   0.   0.  15.   6.   2.   1.  24.\n"
            "   0.   0.   0.  16.   6.   3.  25.\n"
            "   0.   0.   0.   0.  17.   7.  23.\n"
            "   0.   0.   0.   0.   0.  17.  17.\n"
            "   0.   0.   0.   0.   0.   0.   0.\n"
            "\n"
            "   0.  16.  25.  30.  32.  34.\n"
            "  30.  36.  40.  42.  43.  44.\n"
            "\n"
            "            COMBINED  YOUNG DATA - M(i,j)\n"
            "   0.   4.   2.   1.   0.   0.   6.\n"
            "   0.   0.   4.   2.   1.   0.   6.\n"
            "   0.   0.   0.   4.   2.   1.   6.\n"
            "   0.   0.   0.   0.   4.   2.   5.\n"
            "   0.   0.   0.   0.   0.   4.   4.\n"
            "   0.   0.   0.   0.   0.   0.   0.\n"
            "  15.  15.  15.  15.  15.  15.\n" +
                std::string(kResultRows));
}

// PRT 0 and PRT -1 both leave out the arrays.
TEST(ResultTable, WithoutArraysOrYoungRows) {
  ResultBlock r = sixPeriodBlock();
  r.par.PRT = 0;
  EXPECT_EQ(print(r), kResultRows);
  r.par.PRT = -1;
  EXPECT_EQ(print(r), kResultRows);

  // The expected text is kResultRows with its CV(PHI') line cut out.
  r.par.PRPNY = 0;  // one-age: no CV(PHI') row
  std::string rows = kResultRows;
  const auto young = rows.find("        CV(PHI')");
  rows.erase(young, rows.find('\n', young) + 1 - young);
  EXPECT_EQ(print(r), rows);
}

TEST(ResultTable, YoungArraysOnlyWhenTheFirstTwoPeriodsReleaseYoung) {
  ResultBlock r = sixPeriodBlock();
  // No young released in periods 1 and 2: the young arrays are left out while the adult arrays
  // stay.
  r.block->data.RY[1] = 0;
  r.block->data.RY[2] = 0;
  const std::string printed = print(r);
  EXPECT_NE(printed.find("COMBINED  ADULT"), std::string::npos);
  EXPECT_EQ(printed.find("COMBINED  YOUNG"), std::string::npos);
}

TEST(ResultTable, YoungSurvivalAsKeptFromBlockToBlock) {
  // No young released in periods 2 and 3 of this block: interval 2 has no
  // value yet, interval 3 keeps an earlier block's.
  ResultBlock r = sixPeriodBlock();
  r.par.PRT = 0;
  r.block->data.RY[2] = r.block->data.RY[3] = 0;
  r.young.cvfy[3] = 0.4444;
  // "******" fills the field of an interval that has no value.
  EXPECT_NE(print(r).find("        CV(PHI') 0.1680   0.3171 ****** 0.4444 0.3708\n"),
            std::string::npos);
}

TEST(ResultTable, TwoPeriodsHaveNoPerPeriodValues) {
  ResultBlock r = sixPeriodBlock();
  r.par.PRT = 0;
  r.par.PRPNY = 0;
  r.par.NPER = 2;
  // With two periods no per-period values exist, and the EXP(M) row is only its label.
  EXPECT_EQ(print(r), "\n  0.300 CV(PHI)  0.0549\n        CV(N)    0.0930\n        EXP(M) \n");
}

TEST(ResultTable, ThirtySixPeriodsContinueOnFurtherLines) {
  ResultBlock r;
  r.par.NPER = 36;
  r.par.NBET = 1;
  r.par.PRPNY = 0.5;
  Block& b = *r.block;
  b.P = 0.3f;
  b.precision.CVPHIM = 0.0549;
  b.precision.CVFYM = 0.168;
  b.precision.CVNM = 0.093;
  // Thirty-six periods give 34 per-interval values in each row, printed 15, 15 and then 4.
  for (int J = 1; J <= 36; ++J) {
    for (int K = 1; K <= 36; ++K) b.data.MA[J][K] = 1;
    b.data.RRA[J] = 2;
    b.data.MJ[J] = 3;
    b.data.RA[J] = 4;
    b.precision.CVPHI[J] = 0.1;
    b.precision.CVN[J] = 0.1;
    b.estimates.EXPM[J] = 31.5;
  }
  r.young.cvfy.fill(0.2);  // no young released here: kept from earlier blocks
  const std::string cv = " 0.1000", young = " 0.2000", marked = "   31.5";
  const std::string survival = "  0.300 CV(PHI)  0.0549  " + repeat(cv, 15);
  const std::string young_survival = "        CV(PHI') 0.1680  " + repeat(young, 15);
  const std::string population = "        CV(N)    0.0930" + std::string(9, ' ') + repeat(cv, 15);
  const std::string expected_marked = "        EXP(M) " + std::string(17, ' ') + repeat(marked, 15);
  // 25 characters of label and mean plus 15 × 7 give 130. The CV(N) and EXP(M) lines reach 137
  // because of their 9 and 17 leading blanks.
  EXPECT_EQ(survival.size(), 130u);
  EXPECT_EQ(young_survival.size(), 130u);
  EXPECT_EQ(population.size(), 137u);
  EXPECT_EQ(expected_marked.size(), 137u);

  std::vector<std::string> lines = {"", "            COMBINED  ADULT DATA - M(i,j)"};
  // Each array row of 36 values plus RRA wraps after 20 fields, leaving 16 values and the RRA.
  for (int I = 1; I <= 36; ++I) {
    lines.push_back(repeat("   1.", 20));
    lines.push_back(repeat("   1.", 16) + "   2.");
  }
  // The MJ and RA rows wrap the same way, 20 then 16.
  lines.insert(lines.end(), {"", repeat("   3.", 20), "", repeat("   3.", 16)});
  lines.insert(lines.end(), {repeat("   4.", 20), repeat("   4.", 16)});
  lines.insert(lines.end(), {"", survival, repeat(cv, 15), repeat(cv, 4)});
  lines.insert(lines.end(), {young_survival, repeat(young, 15), repeat(young, 4)});
  lines.insert(lines.end(), {population, repeat(cv, 15), repeat(cv, 4)});
  lines.insert(lines.end(), {expected_marked, repeat(marked, 15), repeat(marked, 4)});
  std::string expected;
  for (const std::string& line : lines) expected += line + '\n';
  EXPECT_EQ(print(r), expected);
}
