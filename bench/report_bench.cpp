// Times the largest report: 36 periods, 36 pages of 37 blocks, two-age model,
// combined arrays printed. Prints the bytes written, the wall time and MB/s.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "counting_sink.h"
#include "run/driver.h"

int main() {
  const char* input = "36 1 .8 .5 .5 .5 1 100 3600 100 .01 1 .01 0 1\n";
  constexpr int kRuns = 20;
  double best = 1e300;
  std::size_t bytes = 0;
  for (int i = 0; i < kRuns; ++i) {
    CountingSink sink;
    std::ostream out(&sink);
    std::istringstream in(input);
    std::ostringstream err;
    const auto start = std::chrono::steady_clock::now();
    const int status = runBelrovin(in, out, err);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (status != 0) {
      std::cerr << "run failed with status " << status << ": " << err.str();
      return 1;
    }
    bytes = sink.bytes;
    if (took.count() < best) best = took.count();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::cout << "report bytes: " << bytes << "\nbest of " << kRuns << " runs: " << best * 1e3
            << " ms\nthroughput: " << static_cast<double>(bytes) / best / 1e6
            << " MB/s\npeak resident memory: " << usage.ru_maxrss << " KiB\n";
}
