// belrovin's command line: belrovin [FILE], belrovin --help | --version.
#pragma once

#include <istream>
#include <ostream>

#include "input/command_line.h"
#include "run/driver.h"

// belrovin's usage and help; it has no options of its own.
CommandProgram belrovinProgram();

// The whole program: parses `argv`, then writes the help or the version to
// `out`, or runs the report on FILE or on `standard_input` (a terminal as
// `environment` says). A usage error or a FILE that cannot be opened ends
// with a diagnostic on `err` and status 2. Returns the exit status.
int runBelrovinCommand(int argc, const char* const* argv, std::istream& standard_input,
                       std::ostream& out, std::ostream& err,
                       const BelrovinEnvironment& environment = {});
