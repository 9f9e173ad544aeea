/*
 * Parses a comma list of targets for mean CVs and trend power into a Targets, and finds for one N
 * the smallest P of the scan that meets them. parseTargets hands every item but power to
 * addCVTarget and stops at the first problem. meetsTargets judges a block that runBlock has
 * already run. scanForTargets runs that block at each P in turn and reads the CVs and powers from
 * it, so the block's state after a run is what the result reports.
 */
#include "plan/targets.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "format/decimal.h"
#include "input/command_line.h"
#include "model/block.h"
#include "model/grids.h"
#include "plan/csv.h"
#include "plan/list_number.h"

namespace {

std::optional<Estimand> estimandOfKey(std::string_view key) {
  for (Estimand e : kEstimands) {
    // The key must match an estimand's target name exactly; anything else is not a CV key.
    if (namesOf(e).target == key) return e;
  }
  return std::nullopt;
}

// The CV target `item` ("N=0.1", its key and the place of its '=') added
// to `targets`; else the problem.
std::optional<Stop> addCVTarget(Targets& targets, std::string_view item, const std::string& key,
                                std::size_t equals) {
  const std::optional<Estimand> e = estimandOfKey(key);
  // An item without '=' or with an unknown key gets the general message. This includes an empty
  // item, as left by a doubled or trailing comma.
  if (!e || equals == std::string_view::npos) {
    return usageError("bad target '" + std::string(item) +
                      "': write N=, PHI= or YOUNG= and a CV, or power= and a power");
  }
  const StopItem target{StopItem::Kind::Target, static_cast<std::int32_t>(indexOf(*e))};
  // Duplicates are caught against before as well, because targets starts as a copy of it.
  if (targets.named[indexOf(*e)]) {
    return usageError("target " + key + " given twice: give each of N, PHI and YOUNG once", target);
  }
  const ListNumber number = listNumber(item.substr(equals + 1));
  // A number too large or too small to hold gets the range message. One that starts with '-' is
  // left to the positive check below.
  if (number.beyond_range && item.substr(equals + 1, 1) != "-") {
    return usageError("bad target " + std::string(item) +
                          ": the CV wanted lies beyond the range of numbers the program holds "
                          "(about 4.9e-324 to 1.8e308); give it as " +
                          key + "=0.1",
                      target);
  }
  // An unreadable number becomes 0, which the positive test rejects; NaN and infinities fail
  // isfinite.
  const double limit = number.value.value_or(0);
  if (!std::isfinite(limit) || !(limit > 0)) {
    return usageError("bad target " + std::string(item) +
                          ": the CV wanted must be a positive number, as " + key + "=0.1",
                      target);
  }
  // The estimand is marked only after every check has passed.
  targets.named[indexOf(*e)] = true;
  targets.limit[indexOf(*e)] = limit;
  return std::nullopt;
}

}  // namespace

std::variant<Targets, Stop> parseTargets(std::string_view text, const Targets& before) {
  Targets targets = before;
  while (true) {
    // Each pass takes the text up to the next comma as one item; with no comma left, the rest is
    // the last item.
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const std::size_t equals = item.find('=');
    const std::string key(item.substr(0, equals));
    // A "power" with no '=' falls through to addCVTarget, which reports the general error.
    if (key == "power" && equals != std::string_view::npos) {
      const StopItem target{StopItem::Kind::Target, kPowerTargetItem};
      if (targets.power) return usageError("target power given twice: give it once", target);
      const double power = listNumber(item.substr(equals + 1)).value.value_or(0);
      // The negated test also rejects NaN. Both ends are excluded, so power=1 is an error.
      if (!(power > 0 && power < 1)) {
        return usageError("bad target " + std::string(item) +
                              ": the power wanted must be a number above 0 and below 1, as "
                              "power=0.8",
                          target);
      }
      targets.power = power;
    } else if (auto problem = addCVTarget(targets, item, key, equals)) {
      // The first bad item ends the parse, and the partly filled targets are dropped.
      return std::move(*problem);
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return targets;
}

float adultsCaught(float N, float P) {
  // The product of two floats is exact in a double; one rounding to float.
  return toSingle(static_cast<double>(P) * static_cast<double>(N));
}

bool meetsTargets(const Design& design, const Block& block, const Targets& targets,
                  const PowerQuestion& question) {
  for (Estimand e : kEstimands) {
    // The negated comparisons make a NaN CV or power fail its target.
    if (targets.named[indexOf(e)] && !(meanCV(block.precision, e) <= targets.limit[indexOf(e)])) {
      return false;
    }
  }
  // Without a power target, no trend's power is computed.
  if (!targets.power) return true;
  for (Trend trend : kTrends) {
    const TrendEffect& effect = question.effects[indexOf(trend)];
    if (effect.asked && !(blockPower(design, block, trend, question).power >= *targets.power)) {
      return false;
    }
  }
  return true;
}

TrendPower blockPower(const Design& design, const Block& block, Trend trend,
                      const PowerQuestion& question) {
  return trendPower(design, block.estimates, block.precision, trend,
                    question.effects[indexOf(trend)], question.test);
}

std::optional<TargetResult> scanForTargets(const Design& design, float N, const Targets& targets,
                                           const PowerQuestion& question, Block& block,
                                           const Progress& progress) {
  TargetResult result;
  // take reads the CVs and powers from block as last run, so it must follow the run at the chosen
  // P. ran = false gives NaN everywhere.
  const auto take = [&](bool ran) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    for (Estimand e : kEstimands) result.cv[indexOf(e)] = ran ? meanCV(block.precision, e) : kNaN;
    for (Trend trend : kTrends) {
      result.power[indexOf(trend)] = ran && question.effects[indexOf(trend)].asked
                                         ? blockPower(design, block, trend, question).power
                                         : kNaN;
    }
  };
  for (int k = 1; k <= kScanSteps; ++k) {
    if (progress.cancelled()) return std::nullopt;
    // P rises from 0.001 to 1 in steps of 0.001. A failed run and an unmet target both move on to
    // the next P.
    const float P = scanProbability(k);
    if (!runBlock(design, static_cast<double>(N), P, block) ||
        !meetsTargets(design, block, targets, question)) {
      continue;
    }
    result.reached = true;
    result.P = P;
    take(true);
    return result;
  }
  // No P met the targets. The loop cannot tell a failed run from an unmet target, so P = 1 is run
  // again to decide between real values and NaN.
  result.P = scanProbability(kScanSteps);
  take(runBlock(design, static_cast<double>(N), result.P, block));
  return result;
}
