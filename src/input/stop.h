// The one way a run ends early: thrown where the run must end and caught by
// guardedRun, which prints the message on standard error.
#pragma once

#include <cstdint>
#include <string>

// What a stop concerns, as a value that a front end can point at (the page
// marks the field it belongs to) without reading the message.
struct StopItem {
  enum class Kind {
    None,              // the run as a whole
    LineItem,          // item `index` (1..15) of the parameter line
    CollectedPeriods,  // nper1, the number of periods of previously collected data
    AdultRow,          // adult row `index` of the previously collected data
    AdultReleases,     // the adult releases of the previously collected data
    YoungRow,          // young row `index` of the previously collected data
    YoungReleases,     // the young releases of the previously collected data
    Option,            // the command-line option whose id is `index`
    Target,            // the target of the Estimand whose value is `index`
  };
  Kind kind = Kind::None;
  std::int32_t index = 0;
};

struct Stop {
  int status;           // the process exit status
  std::string message;  // one line for standard error, without its line feed
  StopItem item = {};   // what it concerns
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
inline Stop modelCheckStop() { return {kExitModelCheck, "STOP *** col>rel **", {}, true}; }

// Standard output cannot be written.
inline Stop outputFailedStop() { return {kExitOutputFailed, "cannot write standard output"}; }
