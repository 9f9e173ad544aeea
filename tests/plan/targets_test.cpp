// The target solver: the smallest capture probability of the scan that
// meets every named mean CV, checked against blocks run from a fresh start.
#include "plan/targets.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "input/read_design.h"
#include "model/block.h"
#include "plan_run.h"

namespace {

// Reads a design from the given text. A failed read is reported here but the null pointer is still
// returned, so each caller stops on its own ASSERT_TRUE.
std::unique_ptr<const Design> designOf(const std::string& input) {
  std::istringstream in(input);
  auto design = readDesign(in);
  EXPECT_TRUE(design) << input;
  return design;
}

// Splits on the separator with getline. A trailing separator gives no empty last part, so program
// output ending in '\n' yields exactly one entry per line. Empty text gives no parts.
std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, at);) parts.push_back(part);
  return parts;
}

// The whole text must be one number: a parse error or any leftover character fails the test.
// from_chars does not touch the value on error, so a bad cell reads as 0.
double number(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
  return value;
}

// One planning run: the input lines, the --target list, and the header line the output must start
// with.
struct Case {
  std::string input;
  std::string target;
  std::string header;
};

}  // namespace

// Every valid list below names its estimates with one shared limit, so a single number checks all
// the named ones.
TEST(PlanTargets, ParsesTargetLists) {
  struct Valid {
    const char* text;
    bool adult, young, population;
    double limit;  // of every named estimate
  };
  // Order of keys does not matter, and a leading '+', an exponent and a number without a leading
  // zero are all accepted.
  const Valid valid[] = {
      {"N=0.1,PHI=0.1", true, false, true, 0.1},
      {"PHI=.25,YOUNG=.25,N=.25", true, true, true, 0.25},
      {"YOUNG=1e-1", false, true, false, 0.1},
      {"N=2", false, false, true, 2},
      {"N=+0.1,PHI=+.1", true, false, true, 0.1},
  };
  for (const Valid& v : valid) {
    const auto parsed = parseTargets(v.text);
    ASSERT_TRUE(std::holds_alternative<Targets>(parsed)) << v.text;
    const Targets& t = std::get<Targets>(parsed);
    const bool named[] = {v.adult, v.young, v.population};
    // The limit is checked only for named estimates; the limit of an unnamed one is left
    // unspecified here.
    for (Estimand e : kEstimands) {
      EXPECT_EQ(t.named[indexOf(e)], named[indexOf(e)]) << v.text;
      if (named[indexOf(e)]) {
        EXPECT_EQ(t.limit[indexOf(e)], v.limit) << v.text;
      }
    }
  }
  // A bad list is a usage error; its item is the target, where the key is
  // one of them.
  constexpr std::int32_t kPopulation = static_cast<std::int32_t>(Estimand::PopulationSize);
  // When the key is recognised but its value is not a number above zero, the error points at that
  // key's target. "N=0.1;PHI=0.1" counts as a bad value of N. An unknown key, a lowercase key or
  // an empty item points at nothing.
  const struct {
    const char* text;
    std::int32_t target;  // -1: none
  } bad[] = {
      {"", -1},
      {"N", -1},
      {"N=", kPopulation},
      {"=0.1", -1},
      {"N=abc", kPopulation},
      {"N=0.1x", kPopulation},
      {"N=0", kPopulation},
      {"N=-0.1", kPopulation},
      {"N=inf", kPopulation},
      {"N=nan", kPopulation},
      {"N=0.1,N=0.2", kPopulation},
      {"CV=0.1", -1},
      {"n=0.1", -1},
      {"N=0.1,", -1},
      {",N=0.1", -1},
      {"N=0.1;PHI=0.1", kPopulation},
      {"N= 0.1", kPopulation},
      {"N=+", kPopulation},
      {"N=++0.1", kPopulation},
      {"N=+-0.1", kPopulation},
      {"N=-+0.1", kPopulation},
      {"N=+inf", kPopulation},
      {"PHI=1e999", static_cast<std::int32_t>(Estimand::AdultSurvival)},
  };
  // Every bad list stops with status 2 and a message that is not empty.
  for (const auto& b : bad) {
    const auto parsed = parseTargets(b.text);
    ASSERT_TRUE(std::holds_alternative<Stop>(parsed)) << b.text;
    const Stop& stop = std::get<Stop>(parsed);
    EXPECT_EQ(stop.status, 2) << b.text;
    EXPECT_FALSE(stop.message.empty()) << b.text;
    EXPECT_EQ(stop.item.kind, b.target < 0 ? StopItem::Kind::None : StopItem::Kind::Target)
        << b.text;
    if (b.target >= 0) {
      EXPECT_EQ(stop.item.index, b.target) << b.text;
    }
  }
  // A later list adds to the targets before it; a key in both is refused.
  const Targets before = std::get<Targets>(parseTargets("N=0.1"));
  // The second list is merged into the targets parsed from the first.
  const auto merged = parseTargets("PHI=0.05", before);
  ASSERT_TRUE(std::holds_alternative<Targets>(merged));
  // Values are in kEstimands order (adult survival, young survival, population size), so YOUNG
  // stays unnamed with limit 0.
  EXPECT_EQ(std::get<Targets>(merged).named, (PerEstimand<bool>{true, false, true}));
  EXPECT_EQ(std::get<Targets>(merged).limit, (PerEstimand<double>{0.05, 0, 0.1}));
  // Repeating N across the two lists is refused like a repeat inside one list.
  const auto twice = parseTargets("PHI=0.05,N=0.2", before);
  ASSERT_TRUE(std::holds_alternative<Stop>(twice));
  EXPECT_EQ(std::get<Stop>(twice).message,
            "target N given twice: give each of N, PHI and YOUNG once");
}

TEST(PlanTargets, ReturnsTheFirstProbabilityOfTheScanThatMeetsEveryTarget) {
  const std::string collected = "3\n12 5\n15\n30 36 40\n4 2\n4\n15 15 15\n";
  // The header is N, P, adults_caught and reached, then one column per named estimate in
  // kEstimands order, whatever order the target list uses.
  const Case cases[] = {
      {"10 1 .8 .5 .5 .5 1 250 1000 250 .3 .3 .1 0 0\n", "N=0.10,PHI=0.05",
       "N,P,adults_caught,reached,adult_survival,population_size"},
      {"10 3 .8 .5 .5 .5 1 500 1000 500 .3 .3 .1 1 0\n", "YOUNG=0.2,PHI=0.1",
       "N,P,adults_caught,reached,adult_survival,young_survival"},
      {"6 0 .75 .5 0 .5 1 100 400 100 .2 .8 .2 0 0\n", "N=0.08",
       "N,P,adults_caught,reached,population_size"},
      {"8 1 .8 .5 .5 .5 1 100 200 100 .4 .6 .1 0 0\n" + collected, "N=0.2,PHI=0.1,YOUNG=0.3",
       "N,P,adults_caught,reached,adult_survival,young_survival,population_size"},
      // All capture with previously collected data: every P below the answer
      // fails the marked-versus-released check, and the scan goes on past them.
      {"6 0 .8 .5 .5 .5 1 50 50 50 .3 .3 .1 0 0\n" + collected, "N=1,PHI=1",
       "N,P,adults_caught,reached,adult_survival,population_size"},
      // Unreachable: the CVs at P = 1 for every N.
      {"10 1 .8 .5 .5 .5 1 250 500 250 .3 .3 .1 0 0\n", "N=0.001",
       "N,P,adults_caught,reached,population_size"},
  };
  // These counters make sure the cases reach the two rarer paths: a step just below the answer
  // whose block run fails, and an N that never meets the targets.
  int failed_below = 0, unreached = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.substr(0, c.input.find('\n')) + " --target " + c.target);
    const Outcome r = runPlanWith({"--target", c.target}, c.input);
    ASSERT_EQ(r.status, 0) << r.err;
    const Targets targets = std::get<Targets>(parseTargets(c.target));
    const std::vector<std::string> lines = split(r.out, '\n');
    ASSERT_GE(lines.size(), 2u);
    const auto design = designOf(c.input);
    ASSERT_TRUE(design);
    EXPECT_EQ(lines[0], c.header);
    // Each line after the header is one N of the design's grid.
    for (std::size_t row = 1; row < lines.size(); ++row) {
      const std::vector<std::string> cells = split(lines[row], ',');
      const auto N = static_cast<float>(number(cells[0]));
      // The block lives outside the lambdas, so after run(k) the CV loop below reads step k's
      // precision.
      std::unique_ptr<Block> block;
      // The block of scan step k, run in a block of its own.
      auto run = [&](int k) {
        // A fresh Block for every run, so no result depends on a block run before it.
        block = std::make_unique<Block>();
        return runBlock(*design, static_cast<double>(N), scanProbability(k), *block);
      };
      // A block that fails to run counts as not meeting the targets.
      auto meets = [&](int k) {
        return run(k) && meetsTargets(*design, *block, targets, PowerQuestion{});
      };
      ASSERT_TRUE(cells[3] == "TRUE" || cells[3] == "FALSE") << lines[row];
      const bool reached = cells[3] == "TRUE";
      const auto P = static_cast<float>(number(cells[1]));
      // P is turned back into its scan step by rounding P × 1000; P = 0.25 gives k = 250. The next
      // check requires that step's probability to equal P exactly.
      const int k = static_cast<int>(std::lround(static_cast<double>(P) * 1000));
      ASSERT_TRUE(k >= 1 && k <= kScanSteps) << cells[1];
      EXPECT_EQ(P, scanProbability(k));
      // adults_caught must be P × N, worked out in double and narrowed to float.
      EXPECT_EQ(static_cast<float>(number(cells[2])),
                static_cast<float>(static_cast<double>(P) * static_cast<double>(N)));
      if (reached) {
        ASSERT_TRUE(meets(k)) << "N " << N << " P " << P;
      } else {
        ++unreached;
        EXPECT_EQ(k, kScanSteps);
        for (int j = 1; j <= kScanSteps; ++j) ASSERT_FALSE(meets(j)) << "N " << N << " k " << j;
        ASSERT_TRUE(run(k));
      }
      // The CVs at P: those that meet the targets, or the best reachable.
      std::size_t column = 4;
      for (Estimand e : kEstimands) {
        if (!targets.named[indexOf(e)]) continue;
        const double cv = meanCV(block->precision, e);
        if (reached) {
          EXPECT_LE(cv, targets.limit[indexOf(e)]) << namesOf(e).table;
        }
        EXPECT_EQ(number(cells[column++]), cv) << namesOf(e).table;
      }
      EXPECT_EQ(column, cells.size());
      // Minimality check. It runs after the CV loop because meets(k - 1) replaces the block that
      // loop reads.
      if (reached && k > 1) {
        EXPECT_FALSE(meets(k - 1)) << "N " << N << ": the step below meets the targets";
        if (!run(k - 1)) ++failed_below;
      }
    }
  }
  EXPECT_GT(failed_below, 0);
  EXPECT_GT(unreached, 0);
}

TEST(PlanTargets, ScanDoesNotDependOnTheBlocksBeforeIt) {
  // NBET 3 leaves the young CVs of most intervals to earlier blocks; the
  // result of each N equals that of a run whose grid holds that N alone.
  const std::string all = "10 3 .8 .5 .5 .5 1 200 600 200 .3 .3 .1 0 0\n";
  // A grid of 200, 400 and 600 gives the header plus three rows.
  const Outcome r = runPlanWith({"--target", "YOUNG=0.15,N=0.1"}, all);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = split(r.out, '\n');
  ASSERT_EQ(lines.size(), 4u);
  // Each N is run again as a grid of that N alone. Its one row must appear, with its line end, in
  // the full run's output.
  for (const char* N : {"200", "400", "600"}) {
    const std::string one =
        std::string("10 3 .8 .5 .5 .5 1 ") + N + " " + N + " 200 .3 .3 .1 0 0\n";
    const Outcome alone = runPlanWith({"--target", "YOUNG=0.15,N=0.1"}, one);
    ASSERT_EQ(alone.status, 0) << alone.err;
    EXPECT_NE(r.out.find(split(alone.out, '\n').at(1) + "\n"), std::string::npos) << alone.out;
  }
}

TEST(PlanTargets, YoungTargetNeedsTheTwoAgeModel) {
  const Outcome r =
      runPlanWith({"--target", "YOUNG=0.1"}, "6 0 .75 .5 0 .5 1 250 500 250 .2 .8 .2 1 0\n");
  // Refused as a usage error: status 2, nothing on standard output, and the message names YOUNG.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("YOUNG"), std::string::npos) << r.err;
}

// The scan asks whether to stop before each P, and stops where told to.
TEST(PlanTargets, ScanAsksBeforeEachProbabilityWhetherToStop) {
  // cancelled() counts its calls and answers yes only on the ask-th call. The count starts at 1,
  // so StopAt(0) never stops. The counter is mutable because cancelled() is const.
  class StopAt final : public Progress {
   public:
    explicit StopAt(int ask) : stop_at_(ask) {}
    bool cancelled() const override { return ++asked == stop_at_; }
    void advanced(std::int64_t, std::int64_t) override {}
    mutable int asked = 0;

   private:
    int stop_at_;
  };
  const auto design = designOf("10 1 .8 .5 .5 .5 1 250 250 250 .3 .3 .1 0 0\n");
  // An unreachable target makes the scan try every step instead of stopping early.
  const Targets unreachable = std::get<Targets>(parseTargets("N=0.001"));
  const auto block = std::make_unique<Block>();
  StopAt never(0);
  const std::optional<TargetResult> whole =
      scanForTargets(*design, 250, unreachable, PowerQuestion{}, *block, never);
  ASSERT_TRUE(whole);
  EXPECT_FALSE(whole->reached);
  // One question per scan step, kScanSteps in all.
  EXPECT_EQ(never.asked, kScanSteps);
  StopAt tenth(10);
  // Stopped on the tenth question, the scan returns no result and asks nothing more.
  EXPECT_FALSE(scanForTargets(*design, 250, unreachable, PowerQuestion{}, *block, tenth));
  EXPECT_EQ(tenth.asked, 10);
}
