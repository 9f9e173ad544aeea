/*
 * Checks a design's rates and proportions, and the grid's population sizes and capture
 * probabilities, against what they mean, in the order of the parameter line. It reports the first
 * value that falls outside, together with the line item that produced it. describeOnLine then puts
 * that problem into words: the item's name and its value as the model holds it, what the value
 * means, and, for a rate typed in per cent, the fraction meant.
 */
#include "model/value_meaning.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "format/decimal.h"
#include "model/parameters.h"

namespace {

// Stands in the N or P field where a problem does not depend on the grid.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Items of the line that make the values.
constexpr int kItemPRPPC = 7, kItemN1 = 8, kItemNINC = 10, kItemP1 = 11, kItemP2 = 12,
              kItemPINC = 13;

// NaN fails both comparisons, so it is never a fraction.
bool isFraction(double x) { return x >= 0 && x <= 1; }

// A value taken straight from the line is both the given value and the item's value, with no grid
// N or P.
MeaningProblem lineValue(DesignValue value, int item, double given) {
  return {value, given, kNaN, kNaN, item, given};
}

// The shortest text that reads back to the value; NaN, Inf, -Inf where it is
// not finite.
template <class T>
std::string number(T value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
  char room[32];
  // The text runs from the start of the buffer to the end position that the conversion reports.
  return {room, decimal::shortest(room, room + sizeof room, value).ptr};
}

// A value of the line as the model holds it: N1, N2 and NINC in single
// precision.
std::string itemNumber(int item, double value) {
  // Items outside N1..NINC are doubles in the parameter set and print as given.
  if (item < kItemN1 || item > kItemNINC) return number(value);
  const auto single = static_cast<float>(value);  // exact: the value was one
  std::string text = number(single);
  // A double too large for a float becomes infinite in single precision, so the text says why it
  // reads Inf.
  if (std::isinf(single)) text += " in single precision, whose numbers reach 3.4028235e+38";
  return text;
}

// "0.35" for "35": the decimal text of a hundredth of a value from its
// shortest text, which for a value from 1 to 100 has no exponent.
std::string hundredth(std::string_view text) {
  // For example, "35" pads to "035" and gives "0.35"; "7.5" pads its whole part to "007", gives
  // "0.07" and appends "5" to make "0.075"; "100" gives "1.00".
  const std::size_t point = text.find('.');
  std::string whole(text.substr(0, point));
  if (whole.size() < 3) whole.insert(0, 3 - whole.size(), '0');
  std::string result = whole.substr(0, whole.size() - 2) + "." + whole.substr(whole.size() - 2);
  if (point != std::string_view::npos) result += text.substr(point + 1);
  return result;
}

// What a value means, in words of the line's item.
std::string_view meaningOf(DesignValue value) {
  switch (value) {
    case DesignValue::FI:
      return "the adult survival rate takes a value from 0 to 1";
    case DesignValue::PS:
      return "the adult resighting probability takes a value from 0 to 1";
    case DesignValue::PRPNY:
      return "the young population as a proportion of the adult one takes a finite value of 0 "
             "or more (0 for the one-age model)";
    case DesignValue::FY:
      return "the young survival rate takes a value from 0 to 1";
    case DesignValue::YoungCapture:
      return "the young capture probability PRPPC * P takes a value from 0 to 1";
    case DesignValue::N:
      return "a population size is a positive finite number of animals";
    case DesignValue::P:
      return "the capture probability takes a value from 0 to 1";
  }
  // Reached only for a value outside the enumeration, which gets an empty text.
  return {};
}

}  // namespace

std::optional<MeaningProblem> meaningProblem(const Design& design, std::span<const float> N,
                                             std::span<const float> P) {
  const ParameterSet& par = design.par;
  if (!isFraction(par.FI)) return lineValue(DesignValue::FI, 3, par.FI);
  // In the all-capture design PS is not checked.
  if (!design.ALLCAP && !isFraction(par.PS)) return lineValue(DesignValue::PS, 4, par.PS);
  // Written as a negation so that NaN is caught as well as negative values and infinities.
  if (!(par.PRPNY >= 0 && std::isfinite(par.PRPNY))) {
    return lineValue(DesignValue::PRPNY, 5, par.PRPNY);
  }
  if (design.twoAge() && !isFraction(par.FY)) return lineValue(DesignValue::FY, 6, par.FY);
  for (std::size_t k = 0; k < N.size(); ++k) {
    // The first size comes from N1 and every later one from NINC, so item_value names the item to
    // change.
    if (std::isfinite(N[k]) && N[k] > 0) continue;
    const bool first = k == 0;
    return MeaningProblem{DesignValue::N,
                          static_cast<double>(N[k]),
                          N[k],
                          kNaN,
                          first ? kItemN1 : kItemNINC,
                          static_cast<double>(first ? par.N1 : par.NINC)};
  }
  for (std::size_t k = 0; k < P.size(); ++k) {
    const auto p = static_cast<double>(P[k]);
    if (isFraction(p)) continue;
    // A later P above 1 is blamed on P2 where P2 itself exceeds 1, and otherwise on PINC; a later
    // P below 0 is always put down to PINC.
    const int item = k == 0 ? kItemP1 : p > 1 && par.P2 > 1 ? kItemP2 : kItemPINC;
    const double item_value = item == kItemP1 ? par.P1 : item == kItemP2 ? par.P2 : par.PINC;
    return MeaningProblem{DesignValue::P, p, kNaN, P[k], item, item_value};
  }
  // Only two-age designs have a young capture probability. Every P of the grid is tried, and the
  // first product outside 0..1 is reported with PRPPC as its item.
  if (design.twoAge()) {
    for (const float p : P) {
      const double young = par.PRPPC * static_cast<double>(p);
      if (!isFraction(young)) {
        return MeaningProblem{DesignValue::YoungCapture, young, kNaN, p, kItemPRPPC, par.PRPPC};
      }
    }
  }
  return std::nullopt;
}

std::string describeOnLine(const MeaningProblem& problem) {
  // Items are numbered from 1, the field table from 0.
  const std::string_view name = kParameterFields[problem.item - 1].name;
  std::string text = std::string(name) + ", item " + std::to_string(problem.item) + " (" +
                     std::string(name) + ") of the parameter line, is " +
                     itemNumber(problem.item, problem.item_value);
  if (problem.value == DesignValue::YoungCapture) {
    text += " and makes PRPPC * P = " + number(problem.given) + " at P = " + number(problem.P);
  } else if (problem.item == kItemNINC) {
    text += " and makes N = " + number(problem.N);
  } else if (problem.item == kItemP2 || problem.item == kItemPINC) {
    text += " and makes P = " + number(problem.P);
    // A PINC that pushes P above 1 is explained by the grid rule, as no single item holds that P.
    if (problem.item == kItemPINC && problem.P > 1) text += ", one step beyond P2 by the grid rule";
  }
  text += ": ";
  text += meaningOf(problem.value);
  // A rate or probability given in per cent.
  const bool typed_rate = problem.value != DesignValue::PRPNY &&
                          problem.value != DesignValue::YoungCapture &&
                          problem.value != DesignValue::N && problem.item != kItemPINC;
  // A rate above 1 but at most 100 reads as per cent: FI given as 35 adds "; rates are fractions:
  // 0.35 for 35 %".
  if (typed_rate && problem.item_value > 1 && problem.item_value <= 100) {
    const std::string percent = number(problem.item_value);
    text += "; rates are fractions: " + hundredth(percent) + " for " + percent + " %";
  }
  return text;
}
