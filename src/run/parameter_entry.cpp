/*
 * Shows the help text as a prompt, then reads the parameter line. The line is cut to 128 columns,
 * filled with blanks and parsed in free format into ParameterSet fields through the
 * kParameterFields table of member pointers. Missing required values and a bad NPER throw Stop.
 */
#include "run/parameter_entry.h"

#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "model/design.h"
#include "run/output.h"
#include "run/stop.h"

namespace {

constexpr std::string_view kHelp[] = {
    "**********************",
    "*  Program BELROVIN  *",
    "**********************",
    "NPER = Number of sampling periods,",
    "NBET = Number of periods between capture periods,",
    "FI   = Adult survival rate,",
    "PS   = Adult resighting probability,",
    "PRPNY= Proportion of yng/adlt pop. size,",
    "FY   = Young survival rate,",
    "PRPPC= Proportion of yng/adlt capt. prob.,",
    "N1-N2= Range of population sizes,",
    "NINC = Increment of population size,",
    "P1-P2= Range of capture probabilities,",
    "PINC = Increment of capture probability,",
    "MEAN = 0 Compute arithmetic mean survival rate,",
    "MEAN = 1 Compute geometric mean survival rate,",
    "PRT  = 0 Do not print combined M(i,j) array,",
    "PRT  = 1 Print combined M(i,j) array",
    "NPER,NBET,FI,PS,PRPNY,FY,PRPPC,N1,N2,NINC,P1,P2,PINC,MEAN:",
};

constexpr std::size_t kLineColumns = 128;

}  // namespace

bool enterParameters(RecordWriter& writer, StreamSource& input, ParameterSet& par) {
  for (std::string_view text : kHelp) {
    const OutputValue record[] = {text};
    writer.writeFree(record);
  }
  // Flushed so the prompt is visible before the read waits for input.
  flushOrStop(writer);
  return readParameterLine(input, par);
}

bool readParameterLine(StreamSource& input, ParameterSet& par) {
  // The line: its first 128 characters, filled up with blanks.
  std::array<char, kLineColumns> line;
  line.fill(' ');
  int c = input.next();
  if (c == CharSource::kEnd) {
    throw Stop{kExitBadInput, "end of input before the parameter line"};
  }
  std::size_t length = 0;
  // A negative code ends the line; characters past column 128 are not kept.
  while (c >= 0 && length < kLineColumns) {
    line[length++] = static_cast<char>(c);
    c = input.next();
  }
  // The line was cut inside a value when all 128 columns are full and the next character does not
  // end one; TextSource is told so.
  const bool cut = length == kLineColumns && !endsValue(c);
  while (c >= 0) c = input.next();  // the rest of the line is dropped

  // A first column that is not a digit, a blank included, is the quiet end that the help text
  // describes.
  if (line[0] < '0' || line[0] > '9') return false;

  std::array<ReadItem, std::size(kParameterFields)> items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Each field's pointer-to-member is bound to par, so items[i] writes straight into its member.
    items[i].target = std::visit([&](auto member) -> ReadTarget { return &(par.*member); },
                                 kParameterFields[i].member);
  }
  TextSource source(std::string_view(line.data(), line.size()), cut);
  if (readValues(source, items, "the parameter line") == ReadEnd::EndOfInput) {
    throw Stop{kExitBadInput, "end of input: the parameter line holds fewer than fifteen values"};
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Optional fields may stay empty; any other unfilled field stops the run, naming its position
    // and name.
    if (!items[i].filled && !kParameterFields[i].optional) {
      throw Stop{kExitBadInput, "item " + std::to_string(i + 1) + " (" +
                                    std::string(kParameterFields[i].name) +
                                    ") of the parameter line has no value"};
    }
  }
  // Said now, before the program waits for previously collected data.
  if (std::string problem = periodsProblem(par.NPER); !problem.empty()) {
    throw Stop{kExitBadInput, std::move(problem)};
  }
  return true;
}
