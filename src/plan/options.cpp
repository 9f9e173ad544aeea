/*
 * Builds the belrovin-plan command-line parser: the option table, the usage and help texts, and
 * planRequest. planRequest turns the options given into a PlanRequest, one option at a time, with
 * the first problem ending it. Combinations of options are then checked in a fixed order, and
 * finally the table to write is chosen. Each option's value has a reader here (whole numbers,
 * plain numbers, --power effects, --vary lists), and --target and --cost have their own parsers.
 * designProblem checks the same request against a design once one has been read. unvariedBecause
 * gives the reason an item cannot be varied, and it is shared between takeVary and the check of
 * each design.
 */
#include "plan/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "model/parameters.h"
#include "plan/cost_list.h"
#include "plan/csv.h"
#include "plan/list_number.h"

namespace {

constexpr std::string_view kUsage =
    "usage: belrovin-plan [--csv | --target N=0.10,PHI=0.05[,YOUNG=0.10][,power=0.8]]\n"
    "                     [--power survival=-0.10,population=-0.03 [--process-sd S]\n"
    "                      [--process-sd-population S] [--alpha A] [--one-sided]]\n"
    "                     [--cost fixed=5000,capture_period=2000,mark=12,...]\n"
    "                     [--compare [--vary NAME=v1,v2,...]...]\n"
    "                     [--svg CHART] [--simulate REPS [--seed S] [--threads T]] [FILE]\n"
    "       belrovin-plan --help | --version\n";

// An option's id is its enumerator's value. planRequest uses that id as an index into kOptions and
// into its array of given options, so the order of kOptions must follow the order of PlanOption.
constexpr int id(PlanOption option) { return static_cast<int>(option); }

// Each entry is the option's name, whether it takes a value, and its id.
constexpr OptionSpec kOptions[] = {
    {"csv", false, id(PlanOption::Csv)},
    {"target", true, id(PlanOption::Target)},
    {"svg", true, id(PlanOption::Svg)},
    {"simulate", true, id(PlanOption::Simulate)},
    {"seed", true, id(PlanOption::Seed)},
    {"threads", true, id(PlanOption::Threads)},
    {"power", true, id(PlanOption::Power)},
    {"process-sd", true, id(PlanOption::ProcessSd)},
    {"process-sd-population", true, id(PlanOption::ProcessSdPopulation)},
    {"alpha", true, id(PlanOption::Alpha)},
    {"one-sided", false, id(PlanOption::OneSided)},
    {"cost", true, id(PlanOption::Cost)},
    {"compare", false, id(PlanOption::Compare)},
    {"vary", true, id(PlanOption::Vary)}};

// The error is tagged with the option's item, so the message is tied to the option that caused it.
Stop optionError(std::string problem, PlanOption option) {
  return usageError(std::move(problem), optionItem(id(option)));
}

// A whole number of decimal digits alone, from `least` to `most`; nothing
// for any other text.
template <class Whole>
std::optional<Whole> wholeNumber(std::string_view text, Whole least, Whole most) {
  Whole value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // An empty text is checked first, so text[0] is never read on empty input. Signs are refused
  // outright, so "-0" and "+5" are not whole numbers even though from_chars would read "-0" for a
  // signed type. A number that overflows Whole or lies outside least..most is also refused.
  if (text.empty() || text[0] == '-' || text[0] == '+' || error != std::errc() || stop != end ||
      value < least || value > most) {
    return std::nullopt;
  }
  return value;
}

// The whole number of the option's value, from `least` to `most`, into
// `value`; else the problem, "--NAME takes [WHAT, ]a whole number from
// LEAST to MOST, not 'TEXT'".
template <class Whole>
std::optional<Stop> takeWholeNumber(const GivenOption& option, std::string_view what, Whole least,
                                    Whole most, Whole& value) {
  if (const auto number = wholeNumber(std::string_view(option.value), least, most)) {
    value = *number;
    return std::nullopt;
  }
  // An empty `what` gives "--seed takes a whole number from 0 to ...". A `what` of "the number of
  // replicates, " is placed before it.
  return usageError("--" + std::string(option.name) + " takes " + std::string(what) +
                        "a whole number from " + std::to_string(least) + " to " +
                        std::to_string(most) + ", not '" + option.value + "'",
                    optionItem(option.id));
}

// The number of the option's value, into `value` where `fits` it; else the
// problem, "--NAME takes WHAT, not 'TEXT'".
template <class Fits>
std::optional<Stop> takeNumber(const GivenOption& option, std::string_view what, Fits fits,
                               double& value) {
  // This uses the same reading as the cost list, so a leading '+' is allowed. Infinities and
  // values refused by `fits` give one message. A value too large for a double has no value at all
  // and gives the same message.
  const std::optional<double> number = listNumber(option.value).value;
  if (number && std::isfinite(*number) && fits(*number)) {
    value = *number;
    return std::nullopt;
  }
  return usageError("--" + std::string(option.name) + " takes " + std::string(what) + ", not '" +
                        option.value + "'",
                    optionItem(option.id));
}

// "survival=-0.10,population=-0.03": the trends asked about, each once, with
// its change, a number above -1, into `effects`; else the problem.
std::optional<Stop> takeEffects(const GivenOption& option, PerTrend<TrendEffect>& effects) {
  std::string_view text = option.value;
  // The items are read like those of --cost. A key that is unknown or has no '=' gives one
  // message, and an effect already asked for gives another.
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const std::size_t equals = item.find('=');
    const std::string_view key = item.substr(0, equals);
    const auto trend = std::find_if(kTrends.begin(), kTrends.end(),
                                    [&](Trend t) { return namesOf(t).key == key; });
    // The key comes from the text before any '='. So "survival" with no '=' finds its trend but is
    // still refused because there is no '='.
    if (trend == kTrends.end() || equals == std::string_view::npos) {
      return usageError("bad effect '" + std::string(item) +
                            "': write survival= or population= and a change, as survival=-0.1",
                        optionItem(option.id));
    }
    TrendEffect& effect = effects[indexOf(*trend)];
    if (effect.asked) {
      return usageError("effect " + std::string(key) + " given twice: give it once",
                        optionItem(option.id));
    }
    const std::optional<double> change = listNumber(item.substr(equals + 1)).value;
    // Written as a negation so that NaN fails as well. A change of -1 would remove the trend's
    // quantity entirely, so it too is refused. For example, survival=-0.1 is a fall of 10 %.
    if (!change || !std::isfinite(*change) || !(*change > -1)) {
      return usageError("bad effect " + std::string(item) +
                            ": the change must be a number above -1, as " + std::string(key) +
                            "=-0.1 for a fall of 10 %",
                        optionItem(option.id));
    }
    effect.asked = true;
    effect.change = *change;
    if (comma == std::string_view::npos) return std::nullopt;
    text.remove_prefix(comma + 1);
  }
}

// "NBET=1,2,3": an item of the parameter line that --vary can vary, not
// varied before, and its values, each one value between commas, added to
// `vary`; else the problem.
std::optional<Stop> takeVary(const GivenOption& option, std::vector<PlanRequest::Vary>& vary) {
  const std::string_view text = option.value;
  const auto problem = [&](std::string_view what) {
    return usageError("--vary " + std::string(what), optionItem(option.id));
  };
  const std::size_t equals = text.find('=');
  const std::string_view name = text.substr(0, equals);
  const auto field = std::find_if(std::begin(kParameterFields), std::end(kParameterFields),
                                  [&](const ParameterField& f) { return f.name == name; });
  // An unknown name or a missing '=' lists in its message only the items that can be varied. These
  // are the items for which unvariedBecause gives no reason.
  if (field == std::end(kParameterFields) || equals == std::string_view::npos) {
    std::string items;
    for (const ParameterField& f : kParameterFields) {
      if (!unvariedBecause(f.name).empty()) continue;
      items += items.empty() ? "" : " ";
      items += f.name;
    }
    std::string message = "'";
    message += text;
    message += "': write an item of the parameter line and its values, as NBET=1,2 (the items: ";
    message += items;
    message += ')';
    return problem(message);
  }
  if (const std::string_view why = unvariedBecause(name); !why.empty()) {
    return problem(std::string(name) + ": " + std::string(why));
  }
  const auto item = static_cast<std::size_t>(field - std::begin(kParameterFields));
  // The item is found by its position in kParameterFields. A second --vary of the same item is
  // refused here and not merged with the first.
  if (std::any_of(vary.begin(), vary.end(), [&](const auto& v) { return v.item == item; })) {
    return problem(std::string(name) + " given twice: give its values in one list");
  }
  // The entry is added before its values are read. If a value is then refused, the problem is
  // returned and no request comes from this call.
  PlanRequest::Vary& varied = vary.emplace_back(PlanRequest::Vary{item, {}});
  std::string_view values = text.substr(equals + 1);
  while (true) {
    const std::size_t comma = values.find(',');
    const std::string_view value = values.substr(0, comma);
    // Each value must be one token of the line. Empty values and values with a blank, tab, '/' or
    // '*' are refused, and the message numbers the value from 1. For example, NBET=1,,2 gives
    // "value 2 is empty".
    if (value.empty() || value.find_first_of(" \t/*") != std::string_view::npos) {
      return problem(
          std::string(text) + ": value " + std::to_string(varied.values.size() + 1) +
          (value.empty() ? " is empty" : ", '" + std::string(value) + "', is not one value") +
          ": give one value between commas, as NBET=1,2");
    }
    varied.values.emplace_back(value);
    if (comma == std::string_view::npos) return std::nullopt;
    values.remove_prefix(comma + 1);
  }
}

// The help text is built at run time so that the ranges of --seed and --threads come from the
// limits constants and stay in step with the checks below.
std::string planHelp() {
  return "Reads a BELROVIN design from FILE, or from standard input when FILE is - or not\n"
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
         "                 each key once. With --simulate REPS, each N's row also holds the\n"
         "                 smallest P of those steps at which the simulated CVs meet the\n"
         "                 targets (no more than 5 % of replicates without an estimate of a\n"
         "                 named quantity), found from the analytic P by doubling or halving,\n"
         "                 then bisection, REPS studies at each P tried: simulated_P,\n"
         "                 simulated_adults_caught, simulated_reached, the simulated CV of\n"
         "                 each named estimate and its Monte Carlo standard error, target_met\n"
         "                 (yes; unsure where a CV's interval straddles its target; no), and\n"
         "                 the verdict and why of the check's whole-study rows there.\n"
         "                 power=W (with --power) asks for the smallest P at which each trend\n"
         "                 asked about is detected with power W or more; the powers at the\n"
         "                 answer follow the CVs.\n"
         "  --power LIST   the power to detect trends: survival=R, adult survival changing\n"
         "                 linearly so that the last estimated interval's survival is (1 + R)\n"
         "                 times the first's; population=R, the population changing by the\n"
         "                 factor (1 + R) each period. The test: the generalised least squares\n"
         "                 slope of the estimates (PHI(J), or ln NHAT(I)) on time, with their\n"
         "                 covariances in the design plus the variation that is not trend on\n"
         "                 the diagonal, by a Wald test. The tidy table gains for each block a\n"
         "                 row power_survival_trend or power_population_trend, period trend, the\n"
         "                 power as value (NA where the estimates cannot show a trend, with a\n"
         "                 note saying why). With --simulate REPS (no --target) the\n"
         "                 simulation check tests the power instead of the CVs: REPS studies\n"
         "                 under each trend and REPS without it, each tested on its own\n"
         "                 estimates: N,P,effect,change,process_sd,alpha,analytic_power,\n"
         "                 simulated_power,simulated_power_se,type_i_error,type_i_error_se,\n"
         "                 failed,verdict,why. With --target and --simulate, each step of the\n"
         "                 search also checks the power (simulated_power_* columns).\n"
         "  --process-sd S the standard deviation of interval survival around its trend (year-\n"
         "                 to-year variation that is not trend; default 0), with survival=R\n"
         "  --process-sd-population S\n"
         "                 that of ln N around its trend (default 0), with population=R\n"
         "  --alpha A      the level of the test (default 0.05)\n"
         "  --one-sided    the test against a decline only (default: two-sided)\n"
         "  --cost LIST    the expected cost of the study, from the rates a field team\n"
         "                 budgets: fixed (the study), capture_period (each capture period),\n"
         "                 resight_period (each resighting-only period), mark (each animal\n"
         "                 newly marked, adult or young), sighting (each sighting of a marked\n"
         "                 animal), effort (each unit of capture effort in a capture period)\n"
         "                 with pilot=P0@E0 (a pilot reached P0 with effort E0; P = 1 -\n"
         "                 exp(-kE)). Marks and sightings are those the block expects over the\n"
         "                 periods still to run. The tidy table gains a row expected_cost,\n"
         "                 period study, for each block; the target table a column cost (and\n"
         "                 simulated_cost), the cost at each answer. P = 1 takes infinite\n"
         "                 effort: NA.\n"
         "  --compare      with --target and --cost: the designs of FILE, a parameter line\n"
         "                 each (no previously collected data), or those that --vary\n"
         "                 makes from its one line, answered at each N of their common\n"
         "                 grid (N1 N2 NINC): a row per N and design, by N then cost,\n"
         "                 N,design, the items that differ between the designs, the target\n"
         "                 table's columns from P on, cheapest (TRUE for the cheapest\n"
         "                 design at that N that meets the targets; every one of equal\n"
         "                 cost) and dominated (TRUE where another design that meets them\n"
         "                 costs no more and has no larger mean of the named CVs, and less\n"
         "                 of one; NA where the cost or mean CV is unknown). design is its\n"
         "                 number, in the order of the lines or of --vary. With --simulate\n"
         "                 the answers in simulation decide (target_met yes, their cost\n"
         "                 and CVs). With --svg, a chart of cost against N and against\n"
         "                 the mean CV, a line per design, the cheapest ringed.\n"
         "  --vary NAME=v1,v2,...\n"
         "                 with --compare: a design for every combination of the values of\n"
         "                 the items varied, the first --vary varying slowest, each value\n"
         "                 taking its item's place in the line as if written there; any\n"
         "                 item but N1, N2, NINC, P1, P2, PINC and PRT, each once.\n"
         "  --svg CHART    a chart of the CVs of the whole study against P, one line per N,\n"
         "                 written to the file CHART (replaced only once the chart is whole;\n"
         "                 where CHART is a symbolic link, the file it names);\n"
         "                 with --target, the targets as dashed lines. Standard output then\n"
         "                 gets a table only when --csv or --target is given.\n"
         "  --simulate REPS\n"
         "                 the simulation check, a table on standard output in place of\n"
         "                 --csv (with --target: see there): for every N and P of the grid\n"
         "                 REPS simulated studies, estimated by the same formulas; for each\n"
         "                 estimate and period, or mean (product):\n"
         "                 N,P,estimate,period,analytic_cv,simulated_cv,simulated_cv_se,\n"
         "                 relative_bias,relative_rmse,coverage,failed,verdict,why\n"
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
         "                 with the replicates that would settle it. belrovin-plan(1) has the\n"
         "                 rules in full. With --svg the chart marks the simulated mean CVs\n"
         "                 (with --target, both answers). Ctrl-C ends it with the blocks (the\n"
         "                 N) done written.\n"
         "  --seed S       the seed, 0 to " +
         std::to_string(kMostSeed) + " (default " + std::to_string(kDefaultSeed) +
         "): the numbers\n"
         "                 depend on the design, N, P, S and REPS alone; replicate r of\n"
         "                 every P of one N draws the same random numbers\n"
         "  --threads T    threads, 1 to " +
         std::to_string(kMostThreads) +
         " (default: one per core); no effect on results\n"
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
         "  echo '6 1 .8 .5 .35 .5 1 200 1000 200 .01 .1 .01 0 0' | "
         "belrovin-plan --target PHI=0.1,N=0.2 --simulate 2000\n"
         "\n"
         "Exit status: 0 done (also for a parameter line that does not begin with a digit);\n"
         "1 a block of the grid fails the marked-versus-released check (the output stops\n"
         "there; the --target scan counts such a P as not reaching the targets instead);\n"
         "2 bad command line, input that cannot be read, a value outside its meaning (a\n"
         "rate or probability outside 0..1, an N that is not a positive number of animals,\n"
         "a negative PRPNY, a survival trend taking the last interval's survival above 1),\n"
         "or a design that cannot be simulated (previously collected data); 3 output that\n"
         "cannot be written; 130 ended by Ctrl-C, with the rows done.\n"
         "A P above 1 that only the grid's step beyond P2 makes is left out, with a note.\n";
}

}  // namespace

// The empty text means the item can be varied. takeVary refuses a name that has a reason, and also
// leaves it out of its list of items.
std::string_view unvariedBecause(std::string_view name) {
  if (name == "N1" || name == "N2" || name == "NINC") {
    return "the designs are compared at the same N, those of N1, N2 and NINC of the line: give "
           "them there";
  }
  if (name == "P1" || name == "P2" || name == "PINC") {
    return "the target scan takes the place of P1, P2 and PINC, which change no answer";
  }
  if (name == "PRT") return "PRT changes belrovin's report alone, no answer";
  return "";
}

CommandProgram planProgram() {
  return {"belrovin-plan", kUsage, planHelp(), BELROVIN_VERSION, kOptions};
}

std::variant<PlanRequest, Stop> planRequest(const CommandLine& line) {
  PlanRequest request;
  // Holds the first occurrence of each option, indexed by id. After the loop it also records which
  // options were given for the combination checks.
  const GivenOption* given[std::size(kOptions)] = {};  // the first of each
  for (const GivenOption& option : line.options) {
    const auto which = static_cast<PlanOption>(option.id);
    const GivenOption*& first = given[option.id];
    // Only --csv, --target, --one-sided, --compare and --vary may be given more than once.
    // Repeated --target lists add up, repeated --vary options each vary their own item, and
    // repeating the others has no further effect. Any other option given twice is refused, and for
    // --svg the message shows both file names.
    if (first && which != PlanOption::Csv && which != PlanOption::Target &&
        which != PlanOption::OneSided && which != PlanOption::Compare &&
        which != PlanOption::Vary) {
      return optionError(which == PlanOption::Svg
                             ? "--svg given twice (" + first->value + ", " + option.value +
                                   "): give one chart file"
                             : "--" + std::string(option.name) + " given twice: give it once",
                         which);
    }
    first = &option;
    std::optional<Stop> problem;
    switch (which) {
      case PlanOption::Csv:
        break;
      case PlanOption::Target: {
        // Each --target is parsed on top of the targets read so far, so several lists add up. A
        // key repeated across lists is left for parseTargets to refuse.
        auto targets = parseTargets(option.value, request.targets ? *request.targets : Targets{});
        if (auto* stop = std::get_if<Stop>(&targets)) {
          // A problem from the list itself carries no item, so it is tied to this --target. A
          // problem that already names a target keeps that item.
          if (stop->item.kind == StopItem::Kind::None) stop->item = optionItem(option.id);
          return std::move(*stop);
        }
        request.targets = std::get<Targets>(targets);
        break;
      }
      case PlanOption::Svg:
        if (option.value.empty()) return optionError("--svg needs a file name", which);
        request.chart_file = option.value;
        break;
      case PlanOption::Simulate:
        problem = takeWholeNumber(option, "the number of replicates, ", std::int64_t{1},
                                  kMostReplicates, request.simulate.replicates);
        break;
      case PlanOption::Seed:
        problem = takeWholeNumber(option, "", std::uint64_t{0}, kMostSeed, request.simulate.seed);
        break;
      case PlanOption::Threads:
        problem = takeWholeNumber(option, "", 1, kMostThreads, request.simulate.threads);
        break;
      case PlanOption::Power:
        problem = takeEffects(option, request.power.effects);
        break;
      case PlanOption::ProcessSd:
      case PlanOption::ProcessSdPopulation:
        problem = takeNumber(
            option, "a standard deviation, a number from 0", [](double x) { return x >= 0; },
            request.power
                .effects[indexOf(which == PlanOption::ProcessSd ? Trend::Survival
                                                                : Trend::Population)]
                .process_sd);
        break;
      case PlanOption::Alpha:
        problem = takeNumber(
            option, "the level of the test, a number above 0 and below 1",
            [](double x) { return x > 0 && x < 1; }, request.power.test.alpha);
        break;
      case PlanOption::OneSided:
        request.power.test.one_sided = true;
        break;
      case PlanOption::Cost: {
        auto rates = parseCostRates(option.value);
        if (auto* stop = std::get_if<Stop>(&rates)) {
          // A cost list error is always tied to the --cost option, because parseCostRates gives
          // its errors without an item.
          stop->item = optionItem(option.id);
          return std::move(*stop);
        }
        request.cost = std::get<CostRates>(rates);
        break;
      }
      case PlanOption::Compare:
        request.compare = true;
        break;
      case PlanOption::Vary:
        problem = takeVary(option, request.vary);
        break;
    }
    // The first option that fails ends the reading. The options after it are not checked.
    if (problem) return *problem;
  }
  request.design_file = line.file;
  const auto has = [&](PlanOption option) { return given[id(option)] != nullptr; };
  // The combination checks run in this order, and the first one that fails gives the message. The
  // checks: --csv against --target or --simulate, --seed or --threads without --simulate, a
  // process SD without its trend, the test settings without --power, a power target without
  // --power, --compare without --target and --cost, and --vary without --compare.
  if (has(PlanOption::Csv) && request.targets) {
    return optionError("--csv and --target write different tables: give one of them",
                       PlanOption::Csv);
  }
  if (!has(PlanOption::Simulate) && (has(PlanOption::Seed) || has(PlanOption::Threads))) {
    return optionError("--seed and --threads go with --simulate REPS",
                       has(PlanOption::Seed) ? PlanOption::Seed : PlanOption::Threads);
  }
  if (has(PlanOption::Simulate) && has(PlanOption::Csv)) {
    return optionError("--csv and --simulate write different tables: give one of them",
                       PlanOption::Csv);
  }
  const PerTrend<TrendEffect>& effects = request.power.effects;
  for (const auto& [option, trend] :
       {std::pair{PlanOption::ProcessSd, Trend::Survival},
        std::pair{PlanOption::ProcessSdPopulation, Trend::Population}}) {
    // A process SD only matters for the trend it goes with. For example, --process-sd needs
    // survival= in --power, and --process-sd-population needs population=.
    if (has(option) && !effects[indexOf(trend)].asked) {
      return optionError("--" + std::string(kOptions[id(option)].name) + " goes with --power " +
                             std::string(namesOf(trend).key) + "=R",
                         option);
    }
  }
  if (!request.power.asked() && (has(PlanOption::Alpha) || has(PlanOption::OneSided))) {
    return optionError("--alpha and --one-sided go with --power LIST",
                       has(PlanOption::Alpha) ? PlanOption::Alpha : PlanOption::OneSided);
  }
  if (request.targets && request.targets->power && !request.power.asked()) {
    return usageError("a power target goes with --power LIST, the trends whose power is wanted",
                      {StopItem::Kind::Target, kPowerTargetItem});
  }
  if (request.compare && !(request.targets && request.cost)) {
    return optionError(
        "--compare finds the cheapest design that meets the targets: give --target LIST and "
        "--cost LIST",
        PlanOption::Compare);
  }
  if (!request.vary.empty() && !request.compare) {
    return optionError("--vary makes the designs of --compare: give --compare", PlanOption::Vary);
  }
  // The number of designs is the product of the counts of values. For example, NBET=1,2,3 and
  // PS=.3,.5 make 6. The limit is checked by dividing before each multiplication, so the product
  // never grows past kMostDesigns and cannot overflow.
  std::size_t designs = 1;
  for (const PlanRequest::Vary& vary : request.vary) {
    if (vary.values.size() > kMostDesigns / designs) {
      return optionError("--vary makes more than " + std::to_string(kMostDesigns) +
                             " designs, the most compared at a time",
                         PlanOption::Vary);
    }
    designs *= vary.values.size();
  }
  // --target decides the table first, then --simulate. With only --svg and no --csv, nothing is
  // written to standard output. Otherwise the table stays at whatever PlanRequest starts with.
  if (request.targets) {
    request.table = PlanRequest::Table::Targets;
  } else if (has(PlanOption::Simulate)) {
    request.table = PlanRequest::Table::Check;
  } else if (!has(PlanOption::Csv) && !request.chart_file.empty()) {
    request.table = PlanRequest::Table::None;
  }
  return request;
}

// These checks need the design, so they come after planRequest has run, once for each design. The
// first problem found is returned, as a bad-input stop tied to the target or option it concerns.
std::optional<Stop> designProblem(const PlanRequest& request, const Design& design) {
  if (request.targets && request.targets->named[indexOf(Estimand::YoungSurvival)] &&
      !design.twoAge()) {
    return Stop{
        kExitBadInput,
        "a YOUNG target needs the two-age model, PRPNY above 0; this design has PRPNY = " +
            std::string(csvText(design.par.PRPNY)),
        {StopItem::Kind::Target, static_cast<std::int32_t>(indexOf(Estimand::YoungSurvival))}};
  }
  const TrendEffect& survival = request.power.effects[indexOf(Trend::Survival)];
  // The check is written as a negation so that a NaN product is also refused. For example, FI = .8
  // with survival=0.3 gives 1.04 and is refused, while survival=0.25 gives exactly 1 and is
  // allowed.
  if (survival.asked && !(design.par.FI * (1 + survival.change) <= 1)) {
    return Stop{kExitBadInput,
                "--power survival=" + std::string(csvText(survival.change)) +
                    ": the last interval's survival would be FI * (1 + R) = " +
                    std::string(csvText(design.par.FI * (1 + survival.change))) + ", above 1",
                optionItem(id(PlanOption::Power))};
  }
  // nper1 above 0 means the design carries previously collected data. Such a design is refused
  // only when --simulate asked for replicates.
  if (request.simulate.replicates > 0 && design.nper1() > 0) {
    return Stop{kExitBadInput,
                "--simulate: previously collected data cannot be simulated; give the parameter "
                "line alone",
                optionItem(id(PlanOption::Simulate))};
  }
  return std::nullopt;
}
