#include "run/command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Action = BelrovinArguments::Action;

struct ArgumentsCase {
  std::vector<const char*> arguments;  // after the program's name
  Action action;
  std::string file;
  std::string problem;  // the start of it
};

TEST(Arguments, FileHelpVersionAndUsageErrors) {
  const ArgumentsCase cases[] = {
      {{}, Action::Run, "", ""},
      {{"-"}, Action::Run, "", ""},
      {{"design.txt"}, Action::Run, "design.txt", ""},
      {{"--", "-design"}, Action::Run, "-design", ""},
      {{"--", "--help"}, Action::Run, "--help", ""},
      {{"--help"}, Action::Help, "", ""},
      {{"design.txt", "--help"}, Action::Help, "design.txt", ""},
      {{"--version"}, Action::Version, "", ""},
      {{"--version", "--help"}, Action::Version, "", ""},
      {{"--bogus"}, Action::Usage, "", "unknown option \"--bogus\"; usage: belrovin [FILE]"},
      {{"-h"}, Action::Usage, "", "unknown option \"-h\""},
      {{"--help", "-x"}, Action::Usage, "", "unknown option \"-x\""},
      {{"a.txt", "b.txt"},
       Action::Usage,
       "",
       "a second FILE, \"b.txt\": belrovin reads one design"},
      {{"-", "-"}, Action::Usage, "", "a second FILE, \"-\""},
      {{"--a\nb\x7f\xc3\xa9"}, Action::Usage, "", "unknown option \"--a\\x0Ab\\x7F\xc3\xa9\";"},
  };
  for (const ArgumentsCase& c : cases) {
    const BelrovinArguments parsed =
        parseArguments(static_cast<int>(c.arguments.size()), c.arguments.data());
    std::string shown;
    for (const char* argument : c.arguments) shown += std::string(argument) + " ";
    EXPECT_EQ(parsed.action, c.action) << shown;
    if (c.action != Action::Usage) {
      EXPECT_EQ(parsed.file, c.file) << shown;
    }
    EXPECT_EQ(parsed.problem.rfind(c.problem, 0), 0u) << shown << "-> " << parsed.problem;
  }
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome command(std::vector<const char*> arguments, const std::string& input = "") {
  arguments.insert(arguments.begin(), "belrovin");
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status =
      runBelrovinCommand(static_cast<int>(arguments.size()), arguments.data(), in, out, err);
  return {status, out.str(), err.str()};
}

std::string fileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const std::string kExample = BELROVIN_SOURCE_DIR "/examples/two-age-resighting.txt";
const std::string kReport = BELROVIN_SOURCE_DIR "/tests/reports/two-age-resighting.out";

TEST(Command, HelpAndVersionGoToStandardOutput) {
  const Outcome help = command({"--help"}, "not read\n");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, kBelrovinHelp);
  EXPECT_EQ(help.err, "");

  const Outcome version = command({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("belrovin 1.", 0), 0u) << version.out;
  EXPECT_EQ(version.out.back(), '\n');
  EXPECT_EQ(version.err, "");
}

TEST(Command, ReadsTheDesignFromFileOrStandardInput) {
  const std::string report = fileText(kReport);
  ASSERT_FALSE(report.empty());
  const Outcome from_file = command({kExample.c_str()}, "not read\n");
  EXPECT_EQ(from_file.status, 0) << from_file.err;
  EXPECT_EQ(from_file.out, report);
  EXPECT_EQ(from_file.err, "");

  const Outcome dash = command({"-"}, fileText(kExample));
  EXPECT_EQ(dash.status, 0) << dash.err;
  EXPECT_EQ(dash.out, report);
}

TEST(Command, UsageErrorsAndFilesThatCannotBeOpenedEndWithStatus2) {
  const std::string usage = "usage: belrovin [FILE], belrovin --help, belrovin --version\n";
  const std::string wanted = "; FILE must be a readable design file, or - for standard input\n";
  struct Case {
    std::vector<const char*> arguments;
    std::string err;
  };
  const Case cases[] = {
      {{"--bogus"}, "belrovin: unknown option \"--bogus\"; " + usage},
      {{"a.txt", "b.txt"},
       "belrovin: a second FILE, \"b.txt\": belrovin reads one design; " + usage},
      {{"/nonexistent/design.txt"},
       "belrovin: cannot open \"/nonexistent/design.txt\": No such file or directory" + wanted},
      {{BELROVIN_SOURCE_DIR "/examples"},
       "belrovin: cannot open \"" BELROVIN_SOURCE_DIR "/examples\": Is a directory" + wanted},
  };
  for (const Case& c : cases) {
    const Outcome r = command(c.arguments, "10 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1\n");
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.out, "") << c.err;
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
