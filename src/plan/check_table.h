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

// The columns, in order: N, P, estimate, period, then the measures of a
// CheckRow, its verdict and why. With targets, target_met stands before
// the verdict.
inline constexpr std::string_view kCheckColumns[] = {"N",
                                                     "P",
                                                     "estimate",
                                                     "period",
                                                     "analytic_cv",
                                                     "simulated_cv",
                                                     "simulated_cv_se",
                                                     "relative_bias",
                                                     "relative_rmse",
                                                     "coverage",
                                                     "failed",
                                                     "verdict",
                                                     "why"};
inline constexpr std::string_view kTargetMetColumn = "target_met";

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

// `targets`: those of --target, or none.
void appendCheckHeader(OutputBuffer& out, const Targets* targets);

// The rows of one block, as CSV: numbers and periods as the tidy table
// writes them, NA where a measure does not exist. With targets, target_met
// says whether the simulated CV of each named estimate's whole-study row
// meets its target (yes, no, or unsure where its Monte Carlo interval
// straddles it); NA on the other rows.
void appendCheckRows(OutputBuffer& out, const Design& design, float N, float P,
                     std::span<const CheckRow> rows, const Targets* targets);
