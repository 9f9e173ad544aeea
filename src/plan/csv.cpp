#include "plan/csv.h"

#include <charconv>
#include <cmath>
#include <type_traits>

#include "format/decimal.h"

namespace {

template <class T>
std::string_view shortestText(CsvRoom& room, T value) {
  char* const last = room.data() + room.size();
  char* end;
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return "NA";
    end = decimal::shortest(room.data(), last, value).ptr;
  } else {
    end = std::to_chars(room.data(), last, value).ptr;
  }
  return {room.data(), static_cast<std::size_t>(end - room.data())};
}

}  // namespace

std::string_view csvText(CsvRoom& room, double value) { return shortestText(room, value); }
std::string_view csvText(CsvRoom& room, float value) { return shortestText(room, value); }
std::string_view csvText(CsvRoom& room, int value) { return shortestText(room, value); }

std::string_view periodText(CsvRoom& room, const Design& design, Estimand e, std::int32_t period) {
  if (period != 0) return csvText(room, period);
  return e == Estimand::AdultSurvival && design.IGEO ? "product" : "mean";
}
