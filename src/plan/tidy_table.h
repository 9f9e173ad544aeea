// The tidy table: one row for each value that a result row of the report
// prints, with the block's smallest number of marked animals seen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "format/output_buffer.h"
#include "model/block.h"
#include "model/estimate_names.h"
#include "plan/csv.h"

struct TableRow {
  std::optional<Estimand> estimand;  // whose CV; none: the expected marked animals seen
  std::int32_t period;               // the interval or period; 0 for the mean
  double value;                      // NaN where the table has NA
};

// The estimate column of a row: the estimand's name in the tables, or
// expected_marked.
std::string_view estimateText(const TableRow& row);

// The period column of a row: as periodText gives it for the estimand, the
// number alone for expected_marked.
CsvText periodText(const Design& design, const TableRow& row);

// The rows of a block: adult_survival (mean, intervals 1..NPM2),
// young_survival (two-age model only: mean, intervals 1..NPM2),
// population_size (mean, periods 2..NPM1) and expected_marked (periods
// 2..NPM1). A value that is not finite, or the CV of an interval without
// young releases in this block, is NA. min_MJ is the smallest MJ(j) of
// j = 2..NPER, a NaN when there is none or one is a NaN (the table shows NA
// for it then, and where it is not finite).
class BlockTable {
 public:
  BlockTable(const Design& design, const Block& block);

  std::span<const TableRow> rows() const { return {rows_.data(), size_}; }
  double minMarkedSeen() const { return min_MJ_; }

 private:
  void add(std::optional<Estimand> estimand, std::int32_t period, double value);

  std::array<TableRow, 4 * kMaxPeriods> rows_;
  std::size_t size_ = 0;
  double min_MJ_;
};

// A row of a block beyond the report's values: a trend's power, the
// expected cost.
struct ExtraRow {
  std::string_view estimate, period;
  double value;  // NaN where the table has NA
};

// N,P,estimate,period,value,min_MJ
void appendTidyHeader(OutputBuffer& out);

// The rows of a block for the grid values N and P, as CSV, then those of
// `extra`. The period of a mean is "mean", and "product" for adult survival
// with MEAN = 1.
void appendTidyRows(OutputBuffer& out, const Design& design, const Block& block, float N, float P,
                    std::span<const ExtraRow> extra = {});
