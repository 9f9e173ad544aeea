#include "input/read_design.h"

#include "input/collected_data.h"
#include "input/parameter_entry.h"
#include "input/stop.h"

std::unique_ptr<const Design> makeDesign(const ParameterSet& par, const CollectedData& collected) {
  std::string problem;
  std::unique_ptr<const Design> design = Design::make(par, collected, problem);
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
  const auto collected = std::make_unique<CollectedData>(readCollectedData(input));
  return makeDesign(par, *collected);
}
