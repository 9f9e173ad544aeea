// A design as the front ends without a prompt read it.
#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string_view>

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
