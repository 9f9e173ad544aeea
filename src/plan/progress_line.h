// The progress of a simulation on standard error, and its threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

#include "control/progress.h"
#include "plan/simulated_target.h"

// "4800 of 40000 replicates (12 %), about 9 s left" on one line of `err`,
// and the counts to the environment's watch, at most five times a second;
// for a search, whose replicates are known only as a bound, "N = 200 (2 of
// 5), at most about 9 s left". The line ends however the run ends, so that
// a diagnostic after it starts a line of its own.
class ProgressLine final : public Progress {
 public:
  ProgressLine(std::ostream& err, bool shown, Progress& watch, std::int64_t total)
      : err_(err), shown_(shown), watch_(watch), total_(total) {}
  ~ProgressLine() override;

  bool cancelled() const override { return watch_.cancelled(); }
  // `done_in_part` of the part's replicates are done.
  void advanced(std::int64_t done_in_part, std::int64_t) override;
  // A part (a block, or an N's search) of `replicates` at most is done.
  void partDone(std::int64_t replicates) { before_ += replicates; }
  // The search under way, as "N = 200 (2 of 5)".
  void searching(std::string label) { search_ = std::move(label); }

 private:
  using Clock = std::chrono::steady_clock;
  std::ostream& err_;
  bool shown_;  // on `err`
  Progress& watch_;
  std::int64_t total_;
  std::int64_t before_ = 0;
  std::string search_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_{};
  bool on_line_ = false;  // a progress line is shown, not yet ended
};

// The threads of a simulation: as many as asked, or one for each core.
int threadsOf(const SimulateOptions& simulate);
