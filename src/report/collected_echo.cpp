#include "report/collected_echo.h"

void echoAdultRow(RecordWriter& writer, const WorkingSet& ws, std::int32_t i) {
  ValueList values;
  values.push(i);
  for (std::int32_t j = i + 1; j <= ws.nper1; ++j) values.push(ws.MA[i][j]);
  writer.writeFree(values);
}

void echoAdultReleases(RecordWriter& writer, const WorkingSet& ws) {
  ValueList values;
  for (std::int32_t i = 1; i <= ws.nper1; ++i) values.push(ws.RA[i]);
  writer.writeFree(values);
}
