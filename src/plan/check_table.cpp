/*
 * Writes the simulation check and the power check as CSV tables, and gives the words for verdicts,
 * target outcomes and the reasons behind a verdict. A header lists the table's own leading
 * columns, then one column per entry of a measure array, then verdict and why. Each row writes its
 * N, P and estimate name, then reads each measure through the member pointer of the same array
 * entry, so a cell always sits under its column. The why cell comes from verdictReasons or
 * powerVerdictReasons and closes the line.
 */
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

// The header: `first` columns, a column for each measure, verdict and why.
template <std::size_t F, class Measure, std::size_t M>
void appendHeader(OutputBuffer& out, const std::string_view (&first)[F],
                  const Measure (&measures)[M]) {
  // Every leading column is followed by its comma, and every measure column is too, so the measure
  // columns follow directly and why ends the line with no trailing comma.
  for (const std::string_view column : first) {
    out.append(column);
    out.push_back(',');
  }
  for (const Measure& measure : measures) {
    out.append(measure.column);
    out.push_back(',');
  }
  out.append(kVerdictColumn);
  out.push_back(',');
  out.append(kWhyColumn);
  out.push_back('\n');
}

// "N,P,estimate" of a row.
void appendFirstCells(OutputBuffer& out, const CsvText& N, const CsvText& P,
                      std::string_view estimate) {
  // No comma follows the estimate: appendCheckRows adds one before the period, and each measure
  // cell in appendLastCells starts with its own comma.
  out.append(N);
  out.push_back(',');
  out.append(P);
  out.push_back(',');
  out.append(estimate);
}

// ",measures...,verdict,why" of a row, and its end.
template <class Row, class Measure, std::size_t M>
void appendLastCells(OutputBuffer& out, const Row& row, const Measure (&measures)[M],
                     const std::string& why) {
  // The cells follow the order of the array, and appendHeader walks the same array, so passing one
  // array to both keeps each value under its column header.
  for (const Measure& measure : measures) {
    out.push_back(',');
    out.append(csvText(row.*measure.value));
  }
  out.push_back(',');
  out.append(verdictName(row.verdict));
  out.push_back(',');
  out.append(why);  // the last column, and no comma in it: unquoted
  out.push_back('\n');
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
  // Reached only by a value that matches none of the cases above.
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
  // Reached only by a value that matches none of the cases above.
  return "no";
}

std::string verdictReasons(const CheckRow& row) {
  // No measure is judged for such a row; the fixed text has no comma because the why column is
  // written unquoted.
  if (row.verdict == Verdict::NoPopulation) {
    return "no population of constant size N: the young that survive exceed the adults that die";
  }
  std::string text;
  // kMeasureTexts is indexed by the measure's position in Measure; if judgeMeasures returns
  // nothing, the text stays empty.
  for (const MeasureJudgement& m : judgeMeasures(row)) {
    appendReason(text, kMeasureTexts[static_cast<std::size_t>(m.measure)], m);
  }
  return text;
}

void appendCheckHeader(OutputBuffer& out) { appendHeader(out, kCheckRowColumns, kCheckMeasures); }

void appendCheckRows(OutputBuffer& out, const Design& design, float N, float P,
                     std::span<const CheckRow> rows) {
  // N and P are formatted once per block and shared by all its rows.
  const CsvText N_text = csvText(N), P_text = csvText(P);
  for (const CheckRow& row : rows) {
    appendFirstCells(out, N_text, P_text, namesOf(row.cell.estimand).table);
    out.push_back(',');
    // The period cell goes between estimate and the measures, as kCheckRowColumns orders them.
    out.append(periodText(design, row.cell.estimand, row.cell.period));
    appendLastCells(out, row, kCheckMeasures, verdictReasons(row));
  }
}

void appendPowerCheckHeader(OutputBuffer& out) {
  appendHeader(out, kPowerCheckRowColumns, kPowerCheckMeasures);
}

void appendPowerCheckRows(OutputBuffer& out, float N, float P,
                          std::span<const PowerCheckRow> rows) {
  const CsvText N_text = csvText(N), P_text = csvText(P);
  for (const PowerCheckRow& row : rows) {
    // Power rows have no period column, so the trend's table name, under effect, is followed
    // directly by the measures.
    appendFirstCells(out, N_text, P_text, namesOf(row.trend).table);
    appendLastCells(out, row, kPowerCheckMeasures, powerVerdictReasons(row));
  }
}
