// The browser's entry to the programs: each call runs belrovin or
// belrovin-plan on a text, as the console programs run on standard input,
// and keeps what they write for the page to read. Texts come and go as bytes
// with their length (NULs included), in the module's heap. Files (the
// chart) live in the module's memory file system.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "plan/plan.h"
#include "run/driver.h"

namespace {

std::string out_text, err_text;

void keep(const std::ostringstream& out, const std::ostringstream& err) {
  out_text = out.str();
  err_text = err.str();
}

}  // namespace

// A simulation's progress, to the page's worker.
EM_JS(void, tellProgress, (double done, double total), {
  if (Module.onProgress) Module.onProgress(done, total);
});

namespace {

// The page watches a simulation's progress; it stops no run.
class PageProgress final : public Progress {
 public:
  bool cancelled() const override { return false; }
  void advanced(std::int64_t done, std::int64_t total) override {
    tellProgress(static_cast<double>(done), static_cast<double>(total));
  }
};

}  // namespace

extern "C" {

// belrovin on the `size` bytes at `input`; its exit status.
EMSCRIPTEN_KEEPALIVE int runReport(const char* input, std::size_t size) {
  std::istringstream in(std::string(input, size));
  std::ostringstream out, err;
  const int status = runBelrovin(in, out, err);
  keep(out, err);
  return status;
}

// belrovin-plan with the arguments in `arguments` (one to a line) on
// `input`; its exit status. Files it writes are readable as a console
// process's would be (the module's own file mask would leave the chart
// without permissions).
EMSCRIPTEN_KEEPALIVE int runPlanner(const char* arguments, std::size_t arguments_size,
                                    const char* input, std::size_t input_size) {
  umask(022);
  std::vector<std::string> words = {"belrovin-plan"};
  std::istringstream lines(std::string(arguments, arguments_size));
  for (std::string line; std::getline(lines, line);) words.push_back(line);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  PlanEnvironment environment;
  PageProgress progress;
  environment.watch = &progress;
  std::istringstream in(std::string(input, input_size));
  std::ostringstream out, err;
  const int status =
      runPlan(static_cast<int>(words.size()), argv.data(), in, out, err, environment);
  keep(out, err);
  return status;
}

// What the last run wrote to standard output and standard error, and its
// length in bytes.
EMSCRIPTEN_KEEPALIVE const char* lastOutput() { return out_text.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t lastOutputSize() { return out_text.size(); }
EMSCRIPTEN_KEEPALIVE const char* lastErrors() { return err_text.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t lastErrorsSize() { return err_text.size(); }

}  // extern "C"
