// The command line both programs share: a table of options, --help,
// --version and one FILE.
#include "input/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

// The ids are 0 and 1, which shown prints as the option numbers.
enum : int { kFlag, kValue };
// The --flag option takes no value and --value needs one; the last field is the id reported for
// each given option.
constexpr OptionSpec kOptions[] = {{"flag", false, kFlag}, {"value", true, kValue}};

CommandProgram program() {
  // The help output is the usage, a blank line, then the help text; the version output is the
  // program name, a space and the version.
  return {"prog", "usage: prog [--flag] [--value V] [FILE]\n", "Help text.\n", "9.9", kOptions};
}

std::variant<CommandLine, Stop> parse(std::vector<const char*> arguments) {
  return parseCommandLine(program(), arguments);
}

// The options as "id=value" words, then "file=FILE", or the problem.
std::string shown(const std::variant<CommandLine, Stop>& parsed) {
  if (const auto* error = std::get_if<Stop>(&parsed)) {
    // Every usage problem must carry status 2.
    EXPECT_EQ(error->status, 2);
    return "problem: " + error->message;
  }
  const CommandLine& line = std::get<CommandLine>(parsed);
  // The first of --help and --version decides the action.
  std::string text = line.action == CommandLine::Action::Help      ? "help"
                     : line.action == CommandLine::Action::Version ? "version"
                                                                   : "run";
  // Options are listed in the order given, repeats included, with an empty value for --flag.
  for (const GivenOption& o : line.options) {
    text += ' ';
    text += std::to_string(o.id);
    text += '=';
    text += o.value;
  }
  return text + " file=" + line.file;
}

// Here --value takes the next argument as its value even when it looks like an option or is "-". A
// "--" ends the options, so anything after it is the FILE. Options are still parsed after --help
// or --version, so their problems still stop the run. Only a whole name matches, and "-" counts as
// a FILE.
TEST(CommandLine, OptionsByTheirWholeNameValuesAfterAnEqualsSignOrInTheNextArgument) {
  const struct {
    std::vector<const char*> arguments;
    std::string parsed;
  } cases[] = {
      {{}, "run file="},
      {{"design.txt"}, "run file=design.txt"},
      {{"-"}, "run file=-"},
      {{"--flag", "a.txt", "--value", "3"}, "run 0= 1=3 file=a.txt"},
      {{"--value=3", "--value", "--flag", "--flag"}, "run 1=3 1=--flag 0= file="},
      {{"--value="}, "run 1= file="},
      {{"--value", "-"}, "run 1=- file="},
      {{"--value=a=b"}, "run 1=a=b file="},
      {{"--", "--flag"}, "run file=--flag"},
      {{"--flag", "--", "-"}, "run 0= file=-"},
      {{"--help"}, "help file="},
      {{"a.txt", "--help", "--version"}, "help file=a.txt"},
      {{"--version", "--flag", "--help"}, "version 0= file="},
      // No abbreviations: a name is whole or unknown.
      {{"--fla"}, "problem: unknown option \"--fla\""},
      {{"--vers"}, "problem: unknown option \"--vers\""},
      {{"--h"}, "problem: unknown option \"--h\""},
      {{"--flags"}, "problem: unknown option \"--flags\""},
      {{"--bogus=1"}, "problem: unknown option \"--bogus=1\""},
      {{"-f"}, "problem: unknown option \"-f\""},
      {{"-flag"}, "problem: unknown option \"-flag\""},
      {{"---flag"}, "problem: unknown option \"---flag\""},
      {{"--="}, "problem: unknown option \"--=\""},
      {{"--flag=yes"}, "problem: --flag takes no value: --flag=yes"},
      {{"--help=x"}, "problem: --help takes no value: --help=x"},
      {{"--version="}, "problem: --version takes no value: --version="},
      {{"--value"}, "problem: --value needs a value"},
      {{"a.txt", "b.txt"}, "problem: a second FILE, \"b.txt\": prog reads one design"},
      {{"-", "-"}, "problem: a second FILE, \"-\": prog reads one design"},
      {{"a.txt", "--", "--flag"}, "problem: a second FILE, \"--flag\": prog reads one design"},
      // The first problem in the order of the arguments.
      {{"a.txt", "b.txt", "--bogus"}, "problem: a second FILE, \"b.txt\": prog reads one design"},
      {{"--help", "-x", "--value"}, "problem: unknown option \"-x\""},
  };
  for (const auto& c : cases) {
    std::string words;
    // The arguments are joined only to label a failing case.
    for (const char* argument : c.arguments) words += std::string(argument) + " ";
    EXPECT_EQ(shown(parse(c.arguments)), c.parsed) << words;
  }
}

struct Outcome {
  int status;
  std::string out, err;
  std::string run;  // the file run, or "not run"
  Stop ended;       // a usage error, as written
};

// The program name is prepended as argv[0]. The reading callback returns a Stop when the first
// option's value is "bad", and otherwise returns the file. The run callback records the file and
// returns 7, which must become the status. The ended variable receives any usage error that is
// written.
Outcome command(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "prog");
  std::ostringstream out, err;
  std::string run = "not run";
  Stop ended{0, ""};
  const int status = runCommand(
      program(), static_cast<int>(arguments.size()), arguments.data(), out, err,
      +[](const CommandLine& line) -> std::variant<std::string, Stop> {
        if (!line.options.empty() && line.options[0].value == "bad") {
          // The \x01 checks that control characters are escaped when the message is written.
          return usageError("--value takes no 'bad'\x01", optionItem(kValue));
        }
        return line.file;
      },
      [&](const std::string& file) {
        run = file;
        return 7;
      },
      &ended);
  return {status, out.str(), err.str(), run, ended};
}

TEST(CommandLine, OneDispatchOfTheUsageErrorTheHelpTheVersionOrTheRun) {
  const Outcome run = command({"a.txt"});
  // The status comes from the run callback, and nothing is printed.
  EXPECT_EQ(run.status, 7);
  EXPECT_EQ(run.run, "a.txt");
  EXPECT_EQ(run.out + run.err, "");

  const Outcome help = command({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, "usage: prog [--flag] [--value V] [FILE]\n\nHelp text.\n");
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.run, "not run");

  const Outcome version = command({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "prog 9.9\n");

  // A problem of the parse or of the program's own reading of the options,
  // also beside --help: its line, control characters shown, then the usage.
  const struct {
    std::vector<const char*> arguments;
    std::string problem;
    StopItem item;
  } errors[] = {
      {{"--help", "--bogus\n"}, "unknown option \"--bogus\\x0A\"", {}},
      {{"--value", "bad", "--help"}, "--value takes no 'bad'\\x01", optionItem(kValue)},
  };
  // Both kinds of problem win over a --help given in the same line: stdout stays empty, and stderr
  // gets "prog: ", the message with control characters shown as \xNN, then the usage. The message
  // stored in ended is this escaped text.
  for (const auto& e : errors) {
    const Outcome r = command(e.arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "prog: " + e.problem + "\nusage: prog [--flag] [--value V] [FILE]\n");
    EXPECT_EQ(r.run, "not run");
    // The stop as written, with the option it concerns.
    EXPECT_EQ(r.ended.status, 2);
    EXPECT_EQ(r.ended.message, e.problem);
    EXPECT_EQ(r.ended.item.kind, e.item.kind);
    EXPECT_EQ(r.ended.item.index, e.item.index);
  }
}

// A usage error names the option it concerns, by its id; none where the
// argument is no option.
TEST(CommandLine, AUsageErrorNamesItsOption) {
  const struct {
    std::vector<const char*> arguments;
    StopItem item;
  } cases[] = {
      {{"--flag=1"}, optionItem(kFlag)},
      {{"--value"}, optionItem(kValue)},
      {{"--help=1"}, optionItem(kHelpOption)},
      {{"--version=1"}, optionItem(kVersionOption)},
      {{"--bogus"}, {}},
      {{"a", "b"}, {}},
  };
  // Both --help and --version report their own ids. An unknown option and a second FILE report an
  // empty item.
  for (const auto& c : cases) {
    const auto parsed = parse(c.arguments);
    ASSERT_TRUE(std::holds_alternative<Stop>(parsed)) << c.arguments[0];
    EXPECT_EQ(std::get<Stop>(parsed).item.kind, c.item.kind) << c.arguments[0];
    EXPECT_EQ(std::get<Stop>(parsed).item.index, c.item.index) << c.arguments[0];
  }
}

}  // namespace
