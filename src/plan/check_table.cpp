#include "plan/check_table.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "format/decimal.h"
#include "plan/csv.h"

namespace {

// How a measure is written in `why`: its name, and its value with so many
// decimals, as a percentage or not, signed or not.
struct MeasureText {
  std::string_view name;
  int decimals;
  bool percent, sign;
};

// In the order of Measure.
constexpr MeasureText kMeasureTexts[kMeasures] = {
    {"failed", 1, true, false},
    {"cv", 0, true, true},
    {"bias", 1, true, true},
    {"coverage", 3, false, false},
};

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
  const double unit = std::pow(10.0, std::max(0.0, std::floor(std::log10(x)) - 1));
  return std::ceil(x / unit) * unit;
}

}  // namespace

std::string_view verdictName(Verdict v) {
  switch (v) {
    case Verdict::Ok:
      return "ok";
    case Verdict::Caution:
      return "caution";
    case Verdict::Poor:
      return "poor";
    case Verdict::NoPopulation:
      return "no_population";
    case Verdict::Unsure:
      return "unsure";
  }
  return "poor";
}

std::string_view targetMetName(TargetMet met) {
  switch (met) {
    case TargetMet::Yes:
      return "yes";
    case TargetMet::No:
      return "no";
    case TargetMet::Unsure:
      return "unsure";
  }
  return "no";
}

std::string verdictReasons(const CheckRow& row) {
  if (row.verdict == Verdict::NoPopulation) {
    return "no population of constant size N: the young that survive exceed the adults that die";
  }
  std::string text;
  for (const MeasureJudgement& m : judgeMeasures(row)) {
    if (m.worst == Verdict::Ok) continue;
    const MeasureText& how = kMeasureTexts[static_cast<std::size_t>(m.measure)];
    if (!text.empty()) text += "; ";
    text += how.name;
    text += ' ';
    appendNumber(text, how.percent ? 100 * m.value : m.value, how.decimals, how.sign);
    if (how.percent && !std::isnan(m.value)) text += '%';
    if (m.best == m.worst) continue;
    if (!std::isfinite(m.replicates_to_settle)) {
      text += " unsure (on its limit: no number of replicates would settle it)";
      continue;
    }
    text += " unsure (about ";
    appendNumber(text, roundUpTwoDigits(m.replicates_to_settle), 0, false);
    text += " replicates would settle it)";
  }
  return text;
}

void appendCheckHeader(OutputBuffer& out) {
  for (const std::string_view column : kCheckRowColumns) {
    out.append(column);
    out.push_back(',');
  }
  for (const CheckMeasure& measure : kCheckMeasures) {
    out.append(measure.column);
    out.push_back(',');
  }
  out.append(kVerdictColumn);
  out.push_back(',');
  out.append(kWhyColumn);
  out.push_back('\n');
}

void appendCheckRows(OutputBuffer& out, const Design& design, float N, float P,
                     std::span<const CheckRow> rows) {
  const CsvText N_text = csvText(N), P_text = csvText(P);
  for (const CheckRow& row : rows) {
    out.append(N_text);
    out.push_back(',');
    out.append(P_text);
    out.push_back(',');
    out.append(namesOf(row.cell.estimand).table);
    out.push_back(',');
    out.append(periodText(design, row.cell.estimand, row.cell.period));
    for (const CheckMeasure& measure : kCheckMeasures) {
      out.push_back(',');
      out.append(csvText(row.*measure.value));
    }
    out.push_back(',');
    out.append(verdictName(row.verdict));
    out.push_back(',');
    out.append(verdictReasons(row));  // the last column, and no comma in it: unquoted
    out.push_back('\n');
  }
}
