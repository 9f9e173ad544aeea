// Previously collected data: recapture arrays and releases of the first
// nper1 periods of a study, read after the parameter line.
#pragma once

#include <cstdint>

#include "model/working_set.h"
#include "run/value_reader.h"

// What a front end does while the data are read; by default nothing.
class CollectedDataListener {
 public:
  virtual ~CollectedDataListener() = default;
  // Before every read, which may wait for the user.
  virtual void beforeRead() {}
  // After adult row i, MA(i, i+1..nper1), has been read.
  virtual void adultRowRead(const WorkingSet&, std::int32_t /*i*/) {}
  // After the adult releases RA(1..nper1) have been read.
  virtual void adultReleasesRead(const WorkingSet&) {}
};

// Reads nper1, the adult rows and releases, the young rows and the young
// releases into `ws`. End of input before the young releases ends the reading
// quietly with what was read; at the young releases, and for a bad value or
// an nper1 outside 0..36, it throws Stop.
void readCollectedData(CharSource& input, WorkingSet& ws, CollectedDataListener& listener);
void readCollectedData(CharSource& input, WorkingSet& ws);
