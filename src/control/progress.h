// How long work is watched and stopped: the replicates of a simulation, the
// capture probabilities of a target scan, the blocks of a table. A front
// end (belrovin-plan's progress line and Ctrl-C, R's progress function and
// interrupt, the page's worker) implements it and hands it to the work.
#pragma once

#include <cstdint>

class Progress {
 public:
  Progress() = default;
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  virtual ~Progress() = default;

  // Whether the work is to stop where it stands: read before every
  // replicate, block or P, from any thread of the work.
  virtual bool cancelled() const = 0;

  // `done` of the work's `total` steps are done: called from the thread
  // that started the work, as often as the work says.
  virtual void advanced(std::int64_t done, std::int64_t total) = 0;
};

// Work that no one watches: never cancelled, its progress unseen.
class Unwatched final : public Progress {
 public:
  bool cancelled() const override { return false; }
  void advanced(std::int64_t, std::int64_t) override {}
};
