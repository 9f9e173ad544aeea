// Values outside their meaning: refused by belrovin-plan in every mode, and
// the P above 1 that the grid rule's step beyond P2 alone makes, left out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "plan_run.h"

namespace {

// One chart file a process: ctest runs the tests of this file side by side.
const std::string kChart = testing::TempDir() + "meaning-" + std::to_string(getpid()) + ".svg";

// The modes of belrovin-plan: the table, the target scan, the chart and the
// simulation check.
struct Mode {
  std::vector<std::string> arguments;
  bool grid;        // runs the line's capture probabilities
  bool block_rows;  // writes rows of each block
};
const Mode kModes[] = {{{"--csv"}, true, true},
                       {{"--target", "N=0.1"}, false, false},
                       {{"--svg", kChart}, true, false},
                       {{"--simulate", "4", "--threads", "1"}, true, true}};

bool chartWritten() { return std::ifstream(kChart).is_open(); }

}  // namespace

TEST(PlanMeaning, ValuesOutsideTheirMeaningAreRefusedInEveryMode) {
  struct Case {
    std::string line;
    std::string message;
    // With --target alone, whose scan replaces the line's P: the message
    // then, where it differs; "-": none, the design is run.
    std::string target_message = "";
  };
  const std::string fy_message =
      "FY, item 6 (FY) of the parameter line, is 2: the young survival rate takes a value from 0 "
      "to 1; rates are fractions: 0.02 for 2 %";
  const Case cases[] = {
      {"10 1 80 .5 .3 .5 1 250 1000 250 .1 .9 .1 0 0",
       "FI, item 3 (FI) of the parameter line, is 80: the adult survival rate takes a value from 0 "
       "to 1; rates are fractions: 0.80 for 80 %"},
      {"10 1 -0.1 .5 .3 .5 1 250 1000 250 .1 .9 .1 0 0",
       "FI, item 3 (FI) of the parameter line, is -0.1: the adult survival rate takes a value from "
       "0 to 1"},
      {"10 1 .8 1.5 .3 .5 1 250 1000 250 .1 .9 .1 0 0",
       "PS, item 4 (PS) of the parameter line, is 1.5: the adult resighting probability takes a "
       "value from 0 to 1; rates are fractions: 0.015 for 1.5 %"},
      {"10 1 .8 .5 .3 2 1 250 1000 250 .1 .9 .1 0 0", fy_message},
      {"10 1 .8 .5 .3 .5 3 250 1000 250 .5 .5 .1 0 0",
       "PRPPC, item 7 (PRPPC) of the parameter line, is 3 and makes PRPPC * P = 1.5 at P = 0.5: "
       "the young capture probability PRPPC * P takes a value from 0 to 1",
       "PRPPC, item 7 (PRPPC) of the parameter line, is 3 and makes PRPPC * P = 1.0019999742507935 "
       "at P = 0.334: the young capture probability PRPPC * P takes a value from 0 to 1"},
      {"10 1 .8 .5 .3 .5 1 0 1000 250 .1 .9 .1 0 0",
       "N1, item 8 (N1) of the parameter line, is 0: a population size is a positive finite "
       "number of animals"},
      {"10 1 .8 .5 .3 .5 1 nan 1000 250 .1 .9 .1 0 0",
       "N1, item 8 (N1) of the parameter line, is NaN: a population size is a positive finite "
       "number of animals"},
      {"10 1 .8 .5 .3 .5 1 1e39 1e39 250 .1 .9 .1 0 0",
       "N1, item 8 (N1) of the parameter line, is Inf in single precision, whose numbers reach "
       "3.4028235e+38: a population size is a positive finite number of animals"},
      {"10 1 .8 .5 -1 .5 1 250 1000 250 .1 .9 .1 0 0",
       "PRPNY, item 5 (PRPNY) of the parameter line, is -1: the young population as a proportion "
       "of the adult one takes a finite value of 0 or more (0 for the one-age model)"},
      {"10 1 .8 .5 .3 .5 1 250 1000 250 1.5 1.5 .1 0 0",
       "P1, item 11 (P1) of the parameter line, is 1.5: the capture probability takes a value "
       "from 0 to 1; rates are fractions: 0.015 for 1.5 %",
       "-"},
      {"10 1 .8 .5 .3 .5 1 250 1000 250 .5 2 .5 0 0",
       "P2, item 12 (P2) of the parameter line, is 2 and makes P = 1.5: the capture probability "
       "takes a value from 0 to 1; rates are fractions: 0.02 for 2 %",
       "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // belrovin computes whatever it is given.
    const Outcome report = runReport(c.line + "\n");
    EXPECT_EQ(report.status, 0);
    EXPECT_EQ(report.err, "");
    for (const Mode& mode : kModes) {
      SCOPED_TRACE(mode.arguments[0]);
      std::remove(kChart.c_str());
      const Outcome r = runPlanWith(mode.arguments, c.line + "\n");
      if (!mode.grid && c.target_message == "-") {
        EXPECT_EQ(r.status, 0) << r.err;
        continue;
      }
      const std::string& message =
          mode.grid || c.target_message.empty() ? c.message : c.target_message;
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err, "belrovin-plan: " + message + "\n");
      EXPECT_EQ(r.out, "");
      EXPECT_FALSE(chartWritten());
    }
  }
  // PS plays no part where every period is a capture period.
  EXPECT_EQ(runPlanWith({}, "10 0 .8 1.5 .3 .5 1 250 1000 250 .1 .9 .1 0 0\n").status, 0);
  // FY only in the two-age model.
  EXPECT_EQ(runPlanWith({}, "10 1 .8 .5 0 2 1 250 1000 250 .1 .9 .1 0 0\n").status, 0);
  std::remove(kChart.c_str());
}

TEST(PlanMeaning, ValuesAtTheEdgesOfTheirMeaningAreRun) {
  for (const std::string line : {
           "6 1 1 0 .3 0 1 1 1 1 1 1 1 0 0",  // FI 1, PS 0, FY 0, PRPPC * P = 1, N 1
           "6 1 0 1 .3 1 0 1 1 1 0 0 1 0 0",  // FI 0, PS 1, FY 1, PRPPC 0, P 0
       }) {
    SCOPED_TRACE(line);
    for (const Mode& mode : kModes) {
      SCOPED_TRACE(mode.arguments[0]);
      const Outcome r = runPlanWith(mode.arguments, line + "\n");
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.err, "");
    }
  }
  std::remove(kChart.c_str());
}

TEST(PlanMeaning, PAboveOneOnlyByTheStepBeyondP2IsLeftOutWithANote) {
  struct Case {
    std::string line;
    std::string left_out, last_run;  // the P left out, and the last P run
  };
  const Case cases[] = {
      {"10 1 .8 .5 .3 .5 1 250 500 250 .1 .9 .2 0 0", "1.1", "0.9"},
      {"10 1 .8 .5 .3 .5 1 250 500 250 .05 1 .05 0 0", "1.0000001", "0.95000017"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string note = "belrovin-plan: note: P = " + c.left_out +
                             ", one step of PINC beyond P2 by the grid rule, lies above 1 and is "
                             "left out\n";
    for (const Mode& mode : kModes) {
      SCOPED_TRACE(mode.arguments[0]);
      const Outcome r = runPlanWith(mode.arguments, c.line + "\n");
      EXPECT_EQ(r.status, 0);
      // The target scan does not run the line's P: no note.
      EXPECT_EQ(r.err, mode.grid ? note : "");
      EXPECT_EQ(r.out.find("," + c.left_out + ","), std::string::npos);
      if (mode.block_rows) {
        EXPECT_NE(r.out.find("\n500," + c.last_run + ",adult_survival,mean,"), std::string::npos);
      }
    }
  }
  std::remove(kChart.c_str());
}
