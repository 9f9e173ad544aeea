// The command line that both programs share: long options named in full
// from a table, --help, --version and one FILE, and one dispatch of a usage
// error, the help, the version or the run.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "input/stop.h"

// An option of a program's table.
struct OptionSpec {
  std::string_view name;  // without the leading "--"
  bool takes_value;
  int id;  // the program's own, 0 or more
};

// The ids of the options that every program has.
inline constexpr int kHelpOption = -1, kVersionOption = -2;

// An option as given.
struct GivenOption {
  int id;
  std::string_view name;  // the table's
  std::string value;      // empty for an option that takes none
};

struct CommandLine {
  enum class Action { Run, Help, Version };
  Action action = Action::Run;       // Help or Version: the first of them given
  std::vector<GivenOption> options;  // the program's, in the order given
  std::string file;                  // FILE; empty where none is given
};

// A command line that cannot be run: status 2, and the option (by its id)
// or target it concerns, or none.
inline Stop usageError(std::string problem, StopItem item = {}) {
  return {kExitBadInput, std::move(problem), item};
}

inline StopItem optionItem(int id) { return {StopItem::Kind::Option, id}; }

// A program as its command line shows it.
struct CommandProgram {
  std::string_view name;                // "belrovin"
  std::string_view usage;               // the lines of the usage, each ended
  std::string help;                     // what --help writes after the usage and a blank line
  std::string_view version;             // "1.0.0"
  std::span<const OptionSpec> options;  // besides --help and --version
};

// Reads `arguments` (those after the program's name). An argument
// "--NAME=VALUE" or "--NAME" names an option of the program, or --help or
// --version, in full; an option that takes a value takes what follows '=',
// or else the next argument, whatever it is. "--" ends the options. "-",
// every argument that does not begin with '-', and every argument after
// "--" is FILE, which is given once; any other argument that begins with
// '-' is unknown. The first problem, in the order of the arguments, is a
// usage error.
std::variant<CommandLine, Stop> parseCommandLine(const CommandProgram& program,
                                                 std::span<const char* const> arguments);

// "NAME: PROBLEM", control characters shown, and the usage to `err`; sets
// `ended`, where given, to the stop as written. Returns status 2.
int reportUsageError(const CommandProgram& program, const Stop& error, std::ostream& err,
                     Stop* ended);

// The help or the version to `out`; returns the exit status (3 where `out`
// cannot be written).
int writeHelpOrVersion(const CommandProgram& program, CommandLine::Action action, std::ostream& out,
                       std::ostream& err);

// The whole program on `argv` (its name first): parses the command line,
// makes it the program's request with `resolve` (or a usage error), then
// writes the help or the version, or returns `run(request)`, the run's exit
// status.
template <class Request, class Run>
int runCommand(const CommandProgram& program, int argc, const char* const* argv, std::ostream& out,
               std::ostream& err, std::variant<Request, Stop> (*resolve)(const CommandLine&),
               Run&& run, Stop* ended = nullptr) {
  const std::span<const char* const> arguments(argv, static_cast<std::size_t>(argc));
  const auto parsed = parseCommandLine(program, arguments.subspan(argc > 0 ? 1 : 0));
  if (const auto* error = std::get_if<Stop>(&parsed)) {
    return reportUsageError(program, *error, err, ended);
  }
  const CommandLine& line = std::get<CommandLine>(parsed);
  const std::variant<Request, Stop> request = resolve(line);
  if (const auto* error = std::get_if<Stop>(&request)) {
    return reportUsageError(program, *error, err, ended);
  }
  if (line.action != CommandLine::Action::Run) {
    return writeHelpOrVersion(program, line.action, out, err);
  }
  return run(std::get<Request>(request));
}
