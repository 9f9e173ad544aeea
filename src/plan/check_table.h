// The table of the simulation check: one row for each estimate and period
// of each block simulated.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "format/output_buffer.h"
#include "model/design.h"
#include "plan/targets.h"
#include "simulate/check_row.h"
#include "simulate/power_check.h"

// A measure of a CheckRow and the column that gives it.
struct CheckMeasure {
  std::string_view column;
  double CheckRow::*value;
};

// The columns, in order: the block's and the row's (kCheckRowColumns), a
// column for each of kCheckMeasures, then verdict and why. The target
// table takes target_met, verdict and why.
inline constexpr std::string_view kCheckRowColumns[] = {"N", "P", "estimate", "period"};
inline constexpr CheckMeasure kCheckMeasures[] = {{"analytic_cv", &CheckRow::analytic_cv},
                                                  {"simulated_cv", &CheckRow::simulated_cv},
                                                  {"simulated_cv_se", &CheckRow::simulated_cv_se},
                                                  {"relative_bias", &CheckRow::relative_bias},
                                                  {"relative_rmse", &CheckRow::relative_rmse},
                                                  {"coverage", &CheckRow::coverage},
                                                  {"failed", &CheckRow::failed}};
inline constexpr std::string_view kTargetMetColumn = "target_met";
inline constexpr std::string_view kVerdictColumn = "verdict";
inline constexpr std::string_view kWhyColumn = "why";

// ok, caution, poor, no_population, unsure.
std::string_view verdictName(Verdict v);

// yes, no, unsure.
std::string_view targetMetName(TargetMet met);

// Why a row got its verdict: each measure whose interval reaches beyond the
// ok limits, as "failed 2.3%; cv -31%; bias +6.1%; coverage 0.823", one
// that straddles a limit followed by how many replicates would settle it,
// "cv +9% unsure (about 8200 replicates would settle it)"; "" for ok. Its
// words and numbers hold no comma.
std::string verdictReasons(const CheckRow& row);

void appendCheckHeader(OutputBuffer& out);

// The rows of one block, as CSV: numbers and periods as the tidy table
// writes them, NA where a measure does not exist.
void appendCheckRows(OutputBuffer& out, const Design& design, float N, float P,
                     std::span<const CheckRow> rows);

// The table of the power check: a row for each trend asked about of each
// block simulated, the columns kPowerCheckRowColumns (effect:
// power_survival_trend or power_population_trend), then those of
// kPowerCheckMeasures, verdict and why.
inline constexpr std::string_view kPowerCheckRowColumns[] = {"N", "P", "effect"};
struct PowerCheckMeasure {
  std::string_view column;
  double PowerCheckRow::*value;
};
inline constexpr PowerCheckMeasure kPowerCheckMeasures[] = {
    {"change", &PowerCheckRow::change},
    {"process_sd", &PowerCheckRow::process_sd},
    {"alpha", &PowerCheckRow::alpha},
    {"analytic_power", &PowerCheckRow::analytic_power},
    {"simulated_power", &PowerCheckRow::simulated_power},
    {"simulated_power_se", &PowerCheckRow::simulated_power_se},
    {"type_i_error", &PowerCheckRow::type_i_error},
    {"type_i_error_se", &PowerCheckRow::type_i_error_se},
    {"failed", &PowerCheckRow::failed}};

void appendPowerCheckHeader(OutputBuffer& out);
void appendPowerCheckRows(OutputBuffer& out, float N, float P, std::span<const PowerCheckRow> rows);
