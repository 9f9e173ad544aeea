// Lines of recapture arrays, releases and totals: twenty F5.0 fields to a
// record, as both the page heading and the combined arrays print them.
#pragma once

#include <span>

#include "format/record_writer.h"

void writeArrayLine(RecordWriter& writer, std::span<const double> values);

// The same after an empty record.
void writeArrayLineAfterBlank(RecordWriter& writer, std::span<const double> values);
