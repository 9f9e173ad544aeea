// Times the largest report: 36 periods, 36 pages of 37 blocks, two-age model,
// combined arrays printed. Prints the bytes written, the best time of 20
// runs, MB/s, the time per field and the peak resident memory.
#include <sys/resource.h>

#include <chrono>
#include <cstddef>
#include <iostream>
#include <sstream>

#include "counting_sink.h"
#include "format/record_writer.h"
#include "run/driver.h"

int main() {
  const char* input = "36 1 .8 .5 .5 .5 1 100 3600 100 .01 1 .01 0 1\n";
  constexpr int kRuns = 20;
  double best = 1e300;
  std::size_t bytes = 0;
  std::size_t fields = 0;
  for (int i = 0; i < kRuns; ++i) {
    CountingSink sink;
    std::ostream out(&sink);
    std::istringstream in(input);
    std::ostringstream err;
    const auto start = std::chrono::steady_clock::now();
    RecordWriter writer(out);
    const int status = runBelrovin(in, writer, err);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (status != 0) {
      std::cerr << "run failed with status " << status << ": " << err.str();
      return 1;
    }
    bytes = sink.bytes;
    fields = writer.valuesWritten();
    if (took.count() < best) best = took.count();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::cout << "report bytes: " << bytes << "\nfields: " << fields << "\nbest of " << kRuns
            << " runs: " << best * 1e3
            << " ms\nthroughput: " << static_cast<double>(bytes) / best / 1e6
            << " MB/s\ntime per field: " << best * 1e9 / static_cast<double>(fields)
            << " ns\npeak resident memory: " << usage.ru_maxrss << " KiB\n";
}
