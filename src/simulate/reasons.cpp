/*
 * Writes the reason text of a check row. appendReason adds one measure's name and value after any
 * earlier reason, then, when the best and worst verdicts differ, the number of replicates that
 * would settle it. appendNumber formats each number or writes NA, and roundUpTwoDigits rounds the
 * replicate count.
 */
#include "simulate/reasons.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "format/decimal.h"

namespace {

// "+6.1" for 6.1 with one decimal and a sign; "NA" for a NaN.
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
  // For 8123, floor(log10) is 3, so unit is 10^2 = 100 and ceil(81.23) * 100 gives 8200; below 100
  // the unit stays 1, so 57.2 gives 58.
  const double unit = std::pow(10.0, std::max(0.0, std::floor(std::log10(x)) - 1));
  return std::ceil(x / unit) * unit;
}

}  // namespace

void appendReason(std::string& text, const MeasureText& how, double value, Verdict best,
                  Verdict worst, double replicates_to_settle) {
  if (worst == Verdict::Ok) return;
  if (!text.empty()) text += "; ";
  text += how.name;
  text += ' ';
  appendNumber(text, how.percent ? 100 * value : value, how.decimals, how.sign);
  if (how.percent && !std::isnan(value)) text += '%';
  // Equal verdicts mean the interval settles the measure, so no replicate count follows.
  if (best == worst) return;
  // A count that is infinite or NaN gets words of its own instead of a number.
  if (!std::isfinite(replicates_to_settle)) {
    text += " unsure (on its limit: no number of replicates would settle it)";
    return;
  }
  text += " unsure (about ";
  appendNumber(text, roundUpTwoDigits(replicates_to_settle), 0, false);
  text += " replicates would settle it)";
}
