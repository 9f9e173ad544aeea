// The one way a run ends early: thrown where the run must end and caught by
// guardedRun, which prints the message on standard error.
#pragma once

#include <string>

struct Stop {
  int status;           // the process exit status
  std::string message;  // one line for standard error, without its line feed
  // Written as it stands; every other message follows the program's name.
  bool verbatim = false;
};

// Exit statuses of a run.
inline constexpr int kExitComplete = 0;
inline constexpr int kExitModelCheck = 1;
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitOutputFailed = 3;
inline constexpr int kExitCancelled = 130;  // as a shell reports an interrupted program

// A block expects more marked animals in a period than it releases there.
inline Stop modelCheckStop() { return {kExitModelCheck, "STOP *** col>rel **", true}; }

// Standard output cannot be written.
inline Stop outputFailedStop() { return {kExitOutputFailed, "cannot write standard output"}; }
