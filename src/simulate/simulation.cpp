#include "simulate/simulation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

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
    case Estimand::AdultSurvival:
      if (J == 0) return {s.prec.PHIBAR, s.prec.SEPHIM};
      return {s.est.PHI[J], s.prec.sephi[J]};
    case Estimand::YoungSurvival:
      if (J == 0) return {s.prec.FYBAR, s.prec.SEFYM};
      if (!(s.data.RY[J] > 0)) return {kNaN, kNaN};
      return {s.est.phiy[J], s.prec.sefy[J]};
    case Estimand::PopulationSize:
      if (J == 0) return {s.prec.NBAR, s.prec.SENM};
      return {s.est.NHAT[J], s.prec.sen[J]};  // sen > 0 only where it is an error
  }
  return {kNaN, kNaN};
}

double truthOf(const Design& design, const Study& study, const CheckCell& cell) {
  switch (cell.estimate) {
    case Estimand::AdultSurvival:
      // The product of the NPM2 intervals; of none where NPER < 3.
      return cell.period == 0 && design.IGEO ? integerPower(study.FI, std::max(design.NPM2, 0))
                                             : study.FI;
    case Estimand::YoungSurvival:
      return study.FY;
    case Estimand::PopulationSize:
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
        Random random(seed, N, static_cast<std::uint64_t>(r));
        drawStudy(study, random, s.data);
        computeEstimates(design, s.data, s.est);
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

// x > 0 rounded up to two significant digits, as 8200 for 8123.
double roundUpTwoDigits(double x) {
  const double unit = std::pow(10.0, std::max(0.0, std::floor(std::log10(x)) - 1));
  return std::ceil(x / unit) * unit;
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
    case Verdict::Unsure:
      return "unsure";
  }
  return "poor";
}

std::vector<CheckCell> checkCells(const Design& design, const BlockData& expected) {
  std::vector<CheckCell> cells;
  cells.push_back({Estimand::AdultSurvival, 0});
  for (std::int32_t J = 1; J <= design.NPM2; ++J) cells.push_back({Estimand::AdultSurvival, J});
  if (design.twoAge()) {
    cells.push_back({Estimand::YoungSurvival, 0});
    for (std::int32_t J = 1; J <= design.NPM2; ++J) {
      if (expected.RY[J] > 0) cells.push_back({Estimand::YoungSurvival, J});
    }
  }
  cells.push_back({Estimand::PopulationSize, 0});
  for (std::int32_t J = 2; J <= design.NPM1; ++J) cells.push_back({Estimand::PopulationSize, J});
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
        cells[c],  truthOf(design, study, cells[c]), kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN,
        replicates};
    const Precision& prec = expected.precision;
    const std::int32_t J = cells[c].period;
    switch (cells[c].estimate) {
      case Estimand::AdultSurvival:
        row.analytic_cv = J == 0 ? prec.CVPHIM : prec.CVPHI[J];
        break;
      case Estimand::YoungSurvival:
        row.analytic_cv = J == 0 ? prec.CVFYM : prec.cvfy[J];
        break;
      case Estimand::PopulationSize:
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

namespace {

// A measure of a row as its verdict sees it: the badness, which the limits
// bound from above (the failed share, |CV off|, |bias|, the coverage's
// shortfall from 1), over the Monte Carlo interval of the measure.
struct Measure {
  const char* name;
  double value, error;  // the measure and its Monte Carlo standard error
  double ok, poor;      // limits of the badness
  bool magnitude;       // badness |value|, else value (or 1 - value, for the coverage)
  bool shortfall;
  int decimals;
  bool percent, sign;

  double badness(double x) const { return magnitude ? std::fabs(x) : shortfall ? 1 - x : x; }
  // The least and the greatest badness over the interval.
  std::pair<double, double> range() const {
    const double low = value - kIntervalErrors * error, high = value + kIntervalErrors * error;
    if (magnitude && low <= 0 && high >= 0) return {0, std::max(-low, high)};
    const double a = badness(low), b = badness(high);
    return {std::min(a, b), std::max(a, b)};
  }
  Verdict classOf(double b) const {
    return b <= ok ? Verdict::Ok : b <= poor ? Verdict::Caution : Verdict::Poor;
  }
};

std::array<Measure, 4> measuresOf(const CheckRow& row) {
  const VerdictLimits& v = kVerdictLimits;
  const double R = row.replicates;
  const double n = R * (1 - row.failed);  // the replicates with a finite estimate
  return {{
      {"failed", row.failed, std::sqrt(row.failed * (1 - row.failed) / R), v.ok_failed,
       v.poor_failed, false, false, 1, true, false},
      {"cv", row.simulated_cv / row.analytic_cv - 1, row.simulated_cv_se / row.analytic_cv, v.ok_cv,
       v.poor_cv, true, false, 0, true, true},
      {"bias", row.relative_bias, row.simulated_cv / std::sqrt(n), v.ok_bias, v.poor_bias, true,
       false, 1, true, true},
      {"coverage", row.coverage, std::sqrt(row.coverage * (1 - row.coverage) / n),
       1 - v.ok_coverage, 1 - v.poor_coverage, false, true, 3, false, false},
  }};
}

// The verdicts a measure may have, from the best end of its interval to the
// worst; a measure that does not exist is poor.
std::pair<Verdict, Verdict> verdictRange(const Measure& m) {
  if (std::isnan(m.value) || std::isnan(m.error)) return {Verdict::Poor, Verdict::Poor};
  const auto [least, most] = m.range();
  return {m.classOf(least), m.classOf(most)};
}

// How many replicates would narrow the measure's interval off every limit
// that it straddles, at the estimate it has: the interval's half-width goes
// as one over the root of the replicates. Infinity where the estimate lies
// on a limit.
double replicatesToSettle(const Measure& m, double replicates) {
  const auto [least, most] = m.range();
  const double at = m.badness(m.value);
  double needed = 0;
  for (const double limit : {m.ok, m.poor}) {
    if (!(least <= limit && limit < most)) continue;
    const double ratio = kIntervalErrors * m.error / std::fabs(at - limit);
    needed = std::max(needed, replicates * ratio * ratio);
  }
  return needed;
}

}  // namespace

Verdict verdictOf(const CheckRow& row) {
  Verdict best = Verdict::Ok, worst = Verdict::Ok;
  for (const Measure& m : measuresOf(row)) {
    const auto [low, high] = verdictRange(m);
    best = std::max(best, low);
    worst = std::max(worst, high);
  }
  return best == worst ? best : Verdict::Unsure;
}

std::string verdictReasons(const CheckRow& row) {
  if (row.verdict == Verdict::NoPopulation) {
    return "no population of constant size N: the young that survive exceed the adults that die";
  }
  std::string text;
  for (const Measure& m : measuresOf(row)) {
    const auto [low, high] = verdictRange(m);
    if (high == Verdict::Ok) continue;
    if (!text.empty()) text += "; ";
    text += m.name;
    text += ' ';
    appendNumber(text, m.percent ? 100 * m.value : m.value, m.decimals, m.sign);
    if (m.percent && !std::isnan(m.value)) text += '%';
    if (low == high) continue;
    const double needed = replicatesToSettle(m, row.replicates);
    if (!std::isfinite(needed)) {
      text += " unsure (on its limit: no number of replicates would settle it)";
      continue;
    }
    text += " unsure (about ";
    appendNumber(text, roundUpTwoDigits(needed), 0, false);
    text += " replicates would settle it)";
  }
  return text;
}

std::string_view targetMetName(TargetMet met) {
  switch (met) {
    case TargetMet::Yes:
      return "yes";
    case TargetMet::No:
      return "no";
    case TargetMet::Unsure:
      return "unsure";
  }
  return "no";
}

TargetMet targetMet(const CheckRow& row, double target) {
  const double half = kIntervalErrors * row.simulated_cv_se;
  if (row.simulated_cv + half <= target) return TargetMet::Yes;
  if (!(row.simulated_cv - half <= target)) return TargetMet::No;  // also a CV that does not exist
  return TargetMet::Unsure;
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
