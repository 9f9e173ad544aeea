/*
 * Reads one number of a KEY=NUMBER list, the whole text or nothing. It drops a leading '+' and
 * then requires decimal::parse to consume every character. Only after that does it tell an
 * out-of-range number apart from other errors.
 */
#include "plan/list_number.h"

#include <system_error>

#include "format/decimal.h"

ListNumber listNumber(std::string_view text) {
  // A '+' is removed only when more follows and it is not followed by '-'. So "+-1" keeps its '+'
  // and is not read as -1.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = decimal::parse(text.data(), text.data() + text.size(), value);
  // Empty text or leftover characters make the text not a number, even when the part that was read
  // is out of range. For example, "1e999x" gives no value and no range flag.
  const bool whole = !text.empty() && end == text.data() + text.size();
  if (!whole) return {};
  if (error == std::errc::result_out_of_range) return {std::nullopt, true};
  if (error != std::errc()) return {};
  return {value, false};
}
