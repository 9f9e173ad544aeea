#include "run/read_design.h"

#include "model/run_values.h"
#include "run/collected_data.h"
#include "run/parameter_entry.h"

bool readDesign(std::istream& in, WorkingSet& ws) {
  StreamSource input(in);
  if (!readParameterLine(input, ws.par)) return false;
  readCollectedData(input, ws);
  deriveRunValues(ws);
  return true;
}
