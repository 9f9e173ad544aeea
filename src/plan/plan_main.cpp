// belrovin-plan: reads a design from standard input and writes its CVs as a
// table, the capture probability that meets target CVs, a chart, or the
// simulation check of its CVs.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <iostream>

#include "control/progress.h"
#include "input/platform.h"
#include "plan/plan.h"

namespace {

// Ctrl-C, as the run asks for it; the progress is shown by the run itself.
class Interrupt final : public Progress {
 public:
  explicit Interrupt(const std::atomic<bool>& interrupted) : interrupted_(interrupted) {}
  bool cancelled() const override { return interrupted_.load(); }
  void advanced(std::int64_t, std::int64_t) override {}

 private:
  const std::atomic<bool>& interrupted_;
};

}  // namespace

int main(int argc, char** argv) {
  setBinaryStandardStreams();
  std::ios::sync_with_stdio(false);
  // Ctrl-C ends the run between blocks (a simulation between chunks of
  // replicates), with the rows of the blocks done written; a second Ctrl-C
  // ends the program at once.
  Interrupt interrupt(catchInterrupt());
  PlanEnvironment environment;
  environment.progress = isTerminal(stderr);
  environment.watch = &interrupt;
  environment.terminal_input = isTerminal(stdin);
  return runPlan(argc, argv, std::cin, std::cout, std::cerr, environment);
}
