/*
 * Reads a design without prompting and derives it through Design::make, turning a rejected design
 * into a bad-input Stop that carries Design::make's problem text.
 */
#include "run/read_design.h"

#include "run/collected_data.h"
#include "run/parameter_entry.h"
#include "run/stop.h"

std::unique_ptr<const Design> makeDesign(const ParameterSet& par, const CollectedData& collected) {
  std::string problem;
  std::unique_ptr<const Design> design = Design::make(par, collected, problem);
  if (!design) throw Stop{kExitBadInput, std::move(problem)};
  return design;
}

std::unique_ptr<const Design> readDesign(std::istream& in) {
  StreamSource input(in);
  ParameterSet par;
  // Null when the parameter line does not begin with a digit.
  if (!readParameterLine(input, par)) return nullptr;
  const auto collected = std::make_unique<CollectedData>(readCollectedData(input));
  return makeDesign(par, *collected);
}
