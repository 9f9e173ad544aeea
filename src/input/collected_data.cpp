/*
 * Reads the previously collected data in a fixed order: the count nper1, then nper1 - 1 adult
 * rows, the adult releases, nper1 - 1 young rows and the young releases. Row i holds nper1 - i
 * values stored from index i + 1 on. A Reader keeps the input and the optional echo writer, and
 * each read first flushes that writer so that what was written reaches the user. Adult rows and
 * the adult releases are echoed as free-form records once they are read. End of input before the
 * young releases returns what was read so far; end of input at the young releases throws a Stop.
 */
#include "input/collected_data.h"

#include <array>
#include <string>

#include "input/output.h"
#include "input/stop.h"

namespace {

using Part = StopItem::Kind;

// A part of the data in the words of its diagnostics.
std::string partName(StopItem part) {
  const std::string of = " of the previously collected data";
  switch (part.kind) {
    case Part::CollectedPeriods:
      return "the number of periods of previously collected data";
    case Part::AdultRow:
      return "adult row " + std::to_string(part.index) + of;
    case Part::AdultReleases:
      return "the adult releases" + of;
    case Part::YoungRow:
      return "young row " + std::to_string(part.index) + of;
    case Part::YoungReleases:
    default:  // only parts of the data come here
      return "the young releases" + of;
  }
}

class Reader {
 public:
  Reader(CharSource& input, RecordWriter* echo) : input_(input), echo_(echo) {}

  CollectedData run() {
    CollectedData data;
    std::int32_t nper1 = 0;
    const StopItem periods_part = {Part::CollectedPeriods};
    std::array<ReadItem, 1> count = {{{&nper1, false, "nper1", periods_part}}};
    beforeRead();
    const ReadEnd end = readValues(input_, count, partName(periods_part)).end;
    // The count is checked before the end of input is looked at, so a bad nper1 stops the run even
    // when nothing follows it.
    if (std::string problem = collectedPeriodsProblem(nper1); !problem.empty()) {
      throw Stop{kExitBadInput, std::move(problem), periods_part};
    }
    data.nper1 = nper1;
    // Input ended right after the count: only nper1 is set and every array keeps its initial
    // contents.
    if (end == ReadEnd::EndOfInput) return data;

    // With nper1 = 4, row 1 reads 3 values into MA[1][2..4], row 2 reads 2 values into
    // MA[2][3..4], and row 3 reads 1 value into MA[3][4].
    for (std::int32_t i = 1; i <= nper1 - 1; ++i) {
      if (!read(data.MA[i], i + 1, nper1 - i, {Part::AdultRow, i})) return data;
      echo(i, periods(data.MA[i], i + 1, nper1));
    }
    if (!read(data.RA, 1, nper1, {Part::AdultReleases})) return data;
    // Row 0 makes the echoed record carry no row number.
    echo(0, periods(data.RA, 1, nper1));

    for (std::int32_t i = 1; i <= nper1 - 1; ++i) {
      if (!read(data.MY[i], i + 1, nper1 - i, {Part::YoungRow, i})) return data;
    }
    const StopItem young_releases = {Part::YoungReleases};
    // This calls readInto rather than read, because end of input here is an error and not a quiet
    // return.
    const ReadResult releases = readInto(data.RY, 1, nper1, young_releases);
    if (releases.end == ReadEnd::EndOfInput) {
      throw youngReleasesEnded(nper1, releases.reached, young_releases);
    }
    return data;
  }

 private:
  void beforeRead() {
    if (echo_) flushOrStop(*echo_);
  }

  // One free-form record: the row number (none for the releases), then the values.
  void echo(std::int32_t row, std::span<const double> values) {
    if (!echo_) return;
    ValueList record;
    if (row > 0) record.push(row);
    for (const double value : values) record.push(value);
    echo_->writeFree(record);
  }

  // One read of `count` doubles of `part` into consecutive entries of
  // `values` from index `first` on; false when the input ended before it had
  // them all.
  bool read(PeriodVector& values, std::int32_t first, std::int32_t count, StopItem part) {
    return readInto(values, first, count, part).end != ReadEnd::EndOfInput;
  }

  ReadResult readInto(PeriodVector& values, std::int32_t first, std::int32_t count, StopItem part) {
    // The count must not exceed kMaxPeriods, since this array has that many items, and a negative
    // count reads nothing. With first = 2 and count = 3, the values go to entries 2, 3 and 4.
    std::array<ReadItem, kMaxPeriods> items;
    const auto size = static_cast<std::size_t>(count > 0 ? count : 0);
    for (std::size_t k = 0; k < size; ++k) {
      items[k] = {&values[static_cast<std::size_t>(first) + k], false, {}, part};
    }
    beforeRead();
    return readValues(input_, std::span(items.data(), size), partName(part));
  }

  static Stop youngReleasesEnded(std::int32_t nper1, std::size_t given, StopItem part) {
    std::string message = "end of input in " + partName(part) + ": ";
    // A count of zero asks for no values, so end of input here means the empty line itself is
    // missing.
    if (nper1 == 0) {
      message += "with nper1 = 0 they are an empty line, which is missing";
    } else {
      const std::string count = std::to_string(nper1);
      message += std::to_string(given) + " of " + count + " given; nper1 = " + count +
                 " needs all " + count + ", 0 where no young were released";
    }
    return {kExitBadInput, std::move(message), part};
  }

  CharSource& input_;
  RecordWriter* echo_;
};

}  // namespace

CollectedData readCollectedData(CharSource& input, RecordWriter* echo) {
  return Reader(input, echo).run();
}
