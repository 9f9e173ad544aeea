// The ending that every front end shares: a stop, the output written before
// it, its message, and the exit status.
#pragma once

#include <ostream>
#include <string_view>

#include "input/stop.h"

// Runs `body()`; a Stop that it throws ends it with the stop's status and
// message, which follows "<program>: " unless it is verbatim. `flush()`
// hands the output written so far on and returns false once the output has
// failed; that ends the run with status 3 and "<program>: cannot write
// standard output", unless a stop said so already. Output comes before the
// message on `err`. `ended`, where given, is set to the stop that ended the
// run. Returns the exit status.
template <class Flush, class Body>
int guardedRun(std::string_view program, std::ostream& err, Flush&& flush, Body&& body,
               Stop* ended = nullptr) {
  int status = kExitComplete;
  try {
    body();
  } catch (const Stop& stop) {
    status = stop.status;
    if (ended) *ended = stop;
    flush();  // what was written before the stop stays written
    if (!stop.verbatim) err << program << ": ";
    err << stop.message << '\n';
  }
  if (!flush() && status != kExitOutputFailed) {
    status = kExitOutputFailed;
    err << program << ": " << outputFailedStop().message << '\n';
  }
  err.flush();
  return status;
}
