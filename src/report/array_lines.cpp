/*
 * Writes array values through one of two fixed record templates, twenty five-column fields to a
 * record; the second opens with an empty record.
 */
#include "report/array_lines.h"

namespace {

const FormatTemplate kArrayLine = FormatTemplate::parse(R"((20F5.0))");
const FormatTemplate kArrayLineAfterBlank = FormatTemplate::parse(R"((/20F5.0))");

}  // namespace

void writeArrayLine(RecordWriter& writer, std::span<const double> values) {
  writer.write(kArrayLine, values);
}

void writeArrayLineAfterBlank(RecordWriter& writer, std::span<const double> values) {
  writer.write(kArrayLineAfterBlank, values);
}
