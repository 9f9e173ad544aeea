/*
 * Checks meaningProblem and describeOnLine, which find the first design value outside its meaning
 * and word it in terms of the parameter line. Each case line is read into a ParameterSet the way
 * the reader holds it. A Design is made from that set and grids are built from it. The grid's
 * pages and blocks are then handed to meaningProblem. The second test passes N and P spans
 * directly, to show that only the values given are checked.
 */
#include "model/value_meaning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>

#include "model/design.h"
#include "model/grids.h"
#include "model/parameters.h"

namespace {

// Expected given, N or P values: NaN where a field carries no number or the read value itself was
// NaN, Inf where a value overflowed.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The fifteen values of a parameter line, each held as the reader holds it.
ParameterSet lineOf(const std::string& line) {
  // One word per entry of kParameterFields, in that order; a line with too few words leaves word
  // empty and std::stod throws std::invalid_argument.
  std::istringstream words(line);
  ParameterSet par;
  for (const ParameterField& field : kParameterFields) {
    std::string word;
    words >> word;
    // std::stod accepts "nan", "inf" and 1e39 as doubles, so narrowing to float happens only in
    // the visit below.
    const double value = std::stod(word);
    std::visit(
        [&](auto member) {
          using Value = std::remove_reference_t<decltype(par.*member)>;
          // Float members go through toSingle, so 1e39 in N1 turns into the single-precision value
          // that the N1 case expects to be reported as Inf.
          if constexpr (std::is_same_v<Value, float>) {
            par.*member = toSingle(value);
          } else {
            par.*member = static_cast<Value>(value);
          }
        },
        field.member);
  }
  return par;
}

// Equality that counts two NaNs as equal, needed because an expected NaN never compares equal to
// itself with ==.
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

TEST(ValueMeaning, FirstValueOutsideItsMeaningInTheWordsOfTheLine) {
  // Defaults let the cases that expect no problem give only a line and an empty message.
  struct Case {
    const char* line;
    const char* message;  // empty: every value means something
    DesignValue value = DesignValue::FI;
    // given is the offending value as the problem reports it; N and P are the grid point it was
    // found at, NaN where the problem carries none.
    double given = 0, N = kNaN, P = kNaN;
  };
  const Case cases[] = {
      {"10 1 .8 .5 .3 .5 1 250 1000 250 .1 .9 .1 0 0", ""},
      // Rates and probabilities at their edges, N as small as a float holds.
      {"10 1 0 1 .3 1 0 1e-45 1 1 0 0 1 0 0", ""},
      {"10 1 1 0 .3 0 1 3e38 1 1 1 1 1 0 0", ""},
      // PS plays no part in the all-capture design, FY and PRPPC none in the one-age model.
      {"10 0 .8 1.5 .3 .5 1 250 250 250 .5 .5 .1 0 0", ""},
      {"10 1 .8 .5 0 2 3 250 250 250 .5 .5 .1 0 0", ""},
      {"10 1 80 .5 .3 .5 1 250 1000 250 .1 .9 .1 0 0",
       "FI, item 3 (FI) of the parameter line, is 80: the adult survival rate takes a value from 0 "
       "to 1; rates are fractions: 0.80 for 80 %",
       DesignValue::FI, 80},
      {"10 1 -0.1 .5 .3 .5 1 250 1000 250 .1 .9 .1 0 0",
       "FI, item 3 (FI) of the parameter line, is -0.1: the adult survival rate takes a value from "
       "0 to 1",
       DesignValue::FI, -0.1},
      {"10 1 nan .5 .3 .5 1 250 1000 250 .1 .9 .1 0 0",
       "FI, item 3 (FI) of the parameter line, is NaN: the adult survival rate takes a value from "
       "0 to 1",
       DesignValue::FI, kNaN},
      {"10 1 100 .5 .3 .5 1 250 1000 250 .1 .9 .1 0 0",
       "FI, item 3 (FI) of the parameter line, is 100: the adult survival rate takes a value from "
       "0 to 1; rates are fractions: 1.00 for 100 %",
       DesignValue::FI, 100},
      {"10 1 100.5 .5 .3 .5 1 250 1000 250 .1 .9 .1 0 0",
       "FI, item 3 (FI) of the parameter line, is 100.5: the adult survival rate takes a value "
       "from 0 to 1",
       DesignValue::FI, 100.5},
      {"10 1 .8 1.5 .3 .5 1 250 1000 250 .1 .9 .1 0 0",
       "PS, item 4 (PS) of the parameter line, is 1.5: the adult resighting probability takes a "
       "value from 0 to 1; rates are fractions: 0.015 for 1.5 %",
       DesignValue::PS, 1.5},
      {"10 1 .8 .5 -1 .5 1 250 1000 250 .1 .9 .1 0 0",
       "PRPNY, item 5 (PRPNY) of the parameter line, is -1: the young population as a proportion "
       "of the adult one takes a finite value of 0 or more (0 for the one-age model)",
       DesignValue::PRPNY, -1},
      {"10 1 .8 .5 inf .5 1 250 1000 250 .1 .9 .1 0 0",
       "PRPNY, item 5 (PRPNY) of the parameter line, is Inf: the young population as a proportion "
       "of the adult one takes a finite value of 0 or more (0 for the one-age model)",
       DesignValue::PRPNY, kInf},
      {"10 1 .8 .5 .3 2 1 250 1000 250 .1 .9 .1 0 0",
       "FY, item 6 (FY) of the parameter line, is 2: the young survival rate takes a value from 0 "
       "to 1; rates are fractions: 0.02 for 2 %",
       DesignValue::FY, 2},
      {"10 1 .8 .5 .3 .5 3 250 1000 250 .5 .5 .1 0 0",
       "PRPPC, item 7 (PRPPC) of the parameter line, is 3 and makes PRPPC * P = 1.5 at P = 0.5: "
       "the young capture probability PRPPC * P takes a value from 0 to 1",
       DesignValue::YoungCapture, 1.5, kNaN, 0.5},
      {"10 1 .8 .5 .3 .5 1 0 1000 250 .1 .9 .1 0 0",
       "N1, item 8 (N1) of the parameter line, is 0: a population size is a positive finite "
       "number of animals",
       DesignValue::N, 0, 0},
      {"10 1 .8 .5 .3 .5 1 1e39 1e39 250 .1 .9 .1 0 0",
       "N1, item 8 (N1) of the parameter line, is Inf in single precision, whose numbers reach "
       "3.4028235e+38: a population size is a positive finite number of animals",
       DesignValue::N, kInf, kInf},
      {"10 1 .8 .5 .3 .5 1 nan 1000 250 .1 .9 .1 0 0",
       "N1, item 8 (N1) of the parameter line, is NaN: a population size is a positive finite "
       "number of animals",
       DesignValue::N, kNaN, kNaN},
      {"10 1 .8 .5 .3 .5 1 250 1000 -250 .1 .9 .1 0 0",
       "NINC, item 10 (NINC) of the parameter line, is -250 and makes N = 0: a population size is "
       "a positive finite number of animals",
       DesignValue::N, 0, 0},
      {"10 1 .8 .5 .3 .5 1 250 1000 250 1.5 1.5 .1 0 0",
       "P1, item 11 (P1) of the parameter line, is 1.5: the capture probability takes a value "
       "from 0 to 1; rates are fractions: 0.015 for 1.5 %",
       DesignValue::P, 1.5, kNaN, 1.5},
      {"10 1 .8 .5 .3 .5 1 250 1000 250 .5 2 .5 0 0",
       "P2, item 12 (P2) of the parameter line, is 2 and makes P = 1.5: the capture probability "
       "takes a value from 0 to 1; rates are fractions: 0.02 for 2 %",
       DesignValue::P, 1.5, kNaN, 1.5},
      // The grid rule's step beyond P2.
      {"10 1 .8 .5 .3 .5 1 250 1000 250 .1 .9 .2 0 0",
       "PINC, item 13 (PINC) of the parameter line, is 0.2 and makes P = 1.1, one step beyond P2 "
       "by the grid rule: the capture probability takes a value from 0 to 1",
       DesignValue::P, static_cast<double>(1.1f), kNaN, static_cast<double>(1.1f)},
      {"10 1 .8 .5 .3 .5 1 250 1000 250 .5 .6 -.3 0 0",
       "PINC, item 13 (PINC) of the parameter line, is -0.3 and makes P = -0.099999994: the "
       "capture probability takes a value from 0 to 1",
       DesignValue::P, static_cast<double>(-0.099999994f), kNaN,
       static_cast<double>(-0.099999994f)},
  };
  for (const Case& c : cases) {
    // Labels each failure with its parameter line.
    SCOPED_TRACE(c.line);
    const ParameterSet par = lineOf(c.line);
    std::string failed;
    // Every case must still make a Design; the problem is sought only in the grid values built
    // from it.
    const auto design = Design::make(par, {}, failed);
    ASSERT_TRUE(design) << failed;
    const ParameterGrids grids = buildGrids(par);
    const auto problem = meaningProblem(*design, grids.pages(), grids.blocks());
    // A problem must exist exactly when the case's message is non-empty.
    ASSERT_EQ(problem.has_value(), *c.message != '\0');
    // Cases without a problem have no fields to compare.
    if (!problem) continue;
    EXPECT_EQ(describeOnLine(*problem), c.message);
    EXPECT_EQ(problem->value, c.value);
    // same() is needed here because given, N and P may all be NaN, as in the "nan" cases.
    EXPECT_TRUE(same(problem->given, c.given)) << problem->given;
    EXPECT_TRUE(same(problem->N, c.N)) << problem->N;
    EXPECT_TRUE(same(problem->P, c.P)) << problem->P;
  }
}

// Calls meaningProblem with hand-built N and P spans instead of the design's grids.
TEST(ValueMeaning, OnlyTheValuesGivenAreChecked) {
  std::string failed;
  // PRPPC is 2, so the young capture probability 2 * P stays within 0 to 1 only up to P = 0.5.
  const auto design =
      Design::make(lineOf("10 1 .8 .5 .3 .5 2 250 1000 250 .1 .9 .1 0 0"), {}, failed);
  ASSERT_TRUE(design) << failed;
  // Both P values keep 2 * P at most 1, so no problem is expected.
  const float good_N[] = {100, 200}, good_P[] = {0.25f, 0.5f};
  EXPECT_FALSE(meaningProblem(*design, good_N, good_P));
  // Empty spans give nothing to check and so no problem.
  EXPECT_FALSE(meaningProblem(*design, {}, {}));
  // PRPPC 2: the young capture probability above 1 from P = 0.75 on.
  const float P[] = {0.5f, 0.75f, 1.5f};
  // At P = 0.75 the young capture probability is already 1.5, yet the test expects P = 1.5 itself,
  // out of its own range, to be the problem reported.
  const auto problem = meaningProblem(*design, good_N, P);
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->value, DesignValue::P);
  EXPECT_EQ(problem->P, 1.5f);
  // With only 0.5 and 0.75, P stays in range; the problem becomes young capture, 2 * 0.75 = 1.5,
  // reported at P = 0.75.
  const auto young = meaningProblem(*design, good_N, std::span(P, 2));
  ASSERT_TRUE(young);
  EXPECT_EQ(young->value, DesignValue::YoungCapture);
  EXPECT_EQ(young->P, 0.75f);
  EXPECT_EQ(young->given, 1.5);
}
