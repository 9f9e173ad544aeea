// belrovin-plan and belrovin run in-process on the same input.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "control/progress.h"
#include "plan/plan.h"
#include "run/driver.h"

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Ctrl-C as a test gives it: the run is cancelled once `cancel` is set.
class TestWatch final : public Progress {
 public:
  std::atomic<bool> cancel{false};
  bool cancelled() const override { return cancel.load(); }
  void advanced(std::int64_t, std::int64_t) override {}
};

// Standard output that takes `room` bytes and fails beyond them, and sets
// `cancel` (where given) once it has taken any, as Ctrl-C after the first
// rows.
class TestOutput : public std::streambuf {
 public:
  std::string text;
  std::size_t room = std::numeric_limits<std::size_t>::max();
  std::atomic<bool>* cancel = nullptr;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const std::size_t taken = std::min(static_cast<std::size_t>(n), room - text.size());
    text.append(s, taken);
    if (cancel && taken > 0) cancel->store(true);
    return static_cast<std::streamsize>(taken);
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char character = traits_type::to_char_type(c);
    return xsputn(&character, 1) == 1 ? c : traits_type::eof();
  }
};

// belrovin-plan with the given arguments (after the program name), its
// standard output in `output` where given.
inline Outcome runPlanWith(const std::vector<std::string>& arguments, const std::string& input,
                           const PlanEnvironment& environment = {}, TestOutput* output = nullptr) {
  std::vector<std::string> words = {"belrovin-plan"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::istringstream in(input);
  TestOutput own;
  TestOutput& buffer = output ? *output : own;
  std::ostream out(&buffer);
  std::ostringstream err;
  const int status =
      runPlan(static_cast<int>(words.size()), argv.data(), in, out, err, environment);
  return {status, buffer.text, err.str()};
}

inline Outcome runReport(const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = runBelrovin(in, out, err);
  return {status, out.str(), err.str()};
}
