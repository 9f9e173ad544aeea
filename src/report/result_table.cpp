/*
 * Prints a block's share of the result table: optionally the combined recapture arrays, then one
 * row each of adult survival, young survival, population size and expected marked animals. Rows
 * are built in a reused RealList and written through fixed templates.
 */
#include "report/result_table.h"

#include "report/array_lines.h"

namespace {

const FormatTemplate kCombinedAdultHeading =
    FormatTemplate::parse(R"((/41H            COMBINED  ADULT DATA - M(i,j)))");
const FormatTemplate kCombinedYoungHeading =
    FormatTemplate::parse(R"((/41H            COMBINED  YOUNG DATA - M(i,j)))");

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
    // Each array row is its NPER entries followed by its row total, NPER + 1 values in all.
    values.append(periods(M[I], 1, NPER));
    values.push(row_total[I]);
    writeArrayLine(writer, values);
  }
}

}  // namespace

void printCombinedArrays(RecordWriter& writer, const Design& design, const BlockData& data) {
  // A PRT of 0 or below prints no arrays at all.
  if (design.par.PRT <= 0) return;
  const std::int32_t NPER = design.par.NPER;
  writer.write(kCombinedAdultHeading);
  printArrayRows(writer, data.MA, data.RRA, NPER);
  // The MJ line follows the adult rows after an empty record, then come the adult releases.
  writeArrayLineAfterBlank(writer, periods(data.MJ, 1, NPER));
  writeArrayLine(writer, periods(data.RA, 1, NPER));
  // The young array is printed only when young were released in period 1 or 2.
  if (data.RY[1] + data.RY[2] > 0) {
    writer.write(kCombinedYoungHeading);
    printArrayRows(writer, data.MY, data.RRY, NPER);
    writeArrayLine(writer, periods(data.RY, 1, NPER));
  }
}

void printResultRows(RecordWriter& writer, const Design& design, const Block& block,
                     const SavedYoungSurvival& young) {
  const Precision& prec = block.precision;
  RealList values;
  values.push(block.P);
  values.push(prec.CVPHIM);
  values.append(periods(prec.CVPHI, 1, design.NPM2));
  writer.write(kAdultSurvivalRow, values);

  if (design.twoAge()) {
    values.clear();
    values.push(prec.CVFYM);
    // The interval CVs for young come from the saved copy, not from this block's precision.
    values.append(periods(young.cvfy, 1, design.NPM2));
    writer.write(kYoungSurvivalRow, values);
  }

  values.clear();
  values.push(prec.CVNM);
  // Population CVs start at period 2, with the mean CV leading the row.
  values.append(periods(prec.CVN, 2, design.NPM1));
  writer.write(kPopulationRow, values);

  writer.write(kMarkedRow, periods(block.estimates.EXPM, 2, design.NPM1));
}
