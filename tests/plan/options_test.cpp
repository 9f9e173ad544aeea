// The command line, and the ends of a run that belrovin-plan shares with belrovin.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "plan_run.h"

namespace {

const std::string kDesign = "10 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1\n";

}  // namespace

TEST(PlanOptions, BadCommandLinesGiveTheUsageAndStatus2) {
  struct Case {
    std::initializer_list<std::string> arguments;
    std::string problem;  // a piece of the message
  };
  const Case cases[] = {
      {{"--cvs"}, "invalid option --cvs"},
      {{"-x"}, "invalid option -x"},
      {{"--target"}, "--target needs a value"},
      {{"--svg"}, "--svg needs a value"},
      {{"--svg", ""}, "--svg needs a file name"},
      {{"--target", "N=0"}, "bad target N"},
      {{"--target=N=0.1,Q=0.1"}, "bad target 'Q=0.1'"},
      {{"--target", "N=0.1,N=0.2"}, "target N given twice"},
      {{"--target", "N=0.1,PHI=0.1", "--target=YOUNG=0.1,N=0.2"}, "target N given twice"},
      {{"--svg", "a.svg", "--svg=b.svg"}, "--svg given twice (a.svg, b.svg): give one chart file"},
      {{"--svg", "a\nb.svg", "--svg", "c.svg"}, "--svg given twice (a\\x0Ab.svg, c.svg)"},
      {{"--simulate", "10", "--simulate", "20"}, "--simulate given twice: give it once"},
      {{"--simulate", "10", "--seed", "1", "--seed", "1"}, "--seed given twice"},
      {{"-\xC3\xA9"}, "invalid option -\xC3\xA9: belrovin-plan has long options alone"},
      {{"--csv", "-\xC3\xA9"}, "invalid option -\xC3\xA9:"},
      {{"-\xC3"}, "invalid option -\xC3:"},
      {{"--svg", "-\xC3", "-\xC3\xA9x"}, "invalid option -\xC3\xA9:"},
      {{"--csv", "-\x01"}, "invalid option -\\x01:"},
      {{"--s", "x"}, "ambiguous option --s: --svg, --simulate or --seed?"},
      {{"--csv=yes"}, "--csv takes no value: --csv=yes"},
      {{"a.txt", "b.txt"}, "unexpected argument b.txt after the design file a.txt"},
      {{"--csv", "--target", "N=0.1"}, "--csv and --target"},
      {{"--simulate", "0"}, "--simulate takes the number of replicates"},
      {{"--simulate", "-5"}, "not '-5'"},
      {{"--simulate", "+5"}, "not '+5'"},
      {{"--simulate", "1e3"}, "not '1e3'"},
      {{"--simulate", "many"}, "not 'many'"},
      {{"--simulate", "100000001"}, "from 1 to 100000000"},
      {{"--simulate", "99999999999999999999999"}, "not '99999999999999999999999'"},
      {{"--simulate"}, "--simulate needs a value"},
      {{"--simulate", "100", "--seed", "-1"}, "--seed takes a whole number"},
      {{"--simulate", "100", "--seed", "18446744073709551616"}, "--seed takes"},
      {{"--simulate", "100", "--threads", "0"}, "--threads takes a whole number from 1 to 256"},
      {{"--simulate", "100", "--threads", "257"}, "not '257'"},
      {{"--seed", "7"}, "--seed and --threads go with --simulate REPS"},
      {{"--csv", "--simulate", "10"}, "--csv and --simulate"},
  };
  for (const Case& c : cases) {
    const Outcome r = runPlanWith(c.arguments, kDesign);
    EXPECT_EQ(r.status, 2) << c.problem;
    EXPECT_EQ(r.out, "") << c.problem;
    EXPECT_EQ(r.err.rfind("belrovin-plan: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\nusage: belrovin-plan "), std::string::npos) << r.err;
  }
}

TEST(PlanOptions, HelpAndVersionReadNoInput) {
  const Outcome help = runPlanWith({"--help"}, "");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* piece : {"usage: belrovin-plan", "--csv", "--target", "--svg",
                            "| belrovin-plan --target N=0.10,PHI=0.05\n", "Exit status"}) {
    EXPECT_NE(help.out.find(piece), std::string::npos) << piece;
  }
  const Outcome version = runPlanWith({"--version"}, "");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("belrovin-plan ", 0), 0u);
}

TEST(PlanOptions, TheTableIsTheDefault) {
  const Outcome table = runPlanWith({}, kDesign);
  EXPECT_EQ(table.status, 0);
  EXPECT_EQ(table.out.rfind("N,P,estimate,period,value,min_MJ\n500,0.3,adult_survival,mean,", 0),
            0u);
  EXPECT_EQ(runPlanWith({"--csv"}, kDesign).out, table.out);
  // Parsing starts afresh on every call: the same options give the same result.
  EXPECT_EQ(runPlanWith({"--csv"}, kDesign).out, table.out);
}

TEST(PlanOptions, InputErrorsEndAsInBelrovin) {
  for (const std::string input : {
           "",                                                         // no parameter line
           "10 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0\n",             // fourteen values
           "10.0 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1\n",         // bad NPER
           "37 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1\n",           // beyond 36 periods
           "10 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1\n3\n12 x\n",  // bad collected value
           "10 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1\n0\n\n",      // young releases missing
           "10 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1\n40\n",       // nper1 beyond 36
       }) {
    const Outcome report = runReport(input);
    for (const char* option : {"--csv", "--target=N=0.1"}) {
      const Outcome plan = runPlanWith({option}, input);
      EXPECT_EQ(plan.status, 2) << input;
      EXPECT_EQ(plan.status, report.status) << input;
      // The same diagnostic after each program's name.
      EXPECT_EQ("belrovin" + plan.err.substr(std::string("belrovin-plan").size()), report.err)
          << input;
      EXPECT_EQ(plan.err.rfind("belrovin-plan: ", 0), 0u) << plan.err;
      EXPECT_EQ(plan.out, "") << input;
    }
  }
}

TEST(PlanOptions, LineThatDoesNotBeginWithADigitEndsQuietly) {
  for (const char* input : {"\n", "x\n", " 10 1\n"}) {
    const Outcome r = runPlanWith({}, input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
  }
}

TEST(PlanOptions, ChartFileThatCannotBeWrittenGivesStatus3) {
  const Outcome r = runPlanWith({"--svg", "/nonexistent-directory/chart.svg"}, kDesign);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err,
            "belrovin-plan: cannot write /nonexistent-directory/chart.svg: No such file or "
            "directory\n");
}

TEST(PlanOptions, DesignFromAFileOrStandardInput) {
  const std::string file = testing::TempDir() + "plan-design.txt";
  std::ofstream(file) << kDesign;
  const Outcome piped = runPlanWith({"--target", "N=0.1"}, kDesign);
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(runPlanWith({"--target", "N=0.1", file}, "").out, piped.out);
  EXPECT_EQ(runPlanWith({file, "--target", "N=0.1"}, "").out, piped.out);
  EXPECT_EQ(runPlanWith({"--target", "N=0.1", "-"}, kDesign).out, piped.out);
  std::remove(file.c_str());
  for (const std::string& bad : {file, testing::TempDir()}) {
    const Outcome r = runPlanWith({bad}, kDesign);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("belrovin-plan: cannot open \"" + bad + "\": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("; FILE must be a readable design file, or - for standard input\n"),
              std::string::npos)
        << r.err;
  }
}
