#include "plan/options.h"

#include <getopt.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/printable.h"
#include "plan/csv.h"

namespace {

constexpr std::string_view kUsage =
    "usage: belrovin-plan [--csv | --target N=0.10,PHI=0.05[,YOUNG=0.10]] [--svg CHART]\n"
    "                     [--simulate REPS [--seed S] [--threads T]] [FILE]\n"
    "       belrovin-plan --help | --version\n";

// Codes of the long options, apart from every short option character.
enum Code : int { kCsv = 256, kTarget, kSvg, kSimulate, kSeed, kThreads, kHelp, kVersion };

const option kOptions[] = {{"csv", no_argument, nullptr, kCsv},
                           {"target", required_argument, nullptr, kTarget},
                           {"svg", required_argument, nullptr, kSvg},
                           {"simulate", required_argument, nullptr, kSimulate},
                           {"seed", required_argument, nullptr, kSeed},
                           {"threads", required_argument, nullptr, kThreads},
                           {"help", no_argument, nullptr, kHelp},
                           {"version", no_argument, nullptr, kVersion},
                           {nullptr, 0, nullptr, 0}};

std::nullopt_t badCommandLine(std::ostream& err, std::string_view problem) {
  err << "belrovin-plan: " << printable(problem) << '\n' << kUsage;
  return std::nullopt;
}

// A whole number of decimal digits alone, from `least` to `most`; nothing
// for any other text.
template <class Whole>
std::optional<Whole> wholeNumber(std::string_view text, Whole least, Whole most) {
  Whole value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || text[0] == '-' || text[0] == '+' || error != std::errc() || stop != end ||
      value < least || value > most) {
    return std::nullopt;
  }
  return value;
}

// "-c" for the short option character `c`, a byte: with the bytes of its
// UTF-8 sequence from `rest` when it leads one.
std::string shortOptionName(char c, const char* rest) {
  std::string name = {'-', c};
  if (static_cast<unsigned char>(c) >= 0xC0 && rest) {
    for (int k = 0; k < 3 && (static_cast<unsigned char>(rest[k]) & 0xC0) == 0x80; ++k) {
      name += rest[k];
    }
  }
  return name;
}

// The unknown option that getopt_long has just reported. A short one is
// the first character of its argument (there are no short options), which
// getopt_long has moved past only when the argument holds nothing else;
// `last_value` is the argument that an option took as its value last.
std::string unknownOption(int argc, char** argv, const char* last_value) {
  if (optopt >= kCsv && optopt <= kVersion) {
    return std::string("--") + kOptions[optopt - kCsv].name +
           " takes no value: " + argv[optind - 1];
  }
  if (optopt == 0) {
    const std::string_view word = argv[optind - 1];
    const std::string_view name = word.substr(2, word.find('=') - 2);
    std::vector<std::string_view> matches;
    for (const option* o = kOptions; o->name && !name.empty(); ++o) {
      if (std::string_view(o->name).substr(0, name.size()) == name) matches.push_back(o->name);
    }
    if (matches.size() > 1) {
      std::string text = "ambiguous option " + std::string(word) + ": --";
      text += matches[0];
      for (std::size_t i = 1; i < matches.size(); ++i) {
        text += i + 1 == matches.size() ? " or --" : ", --";
        text += matches[i];
      }
      return text + "?";
    }
    return "invalid option " + std::string(word);
  }
  const char c = static_cast<char>(optopt);
  const char* argument = nullptr;
  if (optind >= 2 && argv[optind - 1] != last_value && argv[optind - 1][0] == '-' &&
      argv[optind - 1][1] == c && argv[optind - 1][2] == '\0') {
    argument = argv[optind - 1];
  } else if (optind < argc && argv[optind][0] == '-' && argv[optind][1] == c) {
    argument = argv[optind];
  }
  return "invalid option " + shortOptionName(c, argument ? argument + 2 : nullptr) +
         ": belrovin-plan has long options alone, as --csv";
}

}  // namespace

std::optional<PlanOptions> parseOptions(int argc, char** argv, std::ostream& err) {
  optind = 0;  // a fresh scan, also of an earlier call's state
  opterr = 0;  // the problems are reported here, to `err`
  PlanOptions options;
  const char* last_value = nullptr;
  bool given[kVersion + 1] = {};
  int c;
  while ((c = getopt_long(argc, argv, ":", kOptions, nullptr)) != -1) {
    if (c >= kCsv && c <= kVersion) {
      if (given[c] && (c == kSvg || c == kSimulate || c == kSeed || c == kThreads)) {
        const std::string name = std::string("--") + kOptions[c - kCsv].name;
        return badCommandLine(err, c == kSvg ? name + " given twice (" + options.chart_file + ", " +
                                                   optarg + "): give one chart file"
                                             : name + " given twice: give it once");
      }
      given[c] = true;
      last_value = optarg;
    }
    switch (c) {
      case kCsv:
        options.table = true;
        break;
      case kTarget: {
        std::string problem;
        options.targets =
            parseTargets(optarg, problem, options.targets ? *options.targets : Targets{});
        if (!options.targets) return badCommandLine(err, problem);
        break;
      }
      case kSvg:
        options.chart_file = optarg;
        if (options.chart_file.empty()) return badCommandLine(err, "--svg needs a file name");
        break;
      case kSimulate:
      case kSeed:
      case kThreads: {
        SimulateOptions& simulate =
            options.simulate ? *options.simulate : options.simulate.emplace();
        const std::string_view text = optarg;
        if (c == kSimulate) {
          const auto count = wholeNumber<std::int64_t>(text, 1, kMostReplicates);
          if (!count) {
            return badCommandLine(err,
                                  "--simulate takes the number of replicates, a whole "
                                  "number from 1 to 100000000, not '" +
                                      std::string(text) + "'");
          }
          simulate.replicates = *count;
        } else if (c == kSeed) {
          const auto seed = wholeNumber<std::uint64_t>(text, 0, kMostSeed);
          if (!seed) {
            return badCommandLine(err,
                                  "--seed takes a whole number from 0 to "
                                  "18446744073709551615, not '" +
                                      std::string(text) + "'");
          }
          simulate.seed = *seed;
        } else {
          const auto threads = wholeNumber<int>(text, 1, kMostThreads);
          if (!threads) {
            return badCommandLine(err, "--threads takes a whole number from 1 to 256, not '" +
                                           std::string(text) + "'");
          }
          simulate.threads = *threads;
        }
        break;
      }
      case kHelp:
        options.action = PlanOptions::Action::Help;
        break;
      case kVersion:
        options.action = PlanOptions::Action::Version;
        break;
      case ':':
        return badCommandLine(err, std::string(argv[optind - 1]) + " needs a value");
      default:
        return badCommandLine(err, unknownOption(argc, argv, last_value));
    }
  }
  if (optind < argc) options.design_file = argv[optind++];
  if (optind < argc) {
    return badCommandLine(err, "unexpected argument " + std::string(argv[optind]) +
                                   " after the design file " + options.design_file +
                                   ": belrovin-plan reads one design");
  }
  if (options.table && options.targets) {
    return badCommandLine(err, "--csv and --target write different tables: give one of them");
  }
  if (options.simulate && options.simulate->replicates == 0) {
    return badCommandLine(err, "--seed and --threads go with --simulate REPS");
  }
  if (options.simulate && options.table) {
    return badCommandLine(err, "--csv and --simulate write different tables: give one of them");
  }
  return options;
}

void writeHelp(std::ostream& out) {
  out << kUsage
      << "\n"
         "Reads a BELROVIN design from FILE, or from standard input when FILE is - or not\n"
         "given: the parameter line (fifteen values, NPER NBET FI PS PRPNY FY PRPPC N1 N2\n"
         "NINC P1 P2 PINC MEAN PRT), then any previously collected data, as belrovin\n"
         "reads them, without help text or prompt.\n"
         "\n"
         "  --csv          (the default) a tidy table on standard output, one row for each\n"
         "                 value of the report's result rows, for every N and P of the grid:\n"
         "                 N,P,estimate,period,value,min_MJ. estimate is adult_survival,\n"
         "                 young_survival or population_size (value: the CV) or\n"
         "                 expected_marked (value: EXP(M)); period is the interval or period,\n"
         "                 or mean for the whole study, which for adult_survival with MEAN = 1\n"
         "                 is product: the CV of the product of the interval survivals, not\n"
         "                 of a mean; min_MJ is the fewest marked animals seen in a period\n"
         "                 2..NPER. NA: not finite, or no young released in that interval.\n"
         "  --target LIST  for each N of the grid, the smallest P of 0.001, 0.002, ..., 1\n"
         "                 at which each named CV of the whole study is at or below its\n"
         "                 target (N: CV(N), PHI: CV(PHI), of the product with MEAN = 1,\n"
         "                 YOUNG: CV(PHI')): N,P,adults_caught,reached and those CVs.\n"
         "                 adults_caught is P * N, the adults to catch in a capture period;\n"
         "                 reached is TRUE, or FALSE where no P up to 1 reaches the targets,\n"
         "                 and P is 1 with the best CVs reachable, those at P = 1. Every P is\n"
         "                 tried, so nothing is assumed about how the CVs fall with P. P1, P2\n"
         "                 and PINC of the line are not used. LIST is N=, PHI= or YOUNG= and a\n"
         "                 CV, comma-separated; the lists of several --target options add up,\n"
         "                 each key once.\n"
         "  --svg CHART    a chart of the CVs of the whole study against P, one line per N,\n"
         "                 written to the file CHART (replaced only once the chart is whole;\n"
         "                 where CHART is a symbolic link, the file it names);\n"
         "                 with --target, the targets as dashed lines. Standard output then\n"
         "                 gets a table only when --csv or --target is given.\n"
         "  --simulate REPS\n"
         "                 the simulation check, a table on standard output in place of\n"
         "                 --csv: for every N and P of the grid (with --target, each N at\n"
         "                 the P that meets its targets) REPS simulated studies, estimated\n"
         "                 by the same formulas; for each estimate and period, or mean\n"
         "                 (product):\n"
         "                 N,P,estimate,period,analytic_cv,simulated_cv,simulated_cv_se,\n"
         "                 relative_bias,relative_rmse,coverage,failed,verdict,why\n"
         "                 (with --target, target_met before verdict).\n"
         "                 simulated_cv: standard deviation of the finite estimates / truth\n"
         "                 (FI, FI^NPM2 for the product, FY, N); simulated_cv_se: its Monte\n"
         "                 Carlo standard error; coverage: share of the estimates whose\n"
         "                 estimate +- 1.96 SE covers the truth; failed: share of replicates\n"
         "                 without a finite estimate. Each measure is judged by its Monte\n"
         "                 Carlo interval, the measure +- 2 of its standard errors. verdict:\n"
         "                 ok (every interval within failed <= 1 %, CV within 10 % of the\n"
         "                 analytic, |bias| <= 5 %, coverage >= 0.90), poor (an interval\n"
         "                 wholly beyond failed 5 %, CV off by 25 %, |bias| 10 %, coverage\n"
         "                 0.85, or a measure that does not exist), caution (between), unsure\n"
         "                 (an interval straddles a limit that decides the verdict: more\n"
         "                 replicates settle it), or no_population (the design needs negative\n"
         "                 recruits); why: the measures beyond the ok limits, an unsure one\n"
         "                 with the replicates that would settle it. target_met: yes, no or\n"
         "                 unsure, the simulated CV's interval against its target, on each\n"
         "                 targeted whole-study row. belrovin-plan(1) has the rules in full.\n"
         "                 With --svg the chart marks the simulated mean CVs. Ctrl-C ends it\n"
         "                 with the blocks done written.\n"
         "  --seed S       the seed, 0 to 18446744073709551615 (default 1): the numbers\n"
         "                 depend on the design, N, P, S and REPS alone; replicate r of\n"
         "                 every P of one N draws the same random numbers\n"
         "  --threads T    threads, 1 to 256 (default: one per core); no effect on results\n"
         "  --help         this text\n"
         "  --version      the version\n"
         "\n"
         "Examples:\n"
         "  echo '10 1 .8 .5 .5 .5 1 250 1000 250 .1 .9 .1 0 0' | belrovin-plan > cv.csv\n"
         "  echo '10 1 .8 .5 .5 .5 1 250 1000 250 .1 .9 .1 0 0' | "
         "belrovin-plan --target N=0.10,PHI=0.05\n"
         "  echo '10 1 .8 .5 .5 .5 1 250 1000 250 .05 .95 .05 0 0' | "
         "belrovin-plan --svg cv.svg --target N=0.10,PHI=0.05\n"
         "  echo '8 1 .8 .5 .3 .5 1 200 1000 400 .1 .7 .2 0 0' | "
         "belrovin-plan --simulate 2000\n"
         "\n"
         "Exit status: 0 done (also for a parameter line that does not begin with a digit);\n"
         "1 a block of the grid fails the marked-versus-released check (the output stops\n"
         "there; the --target scan counts such a P as not reaching the targets instead);\n"
         "2 bad command line, input that cannot be read, a value outside its meaning (a\n"
         "rate or probability outside 0..1, an N that is not a positive number of animals,\n"
         "a negative PRPNY), or a design that cannot be simulated (previously collected\n"
         "data); 3 output that cannot be written; 130 ended by Ctrl-C, with the rows done.\n"
         "A P above 1 that only the grid's step beyond P2 makes is left out, with a note.\n";
}
