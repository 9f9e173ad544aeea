#include "simulate/simulation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "format/decimal.h"
#include "model/estimates.h"
#include "model/expected_arrays.h"
#include "model/integer_power.h"
#include "model/precision.h"
#include "simulate/study.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kNormal975 = 1.959963984540054;  // the 97.5 % point of the normal distribution

// What one thread needs for a replicate, made once per run.
struct Scratch {
  BlockData data;
  Estimates est;
  Precision prec;
};

struct EstimateAndError {
  double estimate, error;
};

// A cell's estimate and standard error in a replicate; NaNs where the
// replicate has none (no young released in the interval).
EstimateAndError valueOf(const CheckCell& cell, const Scratch& s) {
  const std::int32_t J = cell.period;
  switch (cell.estimate) {
    case Estimate::AdultSurvival:
      if (J == 0) return {s.prec.PHIBAR, s.prec.SEPHIM};
      return {s.est.PHI[J], s.prec.sephi[J]};
    case Estimate::YoungSurvival:
      if (J == 0) return {s.prec.FYBAR, s.prec.SEFYM};
      if (!(s.data.RY[J] > 0)) return {kNaN, kNaN};
      return {s.est.phiy[J], s.prec.sefy[J]};
    case Estimate::PopulationSize:
      if (J == 0) return {s.prec.NBAR, s.prec.SENM};
      return {s.est.NHAT[J], s.prec.sen[J]};  // sen > 0 only where it is an error
  }
  return {kNaN, kNaN};
}

double truthOf(const Design& design, const Study& study, const CheckCell& cell) {
  switch (cell.estimate) {
    case Estimate::AdultSurvival:
      // The product of the NPM2 intervals; of none where NPER < 3.
      return cell.period == 0 && design.IGEO ? integerPower(study.FI, std::max(design.NPM2, 0))
                                             : study.FI;
    case Estimate::YoungSurvival:
      return study.FY;
    case Estimate::PopulationSize:
      return static_cast<double>(study.N);
  }
  return kNaN;
}

// Everything a run shares between its threads. The chunks of one round
// are handed out in order; each thread tallies a chunk into its slot.
struct Run {
  const Design& design;
  const Study& study;
  const std::vector<CheckCell>& cells;
  const std::vector<double>& truths;
  std::uint64_t seed;
  float N, P;
  const std::atomic<bool>* cancel;
  std::vector<CellTally> slots;  // chunk k of the round at [k * cells, (k + 1) * cells)
  std::int64_t round_first = 0, round_chunks = 0, run_end = 0;
  std::atomic<std::int64_t> next_chunk{0};
  std::atomic<std::int64_t> done{0};
  std::atomic<bool> stop{false};  // cancelled, or a thread failed

  bool stopped() const {
    return stop.load(std::memory_order_relaxed) ||
           (cancel && cancel->load(std::memory_order_relaxed));
  }

  // Chunks of the round taken in turn until none is left or the run stops.
  void work(Scratch& s, const SimulationControl* report) {
    for (std::int64_t k; (k = next_chunk.fetch_add(1)) < round_chunks;) {
      const std::int64_t from = round_first + k * kChunkReplicates;
      const std::int64_t to = std::min(from + kChunkReplicates, run_end);
      CellTally* tally = slots.data() + static_cast<std::size_t>(k) * cells.size();
      std::fill_n(tally, cells.size(), CellTally{});
      for (std::int64_t r = from; r < to; ++r) {
        if (stopped()) return;
        Random random(seed, N, P, static_cast<std::uint64_t>(r));
        drawStudy(study, random, s.data);
        estimate(design, s.data, s.est);
        assessPrecision(design, s.data, s.est, s.prec);
        for (std::size_t c = 0; c < cells.size(); ++c) {
          const auto [value, error] = valueOf(cells[c], s);
          if (!std::isfinite(value)) continue;
          const double d = value - truths[c];
          const double d2 = d * d;
          CellTally& t = tally[c];
          t.finite = t.finite + 1;
          if (std::fabs(d) <= kNormal975 * error) t.covered = t.covered + 1;
          t.d1 = t.d1 + d;
          t.d2 = t.d2 + d2;
          t.d3 = t.d3 + d2 * d;
          t.d4 = t.d4 + d2 * d2;
        }
      }
      const std::int64_t finished = done.fetch_add(to - from) + (to - from);
      if (report && report->progress) report->progress(report->context, finished);
    }
  }
};

// Helper threads of a round: whatever happens on the calling thread, the
// run is stopped and every helper joined before the round's slots go.
class Helpers {
 public:
  explicit Helpers(Run& run) : run_(run) {}
  Helpers(const Helpers&) = delete;
  Helpers& operator=(const Helpers&) = delete;
  ~Helpers() {
    if (std::uncaught_exceptions() > 0) run_.stop.store(true);
    for (std::thread& thread : pool_) thread.join();
  }

  // A helper that could not work: the run is stopped.
  bool failed() const { return failed_.load(); }

  // Up to `count` helpers; fewer where the system gives no more threads.
  void start(std::size_t count) {
    pool_.reserve(count);
    for (std::size_t h = 0; h < count; ++h) {
      try {
        pool_.emplace_back([this] { help(); });
      } catch (const std::system_error&) {
        return;  // the threads started carry the round
      }
    }
  }

 private:
  // A helper that cannot have its scratch stops the run: the calling
  // thread, which reports the run as failed, then throws as it would.
  void help() {
    try {
      const auto scratch = std::make_unique<Scratch>();
      run_.work(*scratch, nullptr);
    } catch (...) {
      run_.stop.store(true);
      failed_.store(true);
    }
  }

  Run& run_;
  std::vector<std::thread> pool_;
  std::atomic<bool> failed_{false};
};

void add(CellTally& sum, const CellTally& t) {
  sum.finite = sum.finite + t.finite;
  sum.covered = sum.covered + t.covered;
  sum.d1 = sum.d1 + t.d1;
  sum.d2 = sum.d2 + t.d2;
  sum.d3 = sum.d3 + t.d3;
  sum.d4 = sum.d4 + t.d4;
}

// "+6.1" for 0.061 as a percentage with one decimal; "NA" for a NaN.
void appendNumber(std::string& text, double value, int decimals, bool sign) {
  if (std::isnan(value)) {
    text += "NA";
    return;
  }
  char room[64];
  char* at = room;
  if (sign && value >= 0) *at++ = '+';
  const auto [end, error] = decimal::fixed(at, room + sizeof room, value, decimals);
  text.append(room, error == std::errc() ? end : at);
}

}  // namespace

std::string_view verdictName(Verdict v) {
  switch (v) {
    case Verdict::Ok:
      return "ok";
    case Verdict::Caution:
      return "caution";
    case Verdict::Poor:
      return "poor";
    case Verdict::NoPopulation:
      return "no_population";
  }
  return "poor";
}

std::vector<CheckCell> checkCells(const Design& design, const BlockData& expected) {
  std::vector<CheckCell> cells;
  cells.push_back({Estimate::AdultSurvival, 0});
  for (std::int32_t J = 1; J <= design.NPM2; ++J) cells.push_back({Estimate::AdultSurvival, J});
  if (design.twoAge()) {
    cells.push_back({Estimate::YoungSurvival, 0});
    for (std::int32_t J = 1; J <= design.NPM2; ++J) {
      if (expected.RY[J] > 0) cells.push_back({Estimate::YoungSurvival, J});
    }
  }
  cells.push_back({Estimate::PopulationSize, 0});
  for (std::int32_t J = 2; J <= design.NPM1; ++J) cells.push_back({Estimate::PopulationSize, J});
  return cells;
}

bool simulateReplicates(const Design& design, float N, float P, std::uint64_t seed,
                        std::int64_t first, std::int64_t count, int threads,
                        const SimulationControl& control, Tallies& tallies) {
  const auto expected = std::make_unique<BlockData>();
  fillExpectedData(design, static_cast<double>(N), P, *expected);
  const std::vector<CheckCell> cells = checkCells(design, *expected);
  const Study study = planStudy(design, N, P);
  std::vector<double> truths;
  for (const CheckCell& cell : cells) truths.push_back(truthOf(design, study, cell));
  tallies = {first, count, cells.size(), {}};

  Run run{design, study, cells, truths, seed, N, P, control.cancel, {}};
  run.slots.resize(static_cast<std::size_t>(kRoundReplicates / kChunkReplicates) * cells.size());
  run.run_end = first + count;
  const auto scratch = std::make_unique<Scratch>();
  for (std::int64_t round = first; round < run.run_end; round += kRoundReplicates) {
    const std::int64_t size = std::min(kRoundReplicates, run.run_end - round);
    run.round_first = round;
    run.round_chunks = (size + kChunkReplicates - 1) / kChunkReplicates;
    run.next_chunk.store(0);
    {
      Helpers helpers(run);
      helpers.start(
          static_cast<std::size_t>(std::clamp<std::int64_t>(threads, 1, run.round_chunks) - 1));
      run.work(*scratch, &control);
      if (helpers.failed()) throw std::bad_alloc();
    }
    if (run.stopped()) return false;
    // The round's chunks, added in order.
    tallies.rounds.resize(tallies.rounds.size() + cells.size());
    CellTally* sum = tallies.rounds.data() + tallies.rounds.size() - cells.size();
    for (std::int64_t k = 0; k < run.round_chunks; ++k) {
      const CellTally* tally = run.slots.data() + static_cast<std::size_t>(k) * cells.size();
      for (std::size_t c = 0; c < cells.size(); ++c) add(sum[c], tally[c]);
    }
  }
  return true;
}

Tallies combine(const Tallies& earlier, const Tallies& later) {
  Tallies both = earlier;
  both.count = earlier.count + later.count;
  both.rounds.insert(both.rounds.end(), later.rounds.begin(), later.rounds.end());
  return both;
}

std::vector<CheckRow> checkRows(const Design& design, const Block& expected, float N,
                                const Tallies& tallies) {
  const Study study = planStudy(design, N, static_cast<float>(expected.P));
  const std::vector<CheckCell> cells = checkCells(design, expected.data);
  std::vector<CheckRow> rows;
  const auto replicates = static_cast<double>(tallies.count);
  for (std::size_t c = 0; c < cells.size(); ++c) {
    CellTally t;
    for (std::size_t k = c; k < tallies.rounds.size(); k += tallies.cells) {
      add(t, tallies.rounds[k]);
    }

    CheckRow row{
        cells[c],     truthOf(design, study, cells[c]), kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN,
        Verdict::Poor};
    const Precision& prec = expected.precision;
    const std::int32_t J = cells[c].period;
    switch (cells[c].estimate) {
      case Estimate::AdultSurvival:
        row.analytic_cv = J == 0 ? prec.CVPHIM : prec.CVPHI[J];
        break;
      case Estimate::YoungSurvival:
        row.analytic_cv = J == 0 ? prec.CVFYM : prec.cvfy[J];
        break;
      case Estimate::PopulationSize:
        row.analytic_cv = J == 0 ? prec.CVNM : prec.CVN[J];
        break;
    }
    row.failed = (replicates - t.finite) / replicates;
    const double n = t.finite;
    const double truth = std::fabs(row.truth) > 0 ? std::fabs(row.truth) : kNaN;
    if (n >= 1) {
      const double mean = t.d1 / n;
      row.relative_bias = mean / truth;
      row.relative_rmse = std::sqrt(t.d2 / n) / truth;
      row.coverage = t.covered / n;
    }
    if (n >= 2) {
      // Central moments from the sums of powers of the differences.
      const double mean = t.d1 / n;
      const double m2 = t.d2 / n - mean * mean;
      const double m4 = t.d4 / n - 4 * mean * (t.d3 / n) + 6 * mean * mean * (t.d2 / n) -
                        3 * mean * mean * mean * mean;
      const double variance = std::max(m2, 0.0) * n / (n - 1);
      const double sd = std::sqrt(variance);
      row.simulated_cv = sd / truth;
      // The standard error of the variance, carried to the standard deviation.
      const double variance_se = std::sqrt(std::max(m4 - m2 * m2 * (n - 3) / (n - 1), 0.0) / n);
      row.simulated_cv_se = variance_se / (2 * sd) / truth;
    }
    row.verdict = study.negative_recruitment ? Verdict::NoPopulation : verdictOf(row);
    rows.push_back(row);
  }
  return rows;
}

Verdict verdictOf(const CheckRow& row) {
  const VerdictLimits& v = kVerdictLimits;
  const double cv_off = std::fabs(row.simulated_cv / row.analytic_cv - 1);
  const double bias = std::fabs(row.relative_bias);
  if (row.failed <= v.ok_failed && cv_off <= v.ok_cv && bias <= v.ok_bias &&
      row.coverage >= v.ok_coverage) {
    return Verdict::Ok;
  }
  // A measure that does not exist is as bad as one far off.
  if (!(row.failed <= v.poor_failed) || !(cv_off <= v.poor_cv) || !(bias <= v.poor_bias) ||
      !(row.coverage >= v.poor_coverage)) {
    return Verdict::Poor;
  }
  return Verdict::Caution;
}

std::string verdictReasons(const CheckRow& row) {
  std::string text;
  const VerdictLimits& v = kVerdictLimits;
  const auto add = [&](const char* name, double value, int decimals, bool percent, bool sign) {
    if (!text.empty()) text += "; ";
    text += name;
    text += ' ';
    appendNumber(text, percent ? 100 * value : value, decimals, sign);
    if (percent && !std::isnan(value)) text += '%';
  };
  if (row.verdict == Verdict::NoPopulation) {
    text = "no population of constant size N: the young that survive exceed the adults that die";
    return text;
  }
  if (!(row.failed <= v.ok_failed)) add("failed", row.failed, 1, true, false);
  const double cv_off = row.simulated_cv / row.analytic_cv - 1;
  if (!(std::fabs(cv_off) <= v.ok_cv)) add("cv", cv_off, 0, true, true);
  if (!(std::fabs(row.relative_bias) <= v.ok_bias)) add("bias", row.relative_bias, 1, true, true);
  if (!(row.coverage >= v.ok_coverage)) add("coverage", row.coverage, 3, false, false);
  return text;
}

bool checkBlock(const Design& design, const Block& expected, float N, std::uint64_t seed,
                std::int64_t count, int threads, const SimulationControl& control,
                BlockCheck& check) {
  const auto P = static_cast<float>(expected.P);
  Tallies tallies;
  if (!simulateReplicates(design, N, P, seed, 0, count, threads, control, tallies)) return false;
  check.negative_recruitment = planStudy(design, N, P).negative_recruitment;
  check.rows = checkRows(design, expected, N, tallies);
  return true;
}
