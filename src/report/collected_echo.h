// The echo of previously collected adult data, record by record as it is read.
#pragma once

#include <cstdint>

#include "format/record_writer.h"
#include "model/working_set.h"

// Row i of the adult array: its number, then MA(i, i+1..nper1).
void echoAdultRow(RecordWriter& writer, const WorkingSet& ws, std::int32_t i);

// The adult releases RA(1..nper1); an empty line when nper1 is 0.
void echoAdultReleases(RecordWriter& writer, const WorkingSet& ws);
