#include "plan/check_table.h"

#include "plan/csv.h"

void appendCheckHeader(OutputBuffer& out, const Targets* targets) {
  for (const std::string_view column : kCheckColumns) {
    if (column != kCheckColumns[0]) out.push_back(',');
    if (column == "verdict" && targets) {
      out.append(kTargetMetColumn);
      out.push_back(',');
    }
    out.append(column);
  }
  out.push_back('\n');
}

void appendCheckRows(OutputBuffer& out, const Design& design, float N, float P,
                     std::span<const CheckRow> rows, const Targets* targets) {
  CsvRoom N_room, P_room, room;
  const std::string_view N_text = csvText(N_room, N);
  const std::string_view P_text = csvText(P_room, P);
  for (const CheckRow& row : rows) {
    out.append(N_text);
    out.push_back(',');
    out.append(P_text);
    out.push_back(',');
    out.append(namesOf(row.cell.estimate).table);
    out.push_back(',');
    out.append(periodText(room, design, row.cell.estimate, row.cell.period));
    for (const double value : {row.analytic_cv, row.simulated_cv, row.simulated_cv_se,
                               row.relative_bias, row.relative_rmse, row.coverage, row.failed}) {
      out.push_back(',');
      out.append(csvText(room, value));
    }
    if (targets) {
      const std::size_t e = indexOf(row.cell.estimate);
      out.push_back(',');
      out.append(row.cell.period == 0 && targets->named[e]
                     ? targetMetName(targetMet(row, targets->limit[e]))
                     : "NA");
    }
    out.push_back(',');
    out.append(verdictName(row.verdict));
    out.push_back(',');
    out.append(verdictReasons(row));  // no commas in it
    out.push_back('\n');
  }
}
