// Previously collected data: recapture arrays and releases of the first
// nper1 periods of a study, read after the parameter line.
#pragma once

#include "format/record_writer.h"
#include "input/value_reader.h"
#include "model/design.h"

// Reads nper1, the adult rows and releases, the young rows and the young
// releases. End of input before the young releases ends the reading quietly
// with what was read; at the young releases, and for a bad value or an
// nper1 outside 0..36, it throws Stop. With an `echo` writer, the output so
// far is made visible before every read (which may wait for the user), and
// each adult row (its number and values) and the adult releases are echoed
// as they are read.
CollectedData readCollectedData(CharSource& input, RecordWriter* echo = nullptr);
