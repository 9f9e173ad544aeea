#include "plan/targets.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "format/decimal.h"
#include "input/command_line.h"
#include "model/block.h"
#include "model/grids.h"
#include "plan/csv.h"

namespace {

std::optional<Estimand> estimandOfKey(std::string_view key) {
  for (Estimand e : kEstimands) {
    if (namesOf(e).target == key) return e;
  }
  return std::nullopt;
}

}  // namespace

std::variant<Targets, Stop> parseTargets(std::string_view text, const Targets& before) {
  Targets targets = before;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const std::size_t equals = item.find('=');
    const std::string key(item.substr(0, equals));
    const std::optional<Estimand> e = estimandOfKey(key);
    if (!e || equals == std::string_view::npos) {
      return usageError("bad target '" + std::string(item) +
                        "': write N=, PHI= or YOUNG= and a CV");
    }
    const StopItem target{StopItem::Kind::Target, static_cast<std::int32_t>(indexOf(*e))};
    if (targets.named[indexOf(*e)]) {
      return usageError("target " + key + " given twice: give each of N, PHI and YOUNG once",
                        target);
    }
    std::string_view number = item.substr(equals + 1);
    if (number.size() > 1 && number[0] == '+' && number[1] != '-') number.remove_prefix(1);
    double limit = 0;
    const auto [end, error] = decimal::parse(number.data(), number.data() + number.size(), limit);
    const bool whole = end == number.data() + number.size();
    if (whole && error == std::errc::result_out_of_range && number[0] != '-') {
      return usageError("bad target " + std::string(item) +
                            ": the CV wanted lies beyond the range of numbers the program holds "
                            "(about 4.9e-324 to 1.8e308); give it as " +
                            key + "=0.1",
                        target);
    }
    if (error != std::errc() || !whole || !std::isfinite(limit) || !(limit > 0)) {
      return usageError("bad target " + std::string(item) +
                            ": the CV wanted must be a positive number, as " + key + "=0.1",
                        target);
    }
    targets.named[indexOf(*e)] = true;
    targets.limit[indexOf(*e)] = limit;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return targets;
}

float adultsCaught(float N, float P) {
  // The product of two floats is exact in a double; one rounding to float.
  return toSingle(static_cast<double>(P) * static_cast<double>(N));
}

bool meetsTargets(const Precision& prec, const Targets& targets) {
  for (Estimand e : kEstimands) {
    if (targets.named[indexOf(e)] && !(meanCV(prec, e) <= targets.limit[indexOf(e)])) return false;
  }
  return true;
}

std::optional<TargetResult> scanForTargets(const Design& design, float N, const Targets& targets,
                                           Block& block, const Progress& progress) {
  TargetResult result;
  for (int k = 1; k <= kScanSteps; ++k) {
    if (progress.cancelled()) return std::nullopt;
    const float P = scanProbability(k);
    if (!runBlock(design, static_cast<double>(N), P, block) ||
        !meetsTargets(block.precision, targets)) {
      continue;
    }
    result.reached = true;
    result.P = P;
    for (Estimand e : kEstimands) result.cv[indexOf(e)] = meanCV(block.precision, e);
    return result;
  }
  result.P = scanProbability(kScanSteps);
  const bool ran = runBlock(design, static_cast<double>(N), result.P, block);
  for (Estimand e : kEstimands) {
    result.cv[indexOf(e)] =
        ran ? meanCV(block.precision, e) : std::numeric_limits<double>::quiet_NaN();
  }
  return result;
}
