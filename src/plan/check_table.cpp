#include "plan/check_table.h"

#include "plan/csv.h"
#include "simulate/reasons.h"

namespace {

// In the order of Measure.
constexpr MeasureText kMeasureTexts[kMeasures] = {
    {"failed", 1, true, false},
    {"cv", 0, true, true},
    {"bias", 1, true, true},
    {"coverage", 3, false, false},
};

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
    appendReason(text, kMeasureTexts[static_cast<std::size_t>(m.measure)], m);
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

void appendPowerCheckHeader(OutputBuffer& out) {
  out.append("N,P,effect");
  for (const PowerCheckMeasure& measure : kPowerCheckMeasures) {
    out.push_back(',');
    out.append(measure.column);
  }
  out.push_back(',');
  out.append(kVerdictColumn);
  out.push_back(',');
  out.append(kWhyColumn);
  out.push_back('\n');
}

void appendPowerCheckRows(OutputBuffer& out, float N, float P,
                          std::span<const PowerCheckRow> rows) {
  const CsvText N_text = csvText(N), P_text = csvText(P);
  for (const PowerCheckRow& row : rows) {
    out.append(N_text);
    out.push_back(',');
    out.append(P_text);
    out.push_back(',');
    out.append(namesOf(row.trend).table);
    for (const PowerCheckMeasure& measure : kPowerCheckMeasures) {
      out.push_back(',');
      out.append(csvText(row.*measure.value));
    }
    out.push_back(',');
    out.append(verdictName(row.verdict));
    out.push_back(',');
    out.append(powerVerdictReasons(row));  // the last column, and no comma in it
    out.push_back('\n');
  }
}
