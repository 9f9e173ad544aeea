/*
 * Tests runBelrovin, which reads a design from an input stream, writes a banner and report to
 * standard output and diagnostics to standard error, and returns 0 when done, 1 when the model
 * stops, 2 on bad input and 3 when output cannot be written. The run helper wraps string streams
 * and uses the default environment. Each case expects the output to begin with kHelp, the banner
 * and prompt. The cases trace the parameter line, its separators, repeats, slash and 128-column
 * limit, then the previously collected data, and finally the terminal hints given by runBelrovin
 * and readDesign.
 */
#include "run/driver.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

#include "input/read_design.h"

namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Uses the default environment, so no terminal hint is written.
Outcome run(const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = runBelrovin(in, out, err);
  return {status, out.str(), err.str()};
}

// The banner and prompt written before the parameter line is read. The prompt lists only fourteen
// items, not PRT.
const char kHelp[] =
    " **********************\n"
    " *  Program BELROVIN  *\n"
    " **********************\n"
    " NPER = Number of sampling periods,\n"
    " NBET = Number of periods between capture periods,\n"
    " FI   = Adult survival rate,\n"
    " PS   = Adult resighting probability,\n"
    " PRPNY= Proportion of yng/adlt pop. size,\n"
    " FY   = Young survival rate,\n"
    " PRPPC= Proportion of yng/adlt capt. prob.,\n"
    " N1-N2= Range of population sizes,\n"
    " NINC = Increment of population size,\n"
    " P1-P2= Range of capture probabilities,\n"
    " PINC = Increment of capture probability,\n"
    " MEAN = 0 Compute arithmetic mean survival rate,\n"
    " MEAN = 1 Compute geometric mean survival rate,\n"
    " PRT  = 0 Do not print combined M(i,j) array,\n"
    " PRT  = 1 Print combined M(i,j) array\n"
    " NPER,NBET,FI,PS,PRPNY,FY,PRPPC,N1,N2,NINC,P1,P2,PINC,MEAN:\n";

// N runs from 100 to 500 in steps of 100, which gives the five report parts counted in
// ValidLineGivesTheWholeReport. PRT = 1 prints the combined arrays.
const char kValid[] = "10 3 .9 .6 .5 .5 1 100 500 100 .1 .5 .1 0 1\n";

// The search restarts one character past each match, so overlapping matches count: "aa" occurs
// twice in "aaa".
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(Run, QuitsQuietlyOnALineThatDoesNotBeginWithADigit) {
  // Each line's first character is not a digit: a blank, a sign, a point, a letter, a byte above
  // 127 or a CR. The run prints the banner, writes nothing to standard error and exits 0.
  for (const char* line : {"\n", " 10 3\n", "-1\n", ".5\n", "x\n", "\xe9\n", "\r\n"}) {
    const Outcome r = run(line);
    EXPECT_EQ(r.status, 0) << line;
    EXPECT_EQ(r.out, kHelp) << line;
    EXPECT_EQ(r.err, "") << line;
  }
}

// Every diagnostic of the input, as the README and belrovin(1) list them.
TEST(Run, EveryInputDiagnosticNamesTheItemWhatIsWrongAndWhatIsRight) {
  struct Case {
    std::string input;
    int status;
    std::string err;
  };
  // L holds only the first fourteen values. D is a full line with NPER = 6, and the collected-data
  // cases follow it.
  const std::string L = "10 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0";
  const std::string D = "6 1 .8 .5 .5 .5 1 100 200 100 .5 .5 .1 0 1\n";
  // The shared tails of the data diagnostics, which are joined to each item's own text.
  const std::string number = " is not a number; it takes a number such as 0.8, 40 or 1.5E3\n";
  const std::string data = " of the previously collected data: ";
  // The data come in this order: nper1, adult rows, adult releases, young rows, then young
  // releases. With nper1 = 3 the rows hold 2 and then 1 values. In the cut case, L is padded to
  // 127 characters, so PRT's "1" is character 128 and its "0" falls past the cut.
  const Case cases[] = {
      {"", 2,
       "belrovin: end of input before the parameter line: the input is empty; its first line "
       "must hold NPER NBET FI PS PRPNY FY PRPPC N1 N2 NINC P1 P2 PINC MEAN PRT\n"},
      {L + "\n", 2,
       "belrovin: the parameter line holds 14 values; the fifteenth, PRT (1 to print the "
       "recapture arrays, 0 not to), is missing: add it, or end the line with a slash to keep "
       "1\n"},
      {"10 1 .8 .5 .5 .5 1 500 1000\n", 2,
       "belrovin: the parameter line holds 9 values; NINC, P1, P2, PINC, MEAN and PRT are "
       "missing: add them to the same line (a final slash in place of PRT keeps it 1)\n"},
      {"1" + std::string(127, ' ') + "3 .9\n", 2,
       "belrovin: the parameter line holds 1 value in its first 128 characters, the only ones "
       "that count; NBET, FI, PS, PRPNY, FY, PRPPC, N1, N2, NINC, P1, P2, PINC, MEAN and PRT are "
       "missing: add them to the same line (a final slash in place of PRT keeps it 1)\n"},
      {L + " 1x\n", 2,
       "belrovin: bad value for item 15 of the parameter line: \"1x\" is not a whole number; PRT "
       "takes digits with an optional sign, without point or exponent\n"},
      {"99999999999 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1\n", 2,
       "belrovin: bad value for item 1 of the parameter line: \"99999999999\" is out of range; "
       "NPER takes whole numbers from -2147483648 to 2147483647\n"},
      {"10 1 0*.8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1\n", 2,
       "belrovin: bad value for item 3 of the parameter line: \"0*.8\" is not a repeat; a "
       "repeat r*v needs a whole number r of 1 or more, as in 3*0.5\n"},
      {L + std::string(127 - L.size(), ' ') + "10\n", 2,
       "belrovin: bad value for item 15 of the parameter line: \"1\" cut at column 128; only "
       "the first 128 characters of the line count: PRT must end within them\n"},
      {"10 1 ,, .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1\n", 2,
       "belrovin: item 3 (FI) of the parameter line has no value; every item but the "
       "fifteenth, PRT, needs one\n"},
      {"10 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 /\n", 2,
       "belrovin: item 13 (PINC) of the parameter line has no value: the slash after item 12 "
       "ends the line; every item but the fifteenth, PRT, needs one\n"},
      {"37 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 1\n", 2,
       "belrovin: NPER = 37 is above the limit of 36 sampling periods\n"},
      {D + "40\n", 2, "belrovin: 40 periods of previously collected data: the limit is 0 to 36\n"},
      {D + "3.0\n", 2,
       "belrovin: bad value for item 1 of the number of periods of previously collected data: "
       "\"3.0\" is not a whole number; nper1 takes digits with an optional sign, without point "
       "or exponent\n"},
      {D + "3\n12 x\n", 2,
       "belrovin: bad value for item 2 of adult row 1" + data + "\"x\"" + number},
      {D + "3\n12 5\n15\n30 36 4O\n", 2,
       "belrovin: bad value for item 3 of the adult releases" + data + "\"4O\"" + number},
      {D + "3\n12 5\n15\n30 36 40\n4 -\n", 2,
       "belrovin: bad value for item 2 of young row 1" + data + "\"-\"" + number},
      {D + "3\n12 5\n15\n30 36 40\n4 2\n4\n15 15 1.5.\n", 2,
       "belrovin: bad value for item 3 of the young releases" + data + "\"1.5.\"" + number},
      {D + "3\n12 5\n15\n30 36 40\n4 2\n4\n15 15\n", 2,
       "belrovin: end of input in the young releases" + data +
           "2 of 3 given; nper1 = 3 needs all 3, 0 where no young were released\n"},
      {D + "0\n\n", 2,
       "belrovin: end of input in the young releases" + data +
           "with nper1 = 0 they are an empty line, which is missing\n"},
      {"5 0 1 .5 1 1 1 100 100 100 .9 .9 .1 0 0\n", 1, "STOP *** col>rel **\n"},
  };
  // The banner comes out even when the input then fails, so only its prefix is checked.
  for (const Case& c : cases) {
    const Outcome r = run(c.input);
    EXPECT_EQ(r.status, c.status) << c.input;
    EXPECT_EQ(r.out.rfind(kHelp, 0), 0u) << c.input;
    EXPECT_EQ(r.err, c.err) << c.input;
  }
}

TEST(Run, ShortLinesAreBadInputWhereverTheyEnd) {
  // Each input fails at a different point: NPER written with a point or an exponent, a line with
  // too few values, and trailing commas. Every one exits 2 with only the banner on standard
  // output.
  for (const char* input : {"10.0 3 .9 .6 .5 .5 1 100 500 100 .1 .5 .1 0 1\n",
                            "1E1 3 .9 .6 .5 .5 1 100 500 100 .1 .5 .1 0 1\n", "10\n", "10 3 .9,\n",
                            "10 3 .9 .6 .5 .5 1 100 500 100 .1 .5 .1 0,\n"}) {
    const Outcome r = run(input);
    EXPECT_EQ(r.status, 2) << input;
    EXPECT_EQ(r.out, kHelp) << input;
    EXPECT_NE(r.err, "") << input;
  }
}

TEST(Run, ValueCutAtColumn128IsRejected) {
  // Fourteen values, then PRT written so that it ends at column 128 and goes on.
  std::string line = "10 3 .9 .6 .5 .5 1 100 500 100 .1 .5 .1 0";
  // Padding to 127 characters puts "10" at columns 128 and 129, so PRT runs past the cut.
  line += std::string(127 - line.size(), ' ') + "10\n";
  Outcome r = run(line);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("item 15"), std::string::npos) << r.err;

  // "1 " replaces "10", so PRT ends exactly at column 128.
  line.replace(127, 2, "1 ");  // ends at column 128, a blank follows: accepted
  r = run(line);
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(Run, AcceptsSeparatorsRepeatsAndASlashForPRT) {
  // Each variant must give output identical to this plain line's report.
  const std::string reference = run(kValid).out;
  ASSERT_NE(reference.find("COMBINED  ADULT"), std::string::npos);
  // The variants use commas with or without blanks, tabs, "2*.5" standing for PRPNY and FY, a
  // slash keeping PRT at 1, and text and a CR after the fifteenth value, which are ignored.
  for (const char* line :
       {"10,3,.9,.6,.5,.5,1,100,500,100,.1,.5,.1,0,1\n",
        "10 , 3 , .9 , .6 , .5 , .5 , 1 , 100 , 500 , 100 , .1 , .5 , .1 , 0 , 1\n",
        "10\t3\t.9\t.6\t.5\t.5\t1\t100\t500\t100\t.1\t.5\t.1\t0\t1\n",
        "10 3 .9 .6 2*.5 1 100 500 100 .1 .5 .1 0 /\n",
        "10 3 .9 .6 .5 .5 1 100 500 100 .1 .5 .1 0 1 and a comment\r\n"}) {
    const Outcome r = run(line);
    EXPECT_EQ(r.status, 0) << line << r.err;
    EXPECT_EQ(r.out, reference) << line;
  }
}

TEST(Run, ValidLineGivesTheWholeReport) {
  const Outcome r = run(kValid);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // After the banner, the first title is indented by 60 blanks.
  EXPECT_EQ(r.out.rfind(std::string(kHelp) + std::string(60, ' ') + "BELROVIN\n", 0), 0u);
  EXPECT_EQ(count(r.out, "PROGRAM BELROVIN - TWO AGE MODEL"), 5u);  // N = 100 .. 500
  EXPECT_EQ(count(r.out, " CV(PHI) "), 30u);                        // 6 blocks a page
  // The first title's carriage-control "0" and 20 blanks stand 21 characters before "PROGRAM
  // BELROVIN - TWO".
  EXPECT_EQ(r.out.find("0                    PROGRAM"), r.out.find("PROGRAM BELROVIN - TWO") - 21);
  // The other four titles start with "1", a new sheet.
  EXPECT_EQ(count(r.out, "\n1                    PROGRAM"), 4u);
}

TEST(Run, MarkedAnimalsAboveReleasesStopTheRun) {
  // All-capture design, N = 100, young as many as adults, no deaths, P = 0.9.
  const Outcome r = run("5 0 1 .5 1 1 1 100 100 100 .9 .9 .1 0 0\n");
  // Status 1 is a model stop, and its message goes to standard error.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "STOP *** col>rel **\n");
  // The page heading stands; the stopped block printed nothing.
  EXPECT_NE(r.out.find("+ _____ ________ ______  "), std::string::npos);
  EXPECT_EQ(r.out.find("CV(PHI)"), std::string::npos);
  EXPECT_EQ(r.out.substr(r.out.size() - 8), " ______\n");
}

namespace {

// A stream buffer that accepts nothing, like a full device.
class FullDevice : public std::streambuf {
 protected:
  // overflow returns eof, so a single-character write fails. xsputn returning 0 makes bulk writes
  // fail too, so the stream sets badbit.
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

}  // namespace

TEST(Run, OutputThatCannotBeWrittenEndsWithStatus3) {
  // Even the blank-line quit, which writes only the banner, must end with status 3.
  for (const char* input : {kValid, "\n"}) {
    FullDevice device;
    std::ostream out(&device);
    std::istringstream in(input);
    std::ostringstream err;
    EXPECT_EQ(runBelrovin(in, out, err), 3);
    EXPECT_NE(err.str().find("cannot write standard output"), std::string::npos);
  }
}

// At a terminal the run says, after the parameter line, that it waits for
// previously collected data; elsewhere, and where it does not wait, nothing.
TEST(Run, AtATerminalSaysWhatItWaitsForAfterTheParameterLine) {
  const std::string hint = std::string(kCollectedDataHint) + "\n";
  ASSERT_EQ(hint.rfind("belrovin: waiting for previously collected data", 0), 0u);
  struct Case {
    std::string input;
    bool terminal;
    std::string err;
  };
  // The hint appears only at a terminal and only once the parameter line is read. A later
  // diagnostic follows the hint.
  const Case cases[] = {
      {kValid, true, hint},
      {kValid, false, ""},
      {"\n", true, ""},  // the user leaves at the prompt
      {std::string(kValid) + "3.0\n", true,
       hint + "belrovin: bad value for item 1 of the number of periods of previously collected "
              "data: \"3.0\" is not a whole number; nper1 takes digits with an optional sign, "
              "without point or exponent\n"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out, err;
    // c.terminal is passed in the braced environment as the run's terminal setting.
    runBelrovin(in, out, err, {c.terminal});
    EXPECT_EQ(err.str(), c.err) << c.input << c.terminal;
    // Standard output matches the non-terminal run, because the hint goes only to standard error.
    EXPECT_EQ(out.str(), run(c.input).out) << c.input << c.terminal;
  }
}

TEST(ReadDesign, AtATerminalSaysWhatItReads) {
  for (const bool terminal : {false, true}) {
    std::istringstream in(kValid);
    std::ostringstream err;
    // readDesign takes the stream for its hint, null when not at a terminal, and the program name
    // that prefixes the hint.
    const auto design = readDesign(in, {terminal ? &err : nullptr, "front-end"});
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(err.str(), terminal ? "front-end: reading the design from standard input: NPER NBET "
                                    "FI PS PRPNY FY PRPPC N1 N2 NINC P1 P2 PINC MEAN PRT, then any "
                                    "previously collected data; end the input with Ctrl-D\n"
                                  : "");
  }
}
