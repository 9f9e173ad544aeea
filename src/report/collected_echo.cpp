/*
 * Echoes previously collected adult data in free format: each row led by its number and holding
 * the values right of the diagonal, then the releases.
 */
#include "report/collected_echo.h"

void echoAdultRow(RecordWriter& writer, const WorkingSet& ws, std::int32_t i) {
  ValueList values;
  values.push(i);
  for (const double value : periods(ws.MA[i], i + 1, ws.nper1)) values.push(value);
  writer.writeFree(values);
}

void echoAdultReleases(RecordWriter& writer, const WorkingSet& ws) {
  ValueList values;
  for (const double value : periods(ws.RA, 1, ws.nper1)) values.push(value);
  writer.writeFree(values);
}
