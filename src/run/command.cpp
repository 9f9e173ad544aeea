/*
 * Builds belrovin's command-line program and runs it. runCommand parses the arguments, and the
 * callback opens the design file or falls back to standard input, then hands the stream to
 * runBelrovin. Errors while opening pass through guardedRun, which turns them into an exit status.
 */
#include "run/command.h"

#include <fstream>
#include <string>
#include <variant>

#include "input/files.h"
#include "input/guarded_run.h"

namespace {

// The design file alone.
std::variant<std::string, Stop> designFile(const CommandLine& line) { return line.file; }

}  // namespace

CommandProgram belrovinProgram() {
  return {"belrovin",
          "usage: belrovin [FILE]\n"
          "       belrovin --help | --version\n",
          "Reads a design from FILE, or from standard input when FILE is - or not given:\n"
          "the parameter line\n"
          "  NPER NBET FI PS PRPNY FY PRPPC N1 N2 NINC P1 P2 PINC MEAN PRT\n"
          "then any previously collected data. Writes a help text, a prompt and the report\n"
          "of the expected CVs to standard output, diagnostics to standard error. A line\n"
          "that does not begin with a digit ends the program quietly.\n"
          "\n"
          "Exit status: 0 done, 1 the model check stopped the report (STOP *** col>rel **),\n"
          "2 bad input or command line, 3 standard output cannot be written.\n"
          "See belrovin(1).\n",
          BELROVIN_VERSION,
          {}};
}

int runBelrovinCommand(int argc, const char* const* argv, std::istream& standard_input,
                       std::ostream& out, std::ostream& err,
                       const BelrovinEnvironment& environment) {
  return runCommand(
      belrovinProgram(), argc, argv, out, err, &designFile,
      [&](const std::string& name) {
        // Declared outside guardedRun so that an opened file stays open while runBelrovin reads
        // it.
        std::ifstream file;
        std::istream* in = &standard_input;
        const int status = guardedRun(
            "belrovin", err, [&] { return static_cast<bool>(out.flush()); },
            [&] { in = &openDesign(name, standard_input, file); }, environment.stop);
        // An open failure returns its status without running the report.
        if (status != kExitComplete) return status;
        BelrovinEnvironment run = environment;
        // The waiting hint is wanted only when the run reads standard input that is a terminal,
        // never for a named file.
        run.terminal_input = environment.terminal_input && in == &standard_input;
        return runBelrovin(*in, out, err, run);
      },
      environment.stop);
}
