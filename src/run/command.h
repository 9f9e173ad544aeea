// belrovin's command line: belrovin [FILE], belrovin --help | --version.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "run/driver.h"

struct BelrovinArguments {
  enum class Action { Run, Help, Version, Usage };
  Action action = Action::Run;
  std::string file;     // Run: the design's file; empty for standard input
  std::string problem;  // Usage: what is wrong with the command line
};

// The arguments after the program's name. "-" is standard input; "--" ends
// the options, so that a FILE may begin with "-"; any other argument that
// begins with "-" is --help, --version or a usage error, as is a second FILE.
// --help or --version takes effect only when nothing is wrong.
BelrovinArguments parseArguments(int argc, const char* const* argv);

// The usage and a summary of the input, as --help writes them.
extern const char kBelrovinHelp[];

// The whole program: parses `argv`, then writes the help or the version to
// `out`, or runs the report on FILE or on `standard_input` (a terminal as
// `environment` says). A usage error or a FILE that cannot be opened ends
// with a diagnostic on `err` and status 2. Returns the exit status.
int runBelrovinCommand(int argc, const char* const* argv, std::istream& standard_input,
                       std::ostream& out, std::ostream& err,
                       const BelrovinEnvironment& environment = {});
