/*
 * Tests runBelrovinCommand, the command-line entry, by calling it with a made-up argument list and
 * string streams, then checking its exit status and both output texts. The command helper puts the
 * program name first, feeds a given standard input and collects status, standard output and
 * standard error. The cases cover --help and --version, reading the design from a named FILE or
 * from standard input, and usage or open errors, which end with status 2 and leave standard output
 * empty.
 */
#include "run/command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome command(std::vector<const char*> arguments, const std::string& input = "") {
  // The program name fills argv[0], so each test lists only the real arguments, and argc counts
  // the name too.
  arguments.insert(arguments.begin(), "belrovin");
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status =
      runBelrovinCommand(static_cast<int>(arguments.size()), arguments.data(), in, out, err);
  return {status, out.str(), err.str()};
}

std::string fileText(const std::string& path) {
  // Binary mode keeps line ends as stored, so the report compares byte for byte.
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// BELROVIN_SOURCE_DIR must expand to a string literal, which is joined with the path literal at
// compile time.
const std::string kExample = BELROVIN_SOURCE_DIR "/examples/two-age-resighting.txt";
const std::string kReport = BELROVIN_SOURCE_DIR "/tests/reports/two-age-resighting.out";
const std::string kUsage = "usage: belrovin [FILE]\n       belrovin --help | --version\n";

TEST(Command, HelpAndVersionGoToStandardOutput) {
  for (const std::vector<const char*>& arguments :
       {std::vector<const char*>{"--help"}, {"design.txt", "--help"}, {"--help", "--version"}}) {
    const Outcome help = command(arguments, "not read\n");
    EXPECT_EQ(help.status, 0);
    // rfind(text, 0) == 0 tests that the output begins with text.
    EXPECT_EQ(help.out.rfind(kUsage + "\nReads a design from FILE", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("\nExit status: 0 done"), std::string::npos);
    EXPECT_EQ(help.err, "");
  }
  for (const std::vector<const char*>& arguments :
       {std::vector<const char*>{"--version"}, {"--version", "--help"}}) {
    const Outcome version = command(arguments);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("belrovin 1.", 0), 0u) << version.out;
    EXPECT_EQ(version.out.back(), '\n');
    EXPECT_EQ(version.err, "");
  }
}

TEST(Command, ReadsTheDesignFromFileOrStandardInput) {
  const std::string report = fileText(kReport);
  ASSERT_FALSE(report.empty());
  for (const std::vector<const char*>& arguments :
       {std::vector<const char*>{kExample.c_str()}, {"--", kExample.c_str()}}) {
    const Outcome from_file = command(arguments, "not read\n");
    EXPECT_EQ(from_file.status, 0) << from_file.err;
    EXPECT_EQ(from_file.out, report);
    EXPECT_EQ(from_file.err, "");
  }
  for (const std::vector<const char*>& arguments :
       {std::vector<const char*>{}, {"-"}, {"--", "-"}}) {
    const Outcome piped = command(arguments, fileText(kExample));
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, report);
  }
}

TEST(Command, UsageErrorsAndFilesThatCannotBeOpenedEndWithStatus2) {
  // Open failures print the system's reason and then this line, without the usage text.
  const std::string wanted = "; FILE must be a readable design file, or - for standard input\n";
  struct Case {
    std::vector<const char*> arguments;
    std::string err;
  };
  // There are no short aliases and no abbreviations, so "-h" and "--vers" are unknown. An option
  // after --help is still checked. Control bytes in an option are quoted in hexadecimal, while
  // bytes above 127 pass through unchanged.
  const Case cases[] = {
      {{"--bogus"}, "belrovin: unknown option \"--bogus\"\n" + kUsage},
      {{"-h"}, "belrovin: unknown option \"-h\"\n" + kUsage},
      {{"--vers"}, "belrovin: unknown option \"--vers\"\n" + kUsage},
      {{"--help", "-x"}, "belrovin: unknown option \"-x\"\n" + kUsage},
      {{"--a\nb\x7f\xc3\xa9"}, "belrovin: unknown option \"--a\\x0Ab\\x7F\xc3\xa9\"\n" + kUsage},
      {{"--help=x"}, "belrovin: --help takes no value: --help=x\n" + kUsage},
      {{"a.txt", "b.txt"},
       "belrovin: a second FILE, \"b.txt\": belrovin reads one design\n" + kUsage},
      {{"--", "-design"}, "belrovin: cannot open \"-design\": No such file or directory" + wanted},
      {{"/nonexistent/design.txt"},
       "belrovin: cannot open \"/nonexistent/design.txt\": No such file or directory" + wanted},
      {{BELROVIN_SOURCE_DIR "/examples"},
       "belrovin: cannot open \"" BELROVIN_SOURCE_DIR "/examples\": Is a directory" + wanted},
  };
  for (const Case& c : cases) {
    // The input is a full fifteen-value parameter line, so status 2 and empty output can only come
    // from the arguments.
    const Outcome r = command(c.arguments, "10 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1\n");
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.out, "") << c.err;
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
