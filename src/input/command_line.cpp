/*
 * Parses the arguments into a CommandLine in one pass and turns the first bad argument into a
 * usage-error Stop. It also writes that error, or the help or the version, which are the ends that
 * runCommand picks besides the run. Options are found by their full name, first in the program's
 * table and then in the shared --help/--version table. A value comes from after '=' or else from
 * the next argument.
 */
#include "input/command_line.h"

#include <optional>

#include "input/guarded_run.h"
#include "input/printable.h"
#include "input/stop.h"

namespace {

constexpr OptionSpec kCommon[] = {{"help", false, kHelpOption}, {"version", false, kVersionOption}};

std::optional<OptionSpec> findOption(std::span<const OptionSpec> options, std::string_view name) {
  // The program's table is searched first, so a program option with the same name as a shared one
  // takes its place.
  for (const std::span<const OptionSpec> table : {options, std::span<const OptionSpec>(kCommon)}) {
    for (const OptionSpec& option : table) {
      if (option.name == name) return option;
    }
  }
  return std::nullopt;
}

}  // namespace

std::variant<CommandLine, Stop> parseCommandLine(const CommandProgram& program,
                                                 std::span<const char* const> arguments) {
  CommandLine line;
  bool ended = false;  // by "--"
  bool have_file = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // "-", an empty argument and every argument after "--" count as FILE; only one FILE is
    // allowed.
    if (ended || argument == "-" || argument.empty() || argument[0] != '-') {
      if (have_file) {
        return usageError("a second FILE, \"" + std::string(argument) +
                          "\": " + std::string(program.name) + " reads one design");
      }
      have_file = true;
      line.file = argument;
      continue;
    }
    if (argument == "--") {
      ended = true;
      continue;
    }
    const std::size_t equals = argument.find('=');
    // For "--seed=5", equals is 6 and the name is "seed". Without '=', equals - 2 wraps to a huge
    // count, so substr takes the rest. A single-dash argument such as "-x" finds no option and is
    // reported as unknown.
    const std::optional<OptionSpec> option =
        argument.substr(0, 2) == "--" ? findOption(program.options, argument.substr(2, equals - 2))
                                      : std::nullopt;
    if (!option) return usageError("unknown option \"" + std::string(argument) + "\"");
    const std::string name = "--" + std::string(option->name);
    std::string value;
    if (equals != std::string_view::npos) {
      if (!option->takes_value) {
        return usageError(name + " takes no value: " + std::string(argument),
                          optionItem(option->id));
      }
      value = argument.substr(equals + 1);
    } else if (option->takes_value) {
      if (i + 1 == arguments.size()) {
        return usageError(name + " needs a value", optionItem(option->id));
      }
      // The next argument is taken even when it begins with '-'.
      value = arguments[++i];
    }
    if (option->id == kHelpOption || option->id == kVersionOption) {
      // Only the first of --help and --version sets the action; neither is added to options.
      if (line.action == CommandLine::Action::Run) {
        line.action =
            option->id == kHelpOption ? CommandLine::Action::Help : CommandLine::Action::Version;
      }
    } else {
      line.options.push_back({option->id, option->name, std::move(value)});
    }
  }
  return line;
}

int reportUsageError(const CommandProgram& program, const Stop& error, std::ostream& err,
                     Stop* ended) {
  // The message is made printable before it is written, so the Stop handed back through `ended`
  // matches what the user saw.
  Stop shown = error;
  shown.message = printable(error.message);
  err << program.name << ": " << shown.message << '\n' << program.usage << std::flush;
  if (ended) *ended = std::move(shown);
  return error.status;
}

int writeHelpOrVersion(const CommandProgram& program, CommandLine::Action action, std::ostream& out,
                       std::ostream& err) {
  // guardedRun turns a failed flush of `out` into status 3.
  return guardedRun(
      program.name, err, [&] { return static_cast<bool>(out.flush()); },
      [&] {
        if (action == CommandLine::Action::Help) {
          out << program.usage << '\n' << program.help;
        } else {
          out << program.name << ' ' << program.version << '\n';
        }
      });
}
