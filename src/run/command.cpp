#include "run/command.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "input/guarded_run.h"
#include "input/printable.h"
#include "input/stop.h"

namespace {

constexpr std::string_view kUsage = "usage: belrovin [FILE], belrovin --help, belrovin --version";

BelrovinArguments usageError(std::string problem) {
  problem += "; ";
  problem += kUsage;
  return {BelrovinArguments::Action::Usage, {}, std::move(problem)};
}

std::string openProblem(const std::string& file, std::string_view reason) {
  return "cannot open \"" + printable(file) + "\": " + std::string(reason) +
         "; FILE must be a readable design file, or - for standard input";
}

}  // namespace

const char kBelrovinHelp[] =
    "usage: belrovin [FILE]\n"
    "       belrovin --help | --version\n"
    "\n"
    "Reads a design from FILE, or from standard input when FILE is - or not given:\n"
    "the parameter line\n"
    "  NPER NBET FI PS PRPNY FY PRPPC N1 N2 NINC P1 P2 PINC MEAN PRT\n"
    "then any previously collected data. Writes a help text, a prompt and the report\n"
    "of the expected CVs to standard output, diagnostics to standard error. A line\n"
    "that does not begin with a digit ends the program quietly.\n"
    "\n"
    "Exit status: 0 done, 1 the model check stopped the report (STOP *** col>rel **),\n"
    "2 bad input or command line, 3 standard output cannot be written.\n"
    "See belrovin(1).\n";

BelrovinArguments parseArguments(int argc, const char* const* argv) {
  BelrovinArguments parsed;
  bool have_file = false;
  bool options = true;
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (options && argument == "--") {
      options = false;
    } else if (options && argument == "--help") {
      if (parsed.action == BelrovinArguments::Action::Run) {
        parsed.action = BelrovinArguments::Action::Help;
      }
    } else if (options && argument == "--version") {
      if (parsed.action == BelrovinArguments::Action::Run) {
        parsed.action = BelrovinArguments::Action::Version;
      }
    } else if (options && argument.size() > 1 && argument[0] == '-') {
      return usageError("unknown option \"" + printable(argument) + "\"");
    } else if (have_file) {
      return usageError("a second FILE, \"" + printable(argument) +
                        "\": belrovin reads one design");
    } else {
      have_file = true;
      if (argument != "-") parsed.file = argument;
    }
  }
  return parsed;
}

int runBelrovinCommand(int argc, const char* const* argv, std::istream& standard_input,
                       std::ostream& out, std::ostream& err,
                       const BelrovinEnvironment& environment) {
  const BelrovinArguments arguments = parseArguments(argc > 0 ? argc - 1 : 0, argv + 1);
  if (arguments.action == BelrovinArguments::Action::Run && arguments.file.empty()) {
    return runBelrovin(standard_input, out, err, environment);
  }
  std::ifstream file;
  const int status = guardedRun(
      "belrovin", err, [&] { return static_cast<bool>(out.flush()); },
      [&] {
        switch (arguments.action) {
          case BelrovinArguments::Action::Usage:
            throw Stop{kExitBadInput, arguments.problem};
          case BelrovinArguments::Action::Help:
            out << kBelrovinHelp;
            break;
          case BelrovinArguments::Action::Version:
            out << "belrovin " BELROVIN_VERSION "\n";
            break;
          case BelrovinArguments::Action::Run: {
            std::error_code ignored;
            if (std::filesystem::is_directory(arguments.file, ignored)) {
              throw Stop{kExitBadInput, openProblem(arguments.file, std::strerror(EISDIR))};
            }
            errno = 0;
            file.open(arguments.file, std::ios::binary);
            if (!file.is_open()) {
              const int error = errno;
              throw Stop{kExitBadInput,
                         openProblem(arguments.file,
                                     error != 0 ? std::strerror(error) : "it cannot be read")};
            }
            break;
          }
        }
      });
  if (status != kExitComplete || !file.is_open()) return status;
  return runBelrovin(file, out, err);
}
