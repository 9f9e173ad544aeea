/*
 * Checks the program description and the page heading against exact expected text. heading()
 * builds a Design from parameters and optional collected data, prints the heading through a
 * RecordWriter, flushes it and returns what was written. The first character of each line differs
 * by line: a first page opens with '0', a later page with '1', and the underline row with '+'. The
 * tests vary the age model, the sampling pattern, the mean, the collected data and the number of
 * periods, and check how each changes the heading.
 */
#include "report/headings.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <sstream>
#include <string>

namespace {

std::string heading(const ParameterSet& par, double N, bool first_page,
                    const CollectedData& collected = {}) {
  // Any reason the design is refused is printed with the failed expectation, and an empty heading
  // is returned.
  std::string problem;
  const auto design = Design::make(par, collected, problem);
  EXPECT_TRUE(design) << problem;
  if (!design) return {};
  std::ostringstream out;
  RecordWriter writer(out);
  printPageHeading(writer, *design, N, first_page);
  writer.flush();
  return out.str();
}

// The line of a two-age run with captures every second sample.
ParameterSet twoAgeResighting() {
  ParameterSet par;
  par.NPER = 6;
  par.NBET = 2;
  par.FI = 0.8;
  par.PS = 0.5;
  // With N = 100, this proportion gives the "N' (YOUNG POPULATION SIZE)" line of 50.00 seen below.
  par.PRPNY = 0.5;
  par.FY = 0.5;
  par.PRPPC = 1;
  return par;
}

}  // namespace

// Ten lines in all: the centred name, a blank, seven lines of text and a closing blank.
TEST(Description, PrintsTheTenLines) {
  std::ostringstream out;
  RecordWriter writer(out);
  printDescription(writer);
  writer.flush();
  EXPECT_EQ(out.str(),
            "                                                            BELROVIN\n"
            "\n"
            " PROGRAM BELROVIN IS INTENDED TO AID IN THE DESIGN OF "
            "CAPTURE-RECAPTURE AND CAPTURE-RESIGHTING EXPERIMENTS.\n"
            " FOR SPECIFIED CAPTURE PROBABILITY, SIGHTING PROBABILITY, SURVIVAL "
            "RATE, POPULATION SIZE AND SAMPLING\n"
            " DESIGN, THE PROGRAM OUTPUTS THE COEFFICIENTS OF VARIATION (C.V. = "
            "STANDARD ERROR OF PARAMETER ESTIMATE)\n"
            " EXPECTED FOR POPULATION SIZE (ADULTS ONLY) AND SURVIVAL RATE (YOUNG "
            "AND ADULTS) ESTIMATES\n"
            " BASED ON THE MODELS OF JOLLY (1965; BIOMETRIKA 52:225-247) AND "
            "POLLOCK (1981; BIOMETRICS 37: 521-529).\n"
            " THE BIOLOGIST CAN THEN SELECT THE DESIRED C.V. AND OBTAIN A GOOD IDEA "
            "OF THE SAMPLING EFFORT (REFLECTED IN \n"
            " THE MAGNITUDES OF CAPTURE PROBABILITY AND/OR SIGHTING PROBABILITY) "
            "NEEDED TO PRODUCE THIS LEVEL OF PRECISION.\n"
            "\n");
}

// NBET 2 prints as "EVERY 2 SAMPLES". With NPER 6 the table header has year columns 1 to 5.
TEST(PageHeading, FirstPageOfATwoAgeResightingRun) {
  EXPECT_EQ(heading(twoAgeResighting(), 100, true),
            "0                    PROGRAM BELROVIN - TWO AGE MODEL (POLLOCK 1981; BIOMETRICS 37: "
            "521-529)\n"
            "  INPUT:   NPER (NUMBER OF SAMPLING PERIODS ...........       6\n"
            "           N (ADULT POPULATION SIZE) ..................     100.\n"
            "           PHI (ADULT SURVIVAL RATE) ..................       0.8000\n"
            "           PS (ADULT SIGHTING PROBABILITY) ............       0.5000\n"
            "           N' (YOUNG POPULATION SIZE) .................      50.00\n"
            "           PHI' (YOUNG SURVIVAL RATE) .................       0.5000\n"
            "           RATIO OF YOUNG/ADULT CAPTURE PROBABILITY....       1.0000\n"
            "\n"
            "           CAPTURES OCCUR AT EVERY  2 SAMPLES, AND AFTER INITIAL CAPTURE ALL SAMPLING "
            "IS BY RESIGHTING\n"
            "           MEAN PHI = ARITHMETIC MEAN\n"
            "  ADULT\n"
            "   CAPT                                  YEAR\n"
            "   PROB            MEAN       1      2      3      4      5\n"
            "+ _____ ________ ______   ______ ______ ______ ______ ______\n");
}

// Only the part before the table header is compared. PRPNY 0 drops the young lines, NBET 0 gives
// the all-capture line and MEAN 1 the geometric mean.
TEST(PageHeading, LaterPageOfAOneAgeAllCaptureGeometricRun) {
  ParameterSet par = twoAgeResighting();
  par.PRPNY = 0;
  par.FI = 0.75;
  par.NBET = 0;  // all capture
  par.MEAN = 1;  // geometric
  const std::string page = heading(par, 250, false);
  EXPECT_EQ(
      page.substr(0, page.find("   CAPT")),
      "1                    PROGRAM BELROVIN - ONE AGE MODEL (JOLLY 1965; BIOMETRIKA 52: 225-247)\n"
      "  INPUT:   NPER (NUMBER OF SAMPLING PERIODS ...........       6\n"
      "           N (ADULT POPULATION SIZE) ..................     250.\n"
      "           PHI (ADULT SURVIVAL RATE) ..................       0.7500\n"
      "\n"
      "           ALL SAMPLING IS BY CAPTURE-RECAPTURE\n"
      "           MEAN PHI = GEOMETRIC MEAN\n"
      "\n"
      "  ADULT\n");
}

// A NaN young proportion prints no title line and no young input: the page starts with the INPUT
// line and holds no "YOUNG".
TEST(PageHeading, NaNYoungProportionPrintsNoTitle) {
  ParameterSet par = twoAgeResighting();
  par.PRPNY = std::numeric_limits<double>::quiet_NaN();
  const std::string page = heading(par, 100, true);
  EXPECT_EQ(page.rfind("  INPUT:", 0), 0u);
  EXPECT_EQ(page.find("YOUNG"), std::string::npos);
}

TEST(PageHeading, PreviouslyCollectedDataOfThreePeriods) {
  // Periods are indexed from 1, as in the M(i,j) arrays.
  const auto collected = std::make_unique<CollectedData>();
  collected->nper1 = 3;
  collected->MA[1][2] = 12;
  collected->MA[1][3] = 5;
  collected->MA[2][3] = 15;
  collected->RA[1] = 30;
  collected->RA[2] = 36;
  collected->RA[3] = 40;
  collected->MY[1][2] = 4;
  collected->MY[1][3] = 2;
  collected->MY[2][3] = 4;
  collected->RY[1] = collected->RY[2] = collected->RY[3] = 15;
  // AVG P = (5 + 15) / 36 / 0.8 = 25 / 36.
  const std::string page = heading(twoAgeResighting(), 100, true, *collected);
  // 38 is the length of the MEAN PHI line, 37 characters plus its newline, so the compared text
  // starts just after it.
  const auto from = page.find("           MEAN PHI = ARITHMETIC MEAN\n") + 38;
  // AVG P is printed with 17 significant digits, and 0.69444444444444442 is 25/36 as a double. The
  // young block has no AVG P line.
  EXPECT_EQ(page.substr(from, page.find("  ADULT") - from),
            "\n"
            " PREVIOUSLY COLLECTED ADULT DATA - M(i,j)\n"
            "  12.   5.\n"
            "  15.\n"
            "\n"
            "\n"
            "  30.  36.  40.\n"
            " AVG P=  0.69444444444444442     \n"
            "\n"
            " PREVIOUSLY COLLECTED YOUNG DATA - M(i,j)\n"
            "   4.   2.\n"
            "   4.\n"
            "\n"
            "\n"
            "  15.  15.  15.\n");
}

// Year k in an I4 field after three blanks, for the years first..last.
std::string yearFields(int first, int last) {
  std::string s;
  for (int k = first; k <= last; ++k) {
    const std::string digits = std::to_string(k);
    s += std::string(7 - digits.size(), ' ') + digits;
  }
  return s;
}

// Each piece is seven characters wide, matching one year field.
std::string underlinePieces(int count) {
  std::string s;
  for (int k = 0; k < count; ++k) s += " ______";
  return s;
}

// With one period there are no year columns, and the underline ends in two blanks.
TEST(PageHeading, TableHeaderOfOneAndOfThirtySixPeriods) {
  ParameterSet par = twoAgeResighting();
  par.NPER = 1;
  std::string page = heading(par, 100, true);
  EXPECT_EQ(page.substr(page.find("   PROB")),
            "   PROB            MEAN\n+ _____ ________ ______  \n");

  // 35 years wrap fifteen to a line: 1–15, 16–30, then 31–35. The underline wraps after 19 pieces,
  // leaving 16.
  par.NPER = 36;
  page = heading(par, 100, false);
  const std::string header = page.substr(page.find("   PROB"));
  EXPECT_EQ(header, "   PROB            MEAN " + yearFields(1, 15) + "\n" + yearFields(16, 30) +
                        "\n" + yearFields(31, 35) + "\n+ _____ ________ ______  " +
                        underlinePieces(19) + "\n" + underlinePieces(16) + "\n");
  // The first header line is 24 characters up to MEAN plus 15 × 7, giving 129.
  EXPECT_EQ(header.find('\n'), 129u);
  const auto underline = header.find("+ _____");
  // The underline row is 25 characters of fixed pieces plus 19 × 7, giving 158.
  EXPECT_EQ(header.find('\n', underline) - underline, 158u);
}
