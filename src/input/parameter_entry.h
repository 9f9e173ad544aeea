// The banner, the help text, the prompt and the parameter line.
#pragma once

#include <cstddef>

#include "format/record_writer.h"
#include "input/value_reader.h"
#include "model/parameters.h"

// The columns of the parameter line that count; the rest of it is dropped.
inline constexpr std::size_t kParameterLineColumns = 128;

// Shows the help text and the prompt, then reads the parameter line.
bool enterParameters(RecordWriter& writer, StreamSource& input, ParameterSet& par);

// Reads one line from `input`. Returns false when the line does not begin
// with a digit (the user leaves); else fills `par` from the first 128
// characters of the line. Throws Stop for a line that cannot be read, and for
// NPER above the 36 periods the program holds.
bool readParameterLine(StreamSource& input, ParameterSet& par);
