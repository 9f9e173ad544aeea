/*
 * Turns values into the short texts the plan's tables print. Each text is built in a local buffer
 * and copied into a fixed-size CsvText. Floating-point values use decimal::shortest, and whole
 * numbers use std::to_chars.
 */
#include "plan/csv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>

#include "format/decimal.h"

namespace {

template <class T>
CsvText shortestText(T value) {
  // Sized to CsvText's capacity, so the text built here always fits in the CsvText it is copied
  // into.
  char room[CsvText::kMostCharacters];
  char* const last = room + sizeof room;
  char* end;
  if constexpr (std::is_floating_point_v<T>) {
    // NaN and the infinities print as NA, the tables' mark for a value that is not finite.
    if (!std::isfinite(value)) return CsvText("NA");
    end = decimal::shortest(room, last, value).ptr;
  } else {
    end = std::to_chars(room, last, value).ptr;
  }
  return CsvText({room, static_cast<std::size_t>(end - room)});
}

}  // namespace

// Text longer than kMostCharacters is cut to that length instead of overflowing the fixed array.
CsvText::CsvText(std::string_view text) : size_(std::min(text.size(), kMostCharacters)) {
  std::copy_n(text.data(), size_, characters_.data());
}

std::ostream& operator<<(std::ostream& out, const CsvText& text) { return out << text.view(); }

CsvText csvText(double value) { return shortestText(value); }
CsvText csvText(float value) { return shortestText(value); }
CsvText csvText(int value) { return shortestText(value); }

CsvText periodText(const Design& design, Estimand e, std::int32_t period) {
  if (period != 0) return csvText(period);
  // Period 0 stands for the whole study. For adult survival with IGEO set it is labelled
  // "product", and for everything else "mean".
  return CsvText(e == Estimand::AdultSurvival && design.IGEO ? "product" : "mean");
}
