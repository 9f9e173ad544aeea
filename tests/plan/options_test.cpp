// The command line, and the ends of a run that belrovin-plan shares with belrovin.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "plan_run.h"

namespace {

// The single parameter line that most tests here run. TheTableIsTheDefault shows it runs to status
// 0, so in the option cases any failure comes from the command line.
const std::string kDesign = "10 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1\n";

}  // namespace

TEST(PlanOptions, BadCommandLinesGiveTheUsageAndStatus2) {
  // The usage is the help text up to its first blank line, and it keeps that line's own newline,
  // hence the + 1. If there were no blank line, npos + 1 would wrap to 0, the usage would be
  // empty, and the next assertion would fail.
  const std::string help = runPlanWith({"--help"}, "").out;
  const std::string usage = help.substr(0, help.find("\n\n") + 1);
  ASSERT_EQ(usage.rfind("usage: belrovin-plan ", 0), 0u);
  struct Case {
    std::initializer_list<std::string> arguments;
    // Only a piece of each message is matched, so one case can check a long message by a prefix or
    // middle part.
    std::string problem;  // a piece of the message
  };
  // Every case must be rejected whatever the design is. The non-ASCII cases show that complete
  // UTF-8 bytes are echoed as they are, while control bytes appear escaped as \x01 or \x0A.
  // "-\xC3" after --svg is consumed as a file name, so only the next word counts as an unknown
  // option.
  const Case cases[] = {
      {{"--cvs"}, "unknown option \"--cvs\""},
      {{"-x"}, "unknown option \"-x\""},
      {{"--s", "x"}, "unknown option \"--s\""},  // no abbreviations
      {{"--vers"}, "unknown option \"--vers\""},
      {{"--target"}, "--target needs a value"},
      {{"--svg"}, "--svg needs a value"},
      {{"--svg", ""}, "--svg needs a file name"},
      {{"--svg="}, "--svg needs a file name"},
      {{"--target", "N=0"}, "bad target N"},
      {{"--target", "N=1" + std::string(400, '0')},
       "0: the CV wanted lies beyond the range of numbers the program holds (about 4.9e-324 to "
       "1.8e308); give it as N=0.1"},
      {{"--target", "PHI=1e-400"}, "bad target PHI=1e-400: the CV wanted lies beyond the range"},
      {{"--target=N=0.1,Q=0.1"}, "bad target 'Q=0.1'"},
      {{"--target", "N=0.1,N=0.2"}, "target N given twice"},
      {{"--target", "N=0.1,PHI=0.1", "--target=YOUNG=0.1,N=0.2"}, "target N given twice"},
      {{"--svg", "a.svg", "--svg=b.svg"}, "--svg given twice (a.svg, b.svg): give one chart file"},
      {{"--svg", "a\nb.svg", "--svg", "c.svg"}, "--svg given twice (a\\x0Ab.svg, c.svg)"},
      {{"--simulate", "10", "--simulate", "20"}, "--simulate given twice: give it once"},
      {{"--simulate", "10", "--seed", "1", "--seed", "1"}, "--seed given twice"},
      {{"-\xC3\xA9"}, "unknown option \"-\xC3\xA9\""},
      {{"--svg", "-\xC3", "-\xC3\xA9x"}, "unknown option \"-\xC3\xA9x\""},
      {{"--csv", "-\x01"}, "unknown option \"-\\x01\""},
      {{"--csv=yes"}, "--csv takes no value: --csv=yes"},
      {{"--help=x"}, "--help takes no value: --help=x"},
      {{"a.txt", "b.txt"}, "a second FILE, \"b.txt\": belrovin-plan reads one design"},
      {{"--csv", "--target", "N=0.1"}, "--csv and --target write different tables"},
      {{"--simulate", "0"},
       "--simulate takes the number of replicates, a whole number from 1 to 100000000, not '0'"},
      {{"--simulate", "-5"}, "not '-5'"},
      {{"--simulate", "+5"}, "not '+5'"},
      {{"--simulate", "1e3"}, "not '1e3'"},
      {{"--simulate", "many"}, "not 'many'"},
      {{"--simulate", "100000001"}, "from 1 to 100000000"},
      {{"--simulate", "99999999999999999999999"}, "not '99999999999999999999999'"},
      {{"--simulate"}, "--simulate needs a value"},
      {{"--simulate", "100", "--seed", "-1"},
       "--seed takes a whole number from 0 to 18446744073709551615, not '-1'"},
      {{"--simulate", "100", "--seed", "18446744073709551616"}, "--seed takes"},
      {{"--simulate", "100", "--threads", "0"},
       "--threads takes a whole number from 1 to 256, not '0'"},
      {{"--simulate", "100", "--threads", "257"}, "not '257'"},
      {{"--seed", "7"}, "--seed and --threads go with --simulate REPS"},
      {{"--threads", "2", "--help"}, "--seed and --threads go with --simulate REPS"},
      {{"--csv", "--simulate", "10"}, "--csv and --simulate write different tables"},
      {{"--power", "decline=-0.1"},
       "bad effect 'decline=-0.1': write survival= or population= and a change, as "
       "survival=-0.1"},
      {{"--power", "survival"}, "bad effect 'survival'"},
      {{"--power", "survival=-1"},
       "bad effect survival=-1: the change must be a number above -1, as survival=-0.1 for a "
       "fall of 10 %"},
      {{"--power", "population=x"}, "bad effect population=x"},
      {{"--power", "survival=-0.1,survival=-0.2"}, "effect survival given twice: give it once"},
      {{"--power", "survival=-0.1", "--power", "population=-0.1"}, "--power given twice"},
      {{"--process-sd", "0.1"}, "--process-sd goes with --power survival=R"},
      {{"--power", "survival=-0.1", "--process-sd-population", "0.1"},
       "--process-sd-population goes with --power population=R"},
      {{"--power", "survival=-0.1", "--process-sd", "-0.1"},
       "--process-sd takes a standard deviation, a number from 0, not '-0.1'"},
      {{"--power", "survival=-0.1", "--process-sd", "inf"}, "not 'inf'"},
      {{"--alpha", "0.1"}, "--alpha and --one-sided go with --power LIST"},
      {{"--one-sided"}, "--alpha and --one-sided go with --power LIST"},
      {{"--power", "population=0.1", "--alpha", "1"},
       "--alpha takes the level of the test, a number above 0 and below 1, not '1'"},
      {{"--target", "power=0.8"}, "a power target goes with --power LIST"},
      {{"--power", "survival=-0.1", "--target", "power=1"},
       "bad target power=1: the power wanted must be a number above 0 and below 1, as power=0.8"},
      {{"--power", "survival=-0.1", "--target", "power=0.8,power=0.9"}, "target power given twice"},
      {{"--target", "Q=1"},
       "bad target 'Q=1': write N=, PHI= or YOUNG= and a CV, or power= and a "
       "power"},
  };
  for (const Case& c : cases) {
    // Every case runs against kDesign, so only the arguments can cause the failure.
    const Outcome r = runPlanWith(c.arguments, kDesign);
    EXPECT_EQ(r.status, 2) << c.problem;
    EXPECT_EQ(r.out, "") << c.problem;
    // The message must begin with the program's name. The usage that follows is checked as
    // everything after the message's first line.
    EXPECT_EQ(r.err.rfind("belrovin-plan: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
    // One line, then the usage as --help begins.
    EXPECT_EQ(r.err.substr(r.err.find('\n') + 1), usage) << r.err;
  }
}

TEST(PlanOptions, HelpAndVersionReadNoInput) {
  // The empty standard input shows that --help needs no design to succeed.
  const Outcome help = runPlanWith({"--help"}, "");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  // The pieces cover the options, an example command line, the exit statuses and the ranges of the
  // seed and thread count that the option errors also quote.
  for (const char* piece :
       {"usage: belrovin-plan", "--csv", "--target", "--svg",
        "| belrovin-plan --target N=0.10,PHI=0.05\n", "Exit status",
        "the seed, 0 to 18446744073709551615 (default 1)", "threads, 1 to 256 (default"}) {
    EXPECT_NE(help.out.find(piece), std::string::npos) << piece;
  }
  // The first of --help and --version, as in belrovin.
  EXPECT_EQ(runPlanWith({"--help", "--version", "a.txt"}, "").out, help.out);
  // With --version first, it wins over the --help after it, the reverse of the call before.
  const Outcome version = runPlanWith({"--version", "--help"}, "");
  EXPECT_EQ(version.status, 0);
  // The version text begins with the program's name and a major version of 1.
  EXPECT_EQ(version.out.rfind("belrovin-plan 1.", 0), 0u);
  // Its only newline is its last character, so the version is exactly one line.
  EXPECT_EQ(version.out.find('\n'), version.out.size() - 1);
}

TEST(PlanOptions, TheTableIsTheDefault) {
  // With no options the tidy table is written: its header, then a first row at N 500 and P 0.3,
  // the line's items 8 and 11.
  const Outcome table = runPlanWith({}, kDesign);
  EXPECT_EQ(table.status, 0);
  EXPECT_EQ(table.out.rfind("N,P,estimate,period,value,min_MJ\n500,0.3,adult_survival,mean,", 0),
            0u);
  // --csv names this same default table.
  EXPECT_EQ(runPlanWith({"--csv"}, kDesign).out, table.out);
  // Parsing starts afresh on every call: the same options give the same result.
  EXPECT_EQ(runPlanWith({"--csv"}, kDesign).out, table.out);
}

TEST(PlanOptions, InputErrorsEndAsInBelrovin) {
  // Each input is malformed in a different way, and each must fail under both the table and the
  // target scan.
  for (const std::string input : {
           "",                                                         // no parameter line
           "10 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0\n",             // fourteen values
           "10.0 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1\n",         // bad NPER
           "37 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1\n",           // beyond 36 periods
           "10 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1\n3\n12 x\n",  // bad collected value
           "10 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1\n0\n\n",      // young releases missing
           "10 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1\n40\n",       // nper1 beyond 36
       }) {
    // The report is run once for each input and serves as the reference for both options.
    const Outcome report = runReport(input);
    for (const char* option : {"--csv", "--target=N=0.1"}) {
      const Outcome plan = runPlanWith({option}, input);
      // Status 2 for a design error, the same status as the report.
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
  // A first line that is blank, begins with a letter, or begins with a space before its digits
  // ends the run with status 0 and no output at all.
  for (const char* input : {"\n", "x\n", " 10 1\n"}) {
    const Outcome r = runPlanWith({}, input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
  }
}

// A chart that cannot be written gives status 3, not the 2 of a usage or input error. The message
// names the chart and then the step that failed, the temporary file in the chart's directory. In
// the /proc case the named file exists, but no new file can be made beside it.
TEST(PlanOptions, ChartFileThatCannotBeWrittenGivesStatus3WithTheStepThatFailed) {
  const struct {
    std::string file, message;
  } cases[] = {
      {"/nonexistent-directory/chart.svg",
       "cannot write the chart to /nonexistent-directory/chart.svg: cannot create a temporary file "
       "in /nonexistent-directory: No such file or directory"},
      // A file of a directory where no file can be made.
      {"/proc/version",
       "cannot write the chart to /proc/version: cannot create a temporary file in /proc: No such "
       "file or directory"},
  };
  for (const auto& c : cases) {
    const Outcome r = runPlanWith({"--svg", c.file}, kDesign);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "belrovin-plan: " + c.message + "\n");
  }
}

// A symbolic link: the file it names is replaced, whole, and the link stays.
TEST(PlanOptions, ChartThroughASymbolicLinkReplacesTheFileItNames) {
  // mkdtemp rewrites the XXXXXX in place, so folder must be a mutable string passed by data().
  std::string folder = testing::TempDir() + "plan-links-XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  ASSERT_EQ(mkdir((folder + "/links").c_str(), 0777), 0);
  ASSERT_EQ(mkdir((folder + "/charts").c_str(), 0777), 0);
  const std::string earlier = folder + "/charts/earlier.svg";
  // Text that is not a chart, so a successful replacement shows in the file's first line.
  std::ofstream(earlier) << "earlier chart";
  const struct {
    std::string link, named;  // the link, relative, and the file it names
  } cases[] = {
      {"to-earlier.svg", "../charts/earlier.svg"},
      {"to-new.svg", "../charts/new.svg"},  // named by the link, not yet there
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    const std::string link = folder + "/links/" + c.link;
    // A relative link target resolves from the links folder, so "../charts/..." names a file in
    // the charts folder.
    ASSERT_EQ(symlink(c.named.c_str(), link.c_str()), 0);
    const Outcome r = runPlanWith({"--svg", link}, kDesign);
    EXPECT_EQ(r.status, 0) << r.err;
    // readlink does not end its result with a NUL. The zeroed buffer and the size minus one keep
    // the text terminated for the comparison below.
    char named[256] = {};
    EXPECT_EQ(readlink(link.c_str(), named, sizeof named - 1),
              static_cast<ssize_t>(c.named.size()));
    // The link still holds its own relative target, so the program wrote to the file the link
    // names rather than replacing the link.
    EXPECT_EQ(named, c.named);
    // Opened through the same relative path the link uses, so this reads the file the link names.
    std::ifstream file(folder + "/links/" + c.named);
    std::string first;
    std::getline(file, first);
    // In both cases, replacing an existing file or creating a new one, the named file now starts
    // with an XML declaration, so it is a chart.
    EXPECT_EQ(first.rfind("<?xml", 0), 0u) << first;
  }
  // Nothing else stays: no temporary file.
  for (const auto& [folder_name, entries] : {std::pair{"/links", 2}, std::pair{"/charts", 2}}) {
    DIR* dir = opendir((folder + folder_name).c_str());
    ASSERT_NE(dir, nullptr);
    int count = 0;
    while (const dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
    closedir(dir);
    EXPECT_EQ(count, entries) << folder_name;
  }
  // std::remove deletes files and empty folders. The files go first, and the empty name removes
  // the temporary folder itself last.
  for (const char* name : {"/links/to-earlier.svg", "/links/to-new.svg", "/charts/earlier.svg",
                           "/charts/new.svg", "/links", "/charts", ""}) {
    std::remove((folder + name).c_str());
  }
}

// Ctrl-C between blocks: status 130 with the rows written whole of the
// blocks (of the target scan, the population sizes) done.
TEST(PlanOptions, CtrlCEndsEveryLongRunWithTheRowsDone) {
  // Here N runs from 500 to 1500 and P from 0.3 to 0.5. With NPER 10 a block's first rows are 9
  // adult survival rows (mean and 8 intervals), 9 young, 9 population size (mean and periods 2 to
  // 9) and 8 expected marked, which gives the 1 + 9 + 9 + 9 + 8 below.
  const std::string design = "10 1 .8 .5 .5 .5 1 500 1500 500 .3 .5 .1 0 1\n";
  const std::string chart = testing::TempDir() + "cancelled.svg";
  const struct {
    std::vector<std::string> arguments;
    std::string message;
    // The lines written when Ctrl-C comes with the first write: the header
    // and the rows of the first block or population size (0: the run
    // writes no table).
    std::size_t lines;
  } cases[] = {
      {{"--csv"}, "cancelled; the rows of the blocks done are written", 1 + 9 + 9 + 9 + 8},
      {{"--target", "N=0.1"}, "cancelled; the rows of the population sizes done are written", 2},
      {{"--svg", chart}, "cancelled; no chart is written", 0},
      // The header alone: the first block's replicates stop at once.
      {{"--simulate", "10", "--threads", "1"},
       "simulation cancelled; the rows of the blocks done are written",
       1},
      // The answers in simulation, N by N.
      {{"--target", "N=0.1", "--simulate", "10", "--threads", "1"},
       "cancelled; the rows of the population sizes done are written",
       2},
      // Each pass says what it has written: the grid before the chart.
      {{"--target", "N=0.1", "--svg", chart},
       "cancelled; the rows of the population sizes done are written",
       2},
      {{"--svg", chart, "--simulate", "10", "--threads", "1"}, "cancelled; no chart is written", 0},
  };
  for (const auto& c : cases) {
    std::string words;
    for (const std::string& argument : c.arguments) words += argument + " ";
    SCOPED_TRACE(words);
    // The uncancelled run supplies the full output, whose leading lines the cancelled run must
    // reproduce exactly.
    const Outcome whole = runPlanWith(c.arguments, design);
    ASSERT_EQ(whole.status, 0) << whole.err;
    // With the flag set before the run, cancellation is seen before any block, so nothing may be
    // written and no chart may exist.
    TestWatch watch;
    watch.cancel = true;
    PlanEnvironment environment;
    environment.watch = &watch;
    // Removed first, so a chart left by the whole run cannot be mistaken for one written by the
    // cancelled run.
    std::remove(chart.c_str());
    // From the start: nothing written.
    const Outcome at_once = runPlanWith(c.arguments, design, environment);
    EXPECT_EQ(at_once.status, 130);
    EXPECT_EQ(at_once.out, "");
    EXPECT_EQ(at_once.err, "belrovin-plan: " + c.message + "\n");
    EXPECT_FALSE(std::ifstream(chart).is_open());
    // Runs that write no table have no partial output to check.
    if (c.lines == 0) continue;
    // With the first write.
    watch.cancel = false;
    // The output holds the address of the flag the watch reads, so the cancel arrives with the
    // first write, as the case's comment describes.
    TestOutput output;
    output.cancel = &watch.cancel;
    const Outcome r = runPlanWith(c.arguments, design, environment, &output);
    EXPECT_EQ(r.status, 130);
    EXPECT_EQ(r.err, "belrovin-plan: " + c.message + "\n");
    std::size_t end = 0;
    // Advances past the first c.lines newlines. The cancelled output must equal that prefix
    // exactly: whole rows only, never part of one.
    for (std::size_t line = 0; line < c.lines; ++line) end = whole.out.find('\n', end) + 1;
    EXPECT_EQ(r.out, whole.out.substr(0, end));
  }
}

TEST(PlanOptions, DesignFromAFileOrStandardInput) {
  const std::string file = testing::TempDir() + "plan-design.txt";
  std::ofstream(file) << kDesign;
  // The piped run is the reference. The file may come before or after the options, and "-" means
  // standard input.
  const Outcome piped = runPlanWith({"--target", "N=0.1"}, kDesign);
  ASSERT_EQ(piped.status, 0) << piped.err;
  // Standard input is empty here, so matching output can only have come from the file.
  EXPECT_EQ(runPlanWith({"--target", "N=0.1", file}, "").out, piped.out);
  EXPECT_EQ(runPlanWith({file, "--target", "N=0.1"}, "").out, piped.out);
  EXPECT_EQ(runPlanWith({"--target", "N=0.1", "-"}, kDesign).out, piped.out);
  std::remove(file.c_str());
  // Both fail to open: the file was removed just above, and the temporary folder is a folder, not
  // a design file. Only the start and end of the message are fixed; the reason between them is not
  // checked.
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
