// The table of the simulation check: one row for each estimate and period
// of each block simulated.
#pragma once

#include <span>
#include <string_view>

#include "format/output_buffer.h"
#include "simulate/simulation.h"

// The columns, in order: N, P, estimate, period, then the measures of a
// CheckRow, its verdict and why.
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

void appendCheckHeader(OutputBuffer& out);

// The rows of one block, as CSV: numbers and periods as the tidy table
// writes them, NA where a measure does not exist.
void appendCheckRows(OutputBuffer& out, const Design& design, float N, float P,
                     std::span<const CheckRow> rows);
