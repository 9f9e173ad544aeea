// belrovin-plan: reads a design from standard input and writes its CVs as a
// table, the capture probability that meets target CVs, a chart, or the
// simulation check of its CVs.
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <iostream>

#include "control/progress.h"
#include "plan/plan.h"

namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void onInterrupt(int) { interrupted.store(true); }

// Ctrl-C, as the run asks for it; the progress is shown by the run itself.
class Interrupt final : public Progress {
 public:
  bool cancelled() const override { return interrupted.load(); }
  void advanced(std::int64_t, std::int64_t) override {}
};

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // Ctrl-C ends the run between blocks (a simulation between chunks of
  // replicates), with the rows of the blocks done written; a second Ctrl-C
  // ends the program at once.
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  Interrupt interrupt;
  PlanEnvironment environment;
  environment.progress = isatty(STDERR_FILENO) == 1;
  environment.watch = &interrupt;
  environment.terminal_input = isatty(STDIN_FILENO) == 1;
  return runPlan(argc, argv, std::cin, std::cout, std::cerr, environment);
}
