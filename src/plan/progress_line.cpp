/*
 * Throttles a simulation's progress to one report per 200 ms, always sending the last one,
 * forwards the counts to the watch, and rewrites a single carriage-returned line on `err` that the
 * destructor ends.
 */
#include "plan/progress_line.h"

#include <algorithm>
#include <cmath>
#include <thread>

ProgressLine::~ProgressLine() {
  if (on_line_) err_ << '\n' << std::flush;
}

void ProgressLine::advanced(std::int64_t done_in_part, std::int64_t) {
  const auto now = Clock::now();
  const std::int64_t done = before_ + done_in_part;
  if (done < total_ && now - last_ < std::chrono::milliseconds(200)) return;
  last_ = now;
  watch_.advanced(done, total_);
  if (!shown_) return;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  // The time left extrapolates the rate so far: 4800 of 40000 done in 12 s leaves 12 × 35200 /
  // 4800 = 88 s.
  const std::int64_t left =
      done > 0
          ? std::llround(seconds * static_cast<double>(total_ - done) / static_cast<double>(done))
          : 0;
  err_ << "\rbelrovin-plan: ";
  if (search_.empty()) {
    err_ << "simulating, " << done << " of " << total_ << " replicates (" << 100 * done / total_
         << " %), about ";
  } else {
    err_ << "searching in simulation, " << search_ << ", at most about ";
  }
  err_ << left << " s left   " << std::flush;
  on_line_ = true;
}

int threadsOf(const SimulateOptions& simulate) {
  // hardware_concurrency may report 0, so at least one thread is used.
  return simulate.threads > 0 ? simulate.threads
                              : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}
