// The power check of a block: replicates of the study under each trend
// asked about and as many under no trend, each tested as a study's own
// estimates would be (the same estimates, covariances and generalised
// least squares test as the analytic power), and how often the test
// rejects against the analytic power and the test's level.
//
// Replicate r of a trend's study draws its numbers from the stream of
// (seed, N, r) for that trend and for the trend or no trend: 1 and 2 for
// the survival trend and its no trend, 3 and 4 for the population trend
// and its (Random's stream), whatever P, the threads or the other trend
// asked about, so that blocks of one N share their numbers (common random
// numbers) and a run gives the same rows on any number of threads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "control/progress.h"
#include "model/design.h"
#include "model/trend_power.h"
#include "simulate/check_row.h"

// The row of one trend asked about. The simulated power and type I error
// are shares of all the replicates, a replicate whose test could not run
// counting as one that does not reject. NaN where a value does not exist.
struct PowerCheckRow {
  Trend trend = Trend::Survival;
  double change = 0, process_sd = 0, alpha = 0;  // as asked
  double analytic_power = 0;                     // of the block's expected data
  double simulated_power = 0;     // the share of replicates under the trend that reject
  double simulated_power_se = 0;  // its Monte Carlo standard error, sqrt(p (1 - p) / replicates)
  double type_i_error = 0;        // the share of replicates under no trend that reject
  double type_i_error_se = 0;
  double failed = 0;      // the share of the replicates of both whose test could not run
  double replicates = 0;  // under the trend, and as many under no trend
  Verdict verdict = Verdict::Poor;
};

// The row of `trend` among a block's power rows; null where there is none.
const PowerCheckRow* powerRow(std::span<const PowerCheckRow> rows, Trend trend);

// The measures that a power row's verdict judges, in the order they are
// reported: the failed share, the simulated power less the analytic, and
// the type I error.
enum class PowerMeasure { Failed, Power, TypeIError };
inline constexpr std::size_t kPowerMeasures = 3;

// The limits of a power row's verdict beside the failed share's of
// kVerdictLimits: the power off the analytic by up to ok_power (poor
// beyond poor_power); the type I error up to ok_type_i times alpha (poor
// beyond poor_type_i times alpha).
struct PowerLimits {
  double ok_power = 0.05, poor_power = 0.10;
  double ok_type_i = 1.2, poor_type_i = 1.5;
};
inline constexpr PowerLimits kPowerLimits{};

// The measures of a row, in the order of PowerMeasure, each by its Monte
// Carlo interval as the CV check's.
std::array<Judgement<PowerMeasure>, kPowerMeasures> judgePowerMeasures(const PowerCheckRow& row);

// What keeps the block (N, P) of `design` from being checked for the
// trends `question` asks about, in words; empty when nothing does:
// trendStudyProblem of each trend and of its no trend, and a level alpha
// above 0 and below 1.
std::string powerStudyProblem(const Design& design, float N, float P,
                              const PowerQuestion& question);

// The check of the block (powerStudyProblem empty): `replicates` under
// each trend asked about and as many under no trend (change 0, the same
// process variation), on `threads` threads, as the rows of the trends
// asked about in the order of kTrends. The analytic power is trendPower's
// of the block's expected data, NaN where they fail the marked-versus-
// released check. The verdict is NoPopulation where the trend, or no
// trend, needs negative recruits.
// False when cancelled; throws as runReplicates.
bool checkPower(const Design& design, float N, float P, const PowerQuestion& question,
                std::uint64_t seed, std::int64_t replicates, int threads, Progress& progress,
                std::vector<PowerCheckRow>& rows);

// Why a row got its verdict: as the CV check's, "failed 2.3%; power
// -0.123; type I error 0.081", the power as the simulated less the
// analytic, a measure that straddles a limit followed by how many
// replicates would settle it; "" for ok. No comma in it.
std::string powerVerdictReasons(const PowerCheckRow& row);
