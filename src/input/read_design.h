// A design as the front ends without a prompt read it.
#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

#include "model/design.h"

// The design of a parameter line and previously collected data already
// read; throws Stop (bad input) where the model cannot hold it.
std::unique_ptr<const Design> makeDesign(const ParameterSet& par, const CollectedData& collected);

// Where readDesign says what it reads, when `in` is a terminal.
struct TerminalHint {
  std::ostream* err = nullptr;  // none: `in` is not a terminal
  std::string_view program;     // the name the line begins with
};

// Reads the parameter line and any previously collected data from `in`,
// without help text, prompt or echo; with a hint, first writes one line
// saying what it reads and how to end. Null when the line does not begin
// with a digit; throws Stop where belrovin would.
std::unique_ptr<const Design> readDesign(std::istream& in, const TerminalHint& hint = {});

// A parameter line of the designs to compare, and its line of the input
// (from 1).
struct NumberedLine {
  ParameterSet par;
  std::size_t line = 0;
};

// Reads parameter lines from `in`, each as readDesign reads its line, up to
// the end of the input, blank lines between them left out; with a hint,
// first writes one line saying what it reads and how to end. Empty when the
// first line does not begin with a digit. Throws Stop, naming the line,
// where a line cannot be read, a later line does not begin with a digit or
// holds one value (as previously collected data begin), or a line beyond
// the `most`-th parameter line is not blank.
std::vector<NumberedLine> readParameterLines(std::istream& in, std::size_t most,
                                             const TerminalHint& hint = {});
