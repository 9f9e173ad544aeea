#include "report/result_table.h"

namespace {

const FormatTemplate kCombinedAdultHeading =
    FormatTemplate::parse(R"((/41H            COMBINED  ADULT DATA - M(i,j)))");
const FormatTemplate kCombinedYoungHeading =
    FormatTemplate::parse(R"((/41H            COMBINED  YOUNG DATA - M(i,j)))");
const FormatTemplate kArrayLine = FormatTemplate::parse(R"((20F5.0))");
const FormatTemplate kColumnTotals = FormatTemplate::parse(R"((/20F5.0))");

const FormatTemplate kAdultSurvivalRow =
    FormatTemplate::parse(R"((/1X,F6.3,' CV(PHI) ',F7.4,2X,(15(1X,F6.4))))");
const FormatTemplate kYoungSurvivalRow =
    FormatTemplate::parse(R"((7X,9H CV(PHI'),F7.4,2X,(15(1X,F6.4))))");
const FormatTemplate kPopulationRow =
    FormatTemplate::parse(R"(('        CV(N)  ',F8.4,9X,(15(1X,F6.4))))");
const FormatTemplate kMarkedRow = FormatTemplate::parse(R"(('        EXP(M) ',8x,9X,(15f7.1)))");

// Every row of a recapture array, each with its row total last.
void printArrayRows(RecordWriter& writer, const PeriodArray& M, const PeriodVector& row_total,
                    std::int32_t NPER) {
  RealList values;
  for (std::int32_t I = 1; I <= NPER; ++I) {
    values.clear();
    values.append(periods(M[I], 1, NPER));
    values.push(row_total[I]);
    writer.write(kArrayLine, values);
  }
}

}  // namespace

void printCombinedArrays(RecordWriter& writer, const WorkingSet& ws) {
  if (ws.par.PRT <= 0) return;
  const std::int32_t NPER = ws.par.NPER;
  writer.write(kCombinedAdultHeading);
  printArrayRows(writer, ws.MA, ws.RRA, NPER);
  writer.write(kColumnTotals, periods(ws.MJ, 1, NPER));
  writer.write(kArrayLine, periods(ws.RA, 1, NPER));
  if (ws.RY[1] + ws.RY[2] > 0) {
    writer.write(kCombinedYoungHeading);
    printArrayRows(writer, ws.MY, ws.RRY, NPER);
    writer.write(kArrayLine, periods(ws.RY, 1, NPER));
  }
}

void printResultRows(RecordWriter& writer, const WorkingSet& ws) {
  RealList values;
  values.push(ws.P);
  values.push(ws.CVPHIM);
  values.append(periods(ws.CVPHI, 1, ws.NPM2));
  writer.write(kAdultSurvivalRow, values);

  if (ws.par.PRPNY > 0) {
    values.clear();
    values.push(ws.CVFYM);
    values.append(periods(ws.cvfy, 1, ws.NPM2));
    writer.write(kYoungSurvivalRow, values);
  }

  values.clear();
  values.push(ws.CVNM);
  values.append(periods(ws.CVN, 2, ws.NPM1));
  writer.write(kPopulationRow, values);

  writer.write(kMarkedRow, periods(ws.EXPM, 2, ws.NPM1));
}
