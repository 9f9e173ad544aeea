/*
 * Prints the run's fixed description and, for each population size, the page heading. Every record
 * goes through a FormatTemplate parsed once at startup. printPageHeading chooses templates from
 * the design's flags and fills them with OutputValue arrays. It ends with the year header and its
 * underline, so the block rows printed after it line up under those columns.
 */
#include "report/headings.h"

#include "report/array_lines.h"

namespace {

// Templates are parsed once, when the program starts.
const FormatTemplate kDescriptionIntro = FormatTemplate::parse(
    R"((60X,'BELROVIN'/                                            /' PROGRAM BELROVIN IS INTENDED TO AID IN THE DESIGN OF CAPTURE', '-RECAPTURE AND CAPTURE-RESIGHTING EXPERIMENTS.'/                 ' FOR SPECIFIED CAPTURE PROBABILITY, SIGHTING PROBABILITY, ',     'SURVIVAL RATE, POPULATION SIZE AND SAMPLING'/                    ' DESIGN, THE PROGRAM OUTPUTS THE COEFFICIENTS OF VARIATION (C.', 'V. = STANDARD ERROR OF PARAMETER ESTIMATE)'/                     ' EXPECTED FOR POPULATION SIZE (ADULTS ONLY)',                    ' AND SURVIVAL RATE (YOUNG AND ADULTS) ESTIMATES'))");
const FormatTemplate kDescriptionModels = FormatTemplate::parse(
    R"((' BASED ON THE MODELS OF JOLLY (1965; BIOMETRIKA 52:225-', '247) AND POLLOCK (1981; BIOMETRICS 37: 521-529).'/               ' THE BIOLOGIST CAN THEN SELECT THE DESIRED C.V. AND OBTAIN A ',  'GOOD IDEA OF THE SAMPLING EFFORT (REFLECTED IN '/                ' THE MAGNITUDES OF CAPTURE PROBABILITY AND/OR SIGHTING PROBAB',  'ILITY) NEEDED TO PRODUCE THIS LEVEL OF PRECISION.'/))");

// The leading I1 takes the carriage-control digit that printPageHeading passes in.
const FormatTemplate kTitleTwoAge = FormatTemplate::parse(
    R"((I1,20X,'PROGRAM BELROVIN - TWO AGE MODEL (POLLOCK 1981; '  ,'BIOMETRICS 37: 521-529)'))");
const FormatTemplate kTitleOneAge = FormatTemplate::parse(
    R"((I1,20X,'PROGRAM BELROVIN - ONE AGE MODEL (JOLLY 1965; ',   'BIOMETRIKA 52: 225-247)'))");
const FormatTemplate kEchoPeriods = FormatTemplate::parse(
    R"(('  INPUT:',3X,'NPER (NUMBER OF SAMPLING PERIODS ........'  ,'...',I8))");
const FormatTemplate kEchoAdults = FormatTemplate::parse(
    R"((11X,'N (ADULT POPULATION SIZE) ..................',F9.0/   11X,'PHI (ADULT SURVIVAL RATE) ..................',F13.4))");
const FormatTemplate kEchoSighting =
    FormatTemplate::parse(R"((11X,'PS (ADULT SIGHTING PROBABILITY) ............',F13.4))");
// The doubled apostrophe and the 1H' Hollerith field each print a single quote, as in N' and PHI'.
const FormatTemplate kEchoYoung = FormatTemplate::parse(
    R"((11X,'N'' (YOUNG POPULATION SIZE) .................',F11.2  /11X,'PHI',1H',' (YOUNG SURVIVAL RATE) .................',F13.4   /11X,'RATIO OF YOUNG/ADULT CAPTURE PROBABILITY....',F13.4))");
const FormatTemplate kEchoResighting = FormatTemplate::parse(
    R"((/11X,'CAPTURES OCCUR AT EVERY ',I2,' SAMPLES',             ', AND AFTER INITIAL CAPTURE ALL SAMPLING IS BY RESIGHTING'))");
const FormatTemplate kEchoAllCapture =
    FormatTemplate::parse(R"((/11X,'ALL SAMPLING IS BY CAPTURE-RECAPTURE'))");
const FormatTemplate kMeanGeometric =
    FormatTemplate::parse(R"((11X,'MEAN PHI = GEOMETRIC MEAN'/))");
const FormatTemplate kMeanArithmetic =
    FormatTemplate::parse(R"((11X,'MEAN PHI = ARITHMETIC MEAN'))");

const FormatTemplate kCollectedAdultHeading =
    FormatTemplate::parse(R"((/41H PREVIOUSLY COLLECTED ADULT DATA - M(i,j)))");
const FormatTemplate kCollectedYoungHeading =
    FormatTemplate::parse(R"((/41H PREVIOUSLY COLLECTED YOUNG DATA - M(i,j)))");

const FormatTemplate kHeaderYears = FormatTemplate::parse(
    R"(('  ADULT'/'   CAPT',34X,'YEAR',                            24X/'   PROB            MEAN',1X,15(3X,i4)))");
// The leading '+' is the line printer's control for printing over the previous record, so these
// underscores underline the header above them.
const FormatTemplate kHeaderUnderline =
    FormatTemplate::parse(R"(('+ _____ ________ ______  ',(19A7)))");

// Rows of a previously collected recapture array, then its releases.
void printCollectedArray(RecordWriter& writer, const PeriodArray& M, const PeriodVector& R,
                         std::int32_t nper1) {
  for (std::int32_t I = 1; I <= nper1; ++I) writeArrayLine(writer, periods(M[I], I + 1, nper1));
  writeArrayLineAfterBlank(writer, periods(R, 1, nper1));
}

}  // namespace

void printDescription(RecordWriter& writer) {
  writer.write(kDescriptionIntro);
  writer.write(kDescriptionModels);
}

void printPageHeading(RecordWriter& writer, const Design& design, double N, bool first_page) {
  const ParameterSet& par = design.par;
  const OutputValue carriage_control[] = {first_page ? 0 : 1};
  // Two tests, not one with an else: a NaN PRPNY prints neither title.
  if (par.PRPNY > 0) writer.write(kTitleTwoAge, carriage_control);
  if (par.PRPNY <= 0) writer.write(kTitleOneAge, carriage_control);

  const OutputValue nper[] = {par.NPER};
  writer.write(kEchoPeriods, nper);
  const OutputValue adults[] = {N, par.FI};
  writer.write(kEchoAdults, adults);
  // The sighting probability is echoed only for a resighting design; an all-capture design prints
  // the capture note further down instead.
  if (!design.ALLCAP) {
    const OutputValue sighting[] = {par.PS};
    writer.write(kEchoSighting, sighting);
  }
  if (design.twoAge()) {
    // The young population size is derived, not read: N = 500 with PRPNY = 0.4 prints 200.00 in
    // the F11.2 field.
    const OutputValue young[] = {N * par.PRPNY, par.FY, par.PRPPC};
    writer.write(kEchoYoung, young);
  }
  if (design.ALLCAP) {
    writer.write(kEchoAllCapture);
  } else {
    const OutputValue spacing[] = {par.NBET};
    writer.write(kEchoResighting, spacing);
  }
  writer.write(design.IGEO ? kMeanGeometric : kMeanArithmetic);

  const CollectedData& collected = design.collected;
  // With no previously collected periods, the whole collected section, the AVG P line included, is
  // left out.
  if (collected.nper1 > 0) {
    writer.write(kCollectedAdultHeading);
    printCollectedArray(writer, collected.MA, collected.RA, collected.nper1);
    // The average capture probability goes out in free format between the adult and young arrays.
    const OutputValue average[] = {std::string_view("AVG P="), design.AVGP};
    writer.writeFree(average);
    writer.write(kCollectedYoungHeading);
    printCollectedArray(writer, collected.MY, collected.RY, collected.nper1);
  }

  ValueList values;
  // One year number per column, 1..NPM1, for the header's I4 fields.
  for (std::int32_t year = 1; year <= design.NPM1; ++year) values.push(year);
  writer.write(kHeaderYears, values);
  values.clear();
  // Each piece is seven characters wide, matching a 3X,I4 year column, so one underline sits under
  // each year number.
  for (std::int32_t piece = 1; piece <= design.NPM1; ++piece) {
    values.push(std::string_view(" ______"));
  }
  writer.write(kHeaderUnderline, values);
}
