// The tidy table against the report of the same input, cell by cell.
#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fixed_field.h"
#include "format/field_editing.h"
#include "input/read_design.h"
#include "model/block.h"
#include "model/grids.h"
#include "plan_run.h"

namespace {

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> splitCells(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t from = 0;
  for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1) {
    cells.push_back(line.substr(from, comma - from));
  }
  cells.push_back(line.substr(from));
  return cells;
}

std::string edited(double value, std::uint32_t width, std::uint32_t decimals) {
  std::string field(width + kFieldSlack, ' ');
  editOneFixed(field.data(), value, width, decimals);
  field.resize(width);
  return field;
}

template <class T>
T readBack(const std::string& text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
  return value;
}

bool notFinite(std::string_view field) {
  field.remove_prefix(std::min(field.find_first_not_of(' '), field.size()));
  return field == "NaN" || field == "Inf" || field == "-Inf" || field == "Infinity" ||
         field == "-Infinity";
}

// One result row of the report: its lines, and where value k (from 1) stands.
struct RowLayout {
  std::size_t mean_at;
  std::uint32_t mean_width;        // 0: no mean
  std::size_t first_line_start;    // value k of the first line starts at 7k + this
  std::ptrdiff_t next_line_start;  // value j of a continuation line starts at 7j + this
  std::uint32_t width, decimals;
};

constexpr RowLayout kAdultRow{16, 7, 19, -6, 6, 4};
constexpr RowLayout kYoungRow{16, 7, 19, -6, 6, 4};
constexpr RowLayout kPopulationRow{15, 8, 26, -6, 6, 4};
constexpr RowLayout kMarkedRow{0, 0, 25, -7, 7, 1};

// The fields of a row that starts at lines[at] with `count` per-period
// values; moves `at` past the row's last line.
std::vector<std::string> rowFields(const std::vector<std::string>& lines, std::size_t& at,
                                   const RowLayout& row, std::int32_t count) {
  std::vector<std::string> fields;
  if (row.mean_width != 0) fields.push_back(lines[at].substr(row.mean_at, row.mean_width));
  for (std::int32_t k = 1; k <= count; ++k) {
    const std::int32_t j = (k - 1) % 15 + 1;
    if (k > 1 && j == 1) ++at;
    const auto start = k <= 15 ? 7u * static_cast<std::size_t>(j) + row.first_line_start
                               : static_cast<std::size_t>(7 * j + row.next_line_start);
    EXPECT_LE(start + row.width, lines.at(at).size()) << lines[at];
    fields.push_back(lines.at(at).substr(start, row.width));
  }
  ++at;
  return fields;
}

struct ReportBlock {
  std::string N, P;  // F9.0 and F6.3 fields
  std::vector<std::string> adult, young, population, marked;
};

std::vector<ReportBlock> parseReport(const std::string& report, std::int32_t NPER, bool young) {
  const std::vector<std::string> lines = splitLines(report);
  // NPM2 survival intervals; periods 2..NPM1 of population size and marked animals.
  const std::int32_t values = std::max(NPER - 2, 0);
  std::vector<ReportBlock> blocks;
  std::string N;
  for (std::size_t at = 0; at < lines.size();) {
    const std::string& line = lines[at];
    if (line.rfind("           N (ADULT POPULATION SIZE) ", 0) == 0) N = line.substr(55, 9);
    if (line.size() < 23 || line.compare(7, 9, " CV(PHI) ") != 0) {
      ++at;
      continue;
    }
    ReportBlock b;
    b.N = N;
    b.P = line.substr(1, 6);
    b.adult = rowFields(lines, at, kAdultRow, values);
    if (young) {
      EXPECT_EQ(lines.at(at).compare(0, 16, "        CV(PHI')"), 0) << lines[at];
      b.young = rowFields(lines, at, kYoungRow, values);
    }
    EXPECT_EQ(lines.at(at).compare(0, 15, "        CV(N)  "), 0) << lines[at];
    b.population = rowFields(lines, at, kPopulationRow, values);
    EXPECT_EQ(lines.at(at).compare(0, 15, "        EXP(M) "), 0) << lines[at];
    b.marked = rowFields(lines, at, kMarkedRow, values);
    blocks.push_back(b);
  }
  return blocks;
}

std::unique_ptr<const Design> designOf(const std::string& input) {
  std::istringstream in(input);
  auto design = readDesign(in);
  EXPECT_TRUE(design) << input;
  return design;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// How often each reason for NA was met, over all cases.
struct NACount {
  int not_finite = 0, never_computed = 0, earlier_block = 0;
};

void crossCheck(const std::string& input, NACount& count) {
  const Outcome report = runReport(input);
  const Outcome table = runPlanWith({}, input);
  EXPECT_EQ(table.status, report.status);
  if (report.status == 1) {  // the report's tag, then where and why
    EXPECT_EQ(table.err.rfind(
                  "belrovin-plan: " + report.err.substr(0, report.err.size() - 1) + ": at N = ", 0),
              0u)
        << table.err;
  } else {
    EXPECT_EQ(table.err, report.err);
  }

  // The design as both programs read it, its blocks run here as the report runs them.
  const auto design = designOf(input);
  ASSERT_TRUE(design);
  const ParameterSet& par = design->par;
  const ParameterGrids grids = buildGrids(par);
  const auto computed = std::make_unique<Block>();
  const auto saved = std::make_unique<SavedYoungSurvival>();
  const bool young = par.PRPNY > 0;
  const std::vector<ReportBlock> blocks = parseReport(report.out, par.NPER, young);
  ASSERT_FALSE(blocks.empty());
  const std::vector<std::string> rows = splitLines(table.out);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "N,P,estimate,period,value,min_MJ");

  std::size_t next = 1;  // the next row of the table
  std::size_t b = 0;     // the next block of the report
  for (std::int32_t KN = 1; KN <= grids.NN && b < blocks.size(); ++KN) {
    for (std::int32_t KP = 1; KP <= grids.NP && b < blocks.size(); ++KP, ++b) {
      ASSERT_TRUE(runBlock(*design, grids.NGRID[KN], grids.PGRID[KP], *computed));
      saved->keep(*design, *computed);
      const ReportBlock& block = blocks[b];
      SCOPED_TRACE("block " + std::to_string(b + 1) + ", N" + block.N + ", P " + block.P);
      const PeriodVector& MJ = computed->data.MJ;
      double min_MJ = MJ[2];
      for (std::int32_t j = 3; j <= par.NPER; ++j) min_MJ = std::min(min_MJ, MJ[j]);

      // Checks the next row of the table against one field of the report
      // and the value of the model.
      auto check = [&](std::string_view estimate, std::string period, const std::string& field,
                       std::uint32_t width, std::uint32_t decimals, bool own_value, double model) {
        ASSERT_LT(next, rows.size());
        const std::vector<std::string> cells = splitCells(rows[next++]);
        ASSERT_EQ(cells.size(), 6u) << rows[next - 1];
        EXPECT_EQ(cells[2], estimate);
        EXPECT_EQ(cells[3], period);
        const auto N = readBack<float>(cells[0]);
        const auto P = readBack<float>(cells[1]);
        EXPECT_EQ(N, grids.NGRID[KN]);
        EXPECT_EQ(P, grids.PGRID[KP]);
        EXPECT_EQ(edited(static_cast<double>(N), 9, 0), block.N);
        EXPECT_EQ(edited(static_cast<double>(P), 6, 3), block.P);
        if (par.NPER >= 2) {
          EXPECT_EQ(readBack<double>(cells[5]), min_MJ);
        } else {
          EXPECT_EQ(cells[5], "NA");
        }

        const bool report_not_finite = notFinite(field);
        EXPECT_EQ(cells[4] == "NA", report_not_finite || !own_value)
            << estimate << " " << period << ": table " << cells[4] << ", report '" << field << "'";
        if (cells[4] != "NA") {
          const double value = readBack<double>(cells[4]);
          EXPECT_EQ(edited(value, width, decimals), field) << estimate << " " << period;
          EXPECT_EQ(value, model) << estimate << " " << period << ": not at full precision";
        } else if (report_not_finite) {
          ++count.not_finite;
        } else if (field.find('*') != std::string::npos) {
          ++count.never_computed;
        } else {
          ++count.earlier_block;
        }
      };
      // The rows of one result row of the report: its mean (when it has one),
      // then `values` from period `first` to `last`.
      auto check_row = [&](std::string_view estimate, const std::vector<std::string>& fields,
                           const RowLayout& layout, const double* mean, const PeriodVector& values,
                           std::int32_t first, std::int32_t last) {
        std::size_t f = 0;
        // With MEAN = 1 the adult "mean" is the CV of the product of the intervals.
        const bool product = estimate == "adult_survival" && par.MEAN == 1;
        if (mean) {
          check(estimate, product ? "product" : "mean", fields[f++], layout.mean_width,
                layout.decimals, true, *mean);
        }
        for (std::int32_t J = first; J <= last; ++J) {
          // A young CV is the block's own only where it released young.
          const bool own = &values != &saved->cvfy || computed->data.RY[J] > 0;
          check(estimate, std::to_string(J), fields[f++], layout.width, layout.decimals, own,
                values[J]);
        }
      };

      const Precision& prec = computed->precision;
      const std::int32_t NPM1 = design->NPM1, NPM2 = design->NPM2;
      check_row("adult_survival", block.adult, kAdultRow, &prec.CVPHIM, prec.CVPHI, 1, NPM2);
      if (young)
        check_row("young_survival", block.young, kYoungRow, &prec.CVFYM, saved->cvfy, 1, NPM2);
      check_row("population_size", block.population, kPopulationRow, &prec.CVNM, prec.CVN, 2, NPM1);
      check_row("expected_marked", block.marked, kMarkedRow, nullptr, computed->estimates.EXPM, 2,
                NPM1);
    }
  }
  EXPECT_EQ(b, blocks.size()) << "the report has blocks the test did not run";
  EXPECT_EQ(next, rows.size()) << "the table has rows beyond the report's blocks";
}

}  // namespace

TEST(PlanCrossCheck, EveryValueOfTheTableEditsToTheReportsField) {
  const std::string examples = std::string(BELROVIN_SOURCE_DIR) + "/examples/";
  const std::string inputs[] = {
      // NBET 1, two-age, with and without previously collected data.
      readFile(examples + "two-age-resighting.txt"),
      readFile(examples + "collected-data.txt"),
      // One-age, all capture, geometric mean.
      readFile(examples + "one-age-all-capture.txt"),
      // NBET 3, 36 periods: continuation lines, asterisks between capture periods.
      readFile(examples + "long-study.txt"),
      // NBET 3 with previously collected data.
      "8 3 .8 .5 .5 .5 1 100 200 100 .4 .6 .1 0 0\n3\n12 5\n15\n30 36 40\n4 2\n4\n15 15 15\n",
      // 20 periods: 18 values per row, one continuation line.
      "20 2 .7 .6 .4 .6 1 300 300 100 .35 .35 .1 0 1\n",
      // P = 0 releases no young: the report shows the previous page's young CVs.
      "6 1 .8 .5 .5 .5 1 100 200 100 0 .2 .1 0 0\n",
      // No young released at all: CV(PHI') mean NaN.
      "6 1 .8 .5 .5 .5 0 100 200 100 .3 .5 .1 1 0\n",
      // Negative releases: NaN means and a negative CV(N).
      "4 1 .5 .2 1 .9 1 100 100 100 .9 .9 .1 0 0\n",
      // Two periods: no per-period values, NaN means.
      "2 1 .8 .5 .5 .5 1 100 100 100 .3 .3 .1 0 0\n",
      // The model check stops both in the same block.
      "6 0 .8 .5 1 .5 1 100 100 100 .3 .9 .1 0 0\n",
  };
  NACount count;
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input.substr(0, input.find('\n')));
    crossCheck(input, count);
  }
  // Each reason for NA came up.
  EXPECT_GT(count.not_finite, 0);
  EXPECT_GT(count.never_computed, 0);
  EXPECT_GT(count.earlier_block, 0);
}

TEST(PlanCrossCheck, ModelCheckEndsTheTableWhereTheReportEnds) {
  const std::string input = "6 0 .8 .5 1 .5 1 100 100 100 .3 .9 .1 0 0\n";
  const Outcome report = runReport(input);
  const Outcome table = runPlanWith({"--csv"}, input);
  EXPECT_EQ(report.status, 1);
  EXPECT_EQ(table.status, 1);
  // P = 0.3 and 0.4 pass; 0.5 stops.
  EXPECT_NE(table.out.find("\n100,0.4,expected_marked,5,"), std::string::npos);
  EXPECT_EQ(table.out.find(",0.5,"), std::string::npos);
}

TEST(PlanCrossCheck, ModelCheckSaysWhichBlockAndPeriodFailedAndWhy) {
  const std::string collected = "3\n12 5\n15\n30 36 40\n4 2\n4\n15 15 15\n";
  const struct {
    std::string input, where;
  } cases[] = {
      // Young marked as adults: more marked seen in a later period than caught.
      {"6 0 .8 .5 1 .5 1 100 100 100 .3 .9 .1 0 0\n",
       "N = 100, P = 0.5 the all-capture design expects 50.7 marked animals to be seen in period 4 "
       "but releases only 50.0"},
      // At once, in period 2.
      {"5 0 1 .5 1 1 1 100 100 100 .9 .9 .1 0 0\n",
       "N = 100, P = 0.9 the all-capture design expects 162.0 marked animals to be seen in period "
       "2 "
       "but releases only 90.0"},
      // Previously collected data of periods 1..3: the first period checked is 4.
      {"6 0 .8 .5 .5 .5 1 50 50 50 .3 .3 .1 0 0\n" + collected,
       "N = 50, P = 0.3 the all-capture design expects 20.0 marked animals to be seen in period 4 "
       "but releases only 15.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    for (const std::string& option :
         {std::string("--csv"), "--svg=" + testing::TempDir() + "x.svg"}) {
      const Outcome r = runPlanWith({option}, c.input);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "belrovin-plan: STOP *** col>rel **: at " + c.where +
                           " there (P*N, the adults caught), and no more marked animals can be "
                           "seen than are caught\n");
    }
  }
}
