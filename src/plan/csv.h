// Values as the plan's tables write them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>

#include "model/design.h"
#include "model/estimate_names.h"

// The text of a value in the tables, held in the value itself: each one
// owns its characters, whatever others are made.
class CsvText {
 public:
  static constexpr std::size_t kMostCharacters = 32;  // beyond the longest value's text

  explicit CsvText(std::string_view text);  // at most kMostCharacters
  std::string_view view() const { return {characters_.data(), size_}; }
  operator std::string_view() const { return view(); }

 private:
  std::array<char, kMostCharacters> characters_{};
  std::size_t size_ = 0;
};

std::ostream& operator<<(std::ostream& out, const CsvText& text);

// The shortest text that reads back to the same value, or NA when the value
// is a NaN or an infinity.
CsvText csvText(double value);
CsvText csvText(float value);
CsvText csvText(int value);

// The period column of an estimate's row: the interval or period, or for
// the row of the whole study (period 0) "mean", which for adult survival
// with MEAN = 1 is "product": the CV of the product of the interval
// survivals, as the model computes it.
CsvText periodText(const Design& design, Estimand e, std::int32_t period);
