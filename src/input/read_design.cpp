/*
 * Reads designs from a stream without a prompt: one parameter line with any previously collected
 * data, or a list of parameter lines to compare. In the list, each line is parsed by
 * readParameterLine from its own truncated copy, so a Stop can name its line.
 */
#include "input/read_design.h"

#include <optional>
#include <sstream>
#include <string>

#include "input/collected_data.h"
#include "input/parameter_entry.h"
#include "input/stop.h"

std::unique_ptr<const Design> makeDesign(const ParameterSet& par, const CollectedData& collected) {
  std::string problem;
  std::unique_ptr<const Design> design = Design::make(par, collected, problem);
  // Design::make reports why it refuses in `problem`, which becomes the whole message of the stop.
  if (!design) throw Stop{kExitBadInput, std::move(problem)};
  return design;
}

std::unique_ptr<const Design> readDesign(std::istream& in, const TerminalHint& hint) {
  if (hint.err) {
    *hint.err << hint.program << ": reading the design from standard input:";
    for (const ParameterField& field : kParameterFields) *hint.err << ' ' << field.name;
    *hint.err << ", then any previously collected data; end the input with Ctrl-D\n";
    hint.err->flush();
  }
  StreamSource input(in);
  ParameterSet par;
  if (!readParameterLine(input, par)) return nullptr;
  // The collected data come from the same source, starting at the line after the parameter line.
  const auto collected = std::make_unique<CollectedData>(readCollectedData(input));
  return makeDesign(par, *collected);
}

namespace {

// The next line of `input`: its first kParameterLineColumns characters and
// the one after them, as much as decides how the line reads; nothing at the
// end of the input.
std::optional<std::string> nextLine(StreamSource& input) {
  int c = input.next();
  if (c == CharSource::kEnd) return std::nullopt;
  std::string line;
  for (; c >= 0; c = input.next()) {
    // The test size <= columns keeps at most kParameterLineColumns + 1 characters, but the loop
    // still reads the rest of the line, so the source is left at the next line.
    if (line.size() <= kParameterLineColumns) line += static_cast<char>(c);
  }
  return line;
}

// The values of a line that count, up to a slash.
std::size_t valuesOn(std::string_view line) {
  std::size_t values = 0;
  bool in_value = false;
  for (const char c : line.substr(0, kParameterLineColumns)) {
    if (c == '/') break;
    const bool ends = endsValue(static_cast<unsigned char>(c));
    // A value starts at a character that does not end one, after one that did: "5 0.8,,40" counts
    // 3, because the empty value between the commas starts none.
    if (!ends && !in_value) ++values;
    in_value = !ends;
  }
  return values;
}

}  // namespace

std::vector<NumberedLine> readParameterLines(std::istream& in, std::size_t most,
                                             const TerminalHint& hint) {
  if (hint.err) {
    *hint.err << hint.program << ": reading the designs to compare from standard input, a "
              << "parameter line each:";
    for (const ParameterField& field : kParameterFields) *hint.err << ' ' << field.name;
    *hint.err << "; end the input with Ctrl-D\n";
    hint.err->flush();
  }
  StreamSource input(in);
  std::vector<NumberedLine> lines;
  for (std::size_t number = 1;; ++number) {
    const std::optional<std::string> text = nextLine(input);
    const std::string where = "line " + std::to_string(number);
    if (!text) {
      ParameterSet none;
      // On an empty input, the parameter reader raises its own stop on the exhausted source. After
      // the first line, the end of the input simply closes the list.
      if (number == 1) readParameterLine(input, none);  // throws: the input is empty
      return lines;
    }
    if (number > 1 && text->find_first_not_of(" \t") == std::string::npos) continue;
    if (lines.size() == most) {
      throw Stop{kExitBadInput, where + ": more than " + std::to_string(most) +
                                    " designs to compare; compare at most " + std::to_string(most) +
                                    " at a time"};
    }
    if (number > 1 && (text->empty() || (*text)[0] < '0' || (*text)[0] > '9')) {
      throw Stop{kExitBadInput, where +
                                    " does not begin with a digit: every line is the "
                                    "parameter line of a design to compare"};
    }
    // Previously collected data begin with a line holding nper1 alone, so a single value means
    // data rather than a design; the stop points at CollectedPeriods.
    if (number > 1 && valuesOn(*text) == 1) {
      throw Stop{kExitBadInput,
                 where +
                     " holds one value, as previously collected data begin: the designs "
                     "to compare are parameter lines alone, without previously collected "
                     "data",
                 {StopItem::Kind::CollectedPeriods, 0}};
    }
    std::istringstream line_in(*text + '\n');
    StreamSource line_source(line_in);
    NumberedLine& line = lines.emplace_back(NumberedLine{{}, number});
    try {
      // Only the first line can give false here, since later lines were checked for a leading
      // digit; the entry just added is dropped with the rest.
      if (!readParameterLine(line_source, line.par)) return {};  // the first line: none
    } catch (Stop& stop) {
      // Only the message changes, so the status and item still let a front end mark the field.
      stop.message = where + ": " + stop.message;
      throw;
    }
  }
}
