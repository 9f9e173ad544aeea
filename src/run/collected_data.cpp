/*
 * Reads previously collected data into the working set through free-format value reads: the count
 * nper1, the adult array rows and releases, then the young rows and releases. A listener is called
 * before every read and after each adult record, so a front end can prompt and echo as it goes.
 */
#include "run/collected_data.h"

#include <array>
#include <string>

#include "run/stop.h"

namespace {

// Reads the records in order and tells the listener of each.
class Reader {
 public:
  Reader(CharSource& input, WorkingSet& ws, CollectedDataListener& listener)
      : input_(input), ws_(ws), listener_(listener) {}

  void run() {
    std::int32_t nper1 = 0;
    std::array<ReadItem, 1> count = {{{&nper1}}};
    listener_.beforeRead();
    const ReadEnd end =
        readValues(input_, count, "the number of periods of previously collected data");
    if (nper1 < 0 || nper1 > kMaxPeriods) {
      throw Stop{kExitBadInput, "belrovin: " + std::to_string(nper1) +
                                    " periods of previously collected data: the limit is 0 to " +
                                    std::to_string(kMaxPeriods)};
    }
    ws_.nper1 = nper1;
    // Input that ends right after the count keeps nper1 and reads nothing more.
    if (end == ReadEnd::EndOfInput) return;

    // Row i holds nper1 - i values starting at column i + 1. With nper1 = 4 the rows hold 3, 2 and
    // 1 values, and row 4, being empty, is not read.
    for (std::int32_t i = 1; i <= nper1 - 1; ++i) {
      if (!read(ws_.MA[i], i + 1, nper1 - i, rowName("adult", i))) return;
      listener_.adultRowRead(ws_, i);
    }
    if (!read(ws_.RA, 1, nper1, "the adult releases of the previously collected data")) return;
    listener_.adultReleasesRead(ws_);

    // Young rows are read without any listener call.
    for (std::int32_t i = 1; i <= nper1 - 1; ++i) {
      if (!read(ws_.MY[i], i + 1, nper1 - i, rowName("young", i))) return;
    }
    // Unlike the earlier records, end of input here is an error.
    if (!read(ws_.RY, 1, nper1, "the young releases of the previously collected data")) {
      throw Stop{kExitBadInput,
                 "belrovin: end of input in the young releases of the previously collected data"};
    }
  }

 private:
  // One read of `count` doubles into consecutive entries of `values` from
  // index `first` on; false when the input ended before it had them all.
  bool read(PeriodVector& values, std::int32_t first, std::int32_t count, const std::string& what) {
    std::array<ReadItem, kMaxPeriods> items;
    // A negative count reads nothing.
    const auto size = static_cast<std::size_t>(count > 0 ? count : 0);
    for (std::size_t k = 0; k < size; ++k) {
      items[k] = {&values[static_cast<std::size_t>(first) + k]};
    }
    listener_.beforeRead();
    return readValues(input_, std::span(items.data(), size), what) != ReadEnd::EndOfInput;
  }

  static std::string rowName(std::string_view group, std::int32_t i) {
    return std::string(group) + " row " + std::to_string(i) + " of the previously collected data";
  }

  CharSource& input_;
  WorkingSet& ws_;
  CollectedDataListener& listener_;
};

}  // namespace

void readCollectedData(CharSource& input, WorkingSet& ws, CollectedDataListener& listener) {
  Reader(input, ws, listener).run();
}

void readCollectedData(CharSource& input, WorkingSet& ws) {
  CollectedDataListener quiet;
  readCollectedData(input, ws, quiet);
}
