// The package's bridge to the C++ core of belrovin and belrovin-plan: the
// same block computation, reader, report and simulation check, with R
// values in and out.
#include <Rcpp.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "control/progress.h"
#include "input/read_design.h"
#include "input/stop.h"
#include "model/block.h"
#include "model/cost.h"
#include "model/design.h"
#include "model/estimate_names.h"
#include "model/grids.h"
#include "model/parameters.h"
#include "model/trend_power.h"
#include "model/value_meaning.h"
#include "plan/check_table.h"
#include "plan/csv.h"
#include "plan/limits.h"
#include "plan/options.h"
#include "plan/simulated_target.h"
#include "plan/target_table.h"
#include "plan/targets.h"
#include "plan/tidy_table.h"
#include "run/driver.h"
#include "simulate/power_check.h"
#include "simulate/simulation.h"
#include "simulate/study.h"

namespace {

double naIfNotFinite(double x) { return std::isfinite(x) ? x : NA_REAL; }
double naIfNaN(double x) { return std::isnan(x) ? NA_REAL : x; }

void pollInterrupt(void*) { R_CheckUserInterrupt(); }

// Asks R for an interrupt (Ctrl-C, Esc) at most every 100 ms of a loop, in
// R_ToplevelExec so that no jump leaves C++; on one, the call throws Rcpp's
// interrupt, which its wrapper hands to R, and the target scan, which asks
// as Progress, stops.
class InterruptPoll final : public Progress {
 public:
  void operator()() {
    if (cancelled()) throw Rcpp::internal::InterruptedException();
  }
  bool cancelled() const override {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) return false;
    next_ = now + std::chrono::milliseconds(100);
    return !R_ToplevelExec(pollInterrupt, nullptr);
  }
  void advanced(std::int64_t, std::int64_t) override {}

 private:
  mutable std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

std::string lowerCase(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// `x` as a list, which it must be; `what` names it.
Rcpp::List namedList(SEXP x, const std::string& what) {
  if (TYPEOF(x) != VECSXP) Rcpp::stop("%s is not a list", what);
  return Rcpp::List(x);
}

// Element `name` of `list`, which must hold it; `owner` names the list, and
// `where` its place in the design.
SEXP element(const Rcpp::List& list, const std::string& name, const std::string& where,
             const std::string& owner = "the design") {
  if (Rf_isNull(Rf_getAttrib(list, R_NamesSymbol)) || !list.containsElementNamed(name.c_str())) {
    Rcpp::stop("%s has no `%s%s`", owner, where, name);
  }
  return list[name];
}

// A numeric vector of `size` values (any size when -1), none of them NA.
Rcpp::NumericVector numbers(SEXP x, R_xlen_t size, const std::string& what) {
  const bool numeric = (TYPEOF(x) == REALSXP || TYPEOF(x) == INTSXP) && !Rf_isFactor(x);
  if (!numeric || Rf_isMatrix(x) || (size >= 0 && Rf_xlength(x) != size) ||
      (size < 0 && Rf_xlength(x) == 0)) {
    if (size < 0) Rcpp::stop("`%s` must be a numeric vector of at least one value", what);
    Rcpp::stop("`%s` must be a numeric vector of %d values", what, static_cast<int>(size));
  }
  Rcpp::NumericVector values(x);
  for (const double value : values) {
    if (R_IsNA(value)) Rcpp::stop("`%s` holds an NA", what);
  }
  return values;
}

// A numeric matrix of nper1 rows and columns, none of them NA.
Rcpp::NumericMatrix squareMatrix(SEXP x, std::int32_t nper1, const std::string& what) {
  const bool numeric = TYPEOF(x) == REALSXP || TYPEOF(x) == INTSXP;
  if (!numeric || !Rf_isMatrix(x) || Rf_nrows(x) != nper1 || Rf_ncols(x) != nper1) {
    Rcpp::stop("`%s` must be a %d by %d numeric matrix", what, nper1, nper1);
  }
  Rcpp::NumericMatrix matrix(x);
  for (const double value : matrix) {
    if (R_IsNA(value)) Rcpp::stop("`%s` holds an NA", what);
  }
  return matrix;
}

// The parameters of `par`, each field of the line but the grids' by its
// lower-case name: whole numbers within 32 bits for the integer fields.
ParameterSet parameters(const Rcpp::List& par) {
  ParameterSet p;
  for (const ParameterField& field : kParameterFields) {
    if (field.grid) continue;
    const std::string name = lowerCase(field.name);
    const double value = numbers(element(par, name, "par$"), 1, "par$" + name)[0];
    std::visit(
        [&](auto member) {
          using Value = std::remove_reference_t<decltype(p.*member)>;
          if constexpr (std::is_same_v<Value, std::int32_t>) {
            if (!(value == std::trunc(value) && value >= INT32_MIN && value <= INT32_MAX)) {
              Rcpp::stop("`par$%s` must be a whole number", name);
            }
          }
          p.*member = static_cast<Value>(value);
        },
        field.member);
  }
  return p;
}

CollectedData collectedData(SEXP x) {
  CollectedData data;
  if (Rf_isNull(x)) return data;
  if (TYPEOF(x) != VECSXP) Rcpp::stop("`collected` must be NULL or a list");
  const Rcpp::List collected(x);
  const std::string where = "collected$";
  const SEXP adult_releases = element(collected, "adult_releases", where);
  const auto nper1 = static_cast<std::int32_t>(
      std::min<R_xlen_t>(Rf_xlength(adult_releases), std::numeric_limits<std::int32_t>::max()));
  if (std::string problem = collectedPeriodsProblem(nper1); !problem.empty()) {
    Rcpp::stop("`collected`: %s", problem);
  }
  const auto RA = numbers(adult_releases, nper1, where + "adult_releases");
  const auto RY =
      numbers(element(collected, "young_releases", where), nper1, where + "young_releases");
  const auto MA = squareMatrix(element(collected, "adult", where), nper1, where + "adult");
  const auto MY = squareMatrix(element(collected, "young", where), nper1, where + "young");
  data.nper1 = nper1;
  for (std::int32_t i = 1; i <= nper1; ++i) {
    data.RA[i] = RA[i - 1];
    data.RY[i] = RY[i - 1];
    for (std::int32_t j = i + 1; j <= nper1; ++j) {
      data.MA[i][j] = MA(i - 1, j - 1);
      data.MY[i][j] = MY(i - 1, j - 1);
    }
  }
  return data;
}

// The population sizes or capture probabilities of a design, in single precision.
std::vector<float> grid(const Rcpp::List& design, const std::string& name) {
  std::vector<float> rounded;
  for (const double value : numbers(element(design, name, ""), -1, name)) {
    rounded.push_back(toSingle(value));
  }
  return rounded;
}

// A design object made in R, checked field by field: no object, however
// altered, reaches the model in a shape it cannot hold.
struct CheckedDesign {
  std::unique_ptr<const Design> design;
  std::vector<float> n, p;
};

CheckedDesign checked(SEXP x) {
  const Rcpp::List object = namedList(x, "the design");
  const ParameterSet par = parameters(namedList(element(object, "par", ""), "`par`"));
  const auto collected =
      std::make_unique<CollectedData>(collectedData(element(object, "collected", "")));
  std::string problem;
  CheckedDesign d{Design::make(par, *collected, problem), grid(object, "n"), grid(object, "p")};
  if (!d.design) Rcpp::stop(problem);
  return d;
}

Rcpp::NumericMatrix periodMatrix(const PeriodArray& M, std::int32_t nper1) {
  Rcpp::NumericMatrix matrix(nper1, nper1);
  for (std::int32_t i = 1; i <= nper1; ++i) {
    for (std::int32_t j = 1; j <= nper1; ++j) matrix(i - 1, j - 1) = M[i][j];
  }
  return matrix;
}

Rcpp::NumericVector periodVector(const PeriodVector& v, std::int32_t count) {
  Rcpp::NumericVector vector(count);
  for (std::int32_t i = 1; i <= count; ++i) vector[i - 1] = v[i];
  return vector;
}

Rcpp::NumericVector widened(std::span<const float> values) {
  Rcpp::NumericVector vector(values.size());
  for (std::size_t k = 0; k < values.size(); ++k) vector[k] = static_cast<double>(values[k]);
  return vector;
}

// Where the marked-versus-released check stopped a design: its N and P.
Rcpp::List modelCheck(const Block& block) {
  return Rcpp::List::create(Rcpp::Named("N") = block.N, Rcpp::Named("P") = block.P);
}

// Each block of the design's grids, in the order of the tables, polling for
// interrupts: false at the first that fails the marked-versus-released
// check, which `block` then holds.
template <class OnBlock>
bool forEachGridBlock(const CheckedDesign& d, Block& block, OnBlock&& on_block) {
  InterruptPoll poll;
  return forEachBlock(
      *d.design, d.n, d.p, block,
      [&](float) {
        poll();
        return true;
      },
      [&](float n, float p, const Block& done) {
        on_block(n, p, done);
        poll();
      });
}

// The trends asked about and their test, from the list that R's
// power_question() makes: `change` and `process_sd`, numbers named by the
// keys of the trends asked about, `alpha` and `one_sided`.
PowerQuestion powerQuestion(SEXP x) {
  const std::string owner = "the power question";
  const Rcpp::List list = namedList(x, owner);
  const auto part = [&](const std::string& name) { return element(list, name, "", owner); };
  const SEXP change = part("change");
  const R_xlen_t asked = Rf_xlength(change);
  const auto changes = numbers(change, asked, "change");
  const auto sds = numbers(part("process_sd"), asked, "process_sd");
  const SEXP keys = Rf_getAttrib(change, R_NamesSymbol);
  PowerQuestion question;
  for (R_xlen_t k = 0; k < asked; ++k) {
    const std::string_view key = Rf_isNull(keys) ? "" : CHAR(STRING_ELT(keys, k));
    const auto trend = std::find_if(kTrends.begin(), kTrends.end(),
                                    [&](Trend t) { return namesOf(t).key == key; });
    if (trend == kTrends.end() || question.effects[indexOf(*trend)].asked) {
      Rcpp::stop("each change must be named survival or population, once");
    }
    question.effects[indexOf(*trend)] = {true, changes[k], sds[k]};
  }
  question.test.alpha = numbers(part("alpha"), 1, "alpha")[0];
  const SEXP one_sided = part("one_sided");
  if (TYPEOF(one_sided) != LGLSXP || Rf_xlength(one_sided) != 1 ||
      LOGICAL(one_sided)[0] == NA_LOGICAL) {
    Rcpp::stop("`one_sided` must be TRUE or FALSE");
  }
  question.test.one_sided = LOGICAL(one_sided)[0] == TRUE;
  return question;
}

// The rates of R's cost_rates(): `fixed`, `capture_period`,
// `resight_period`, `mark`, `sighting` and `effort`, single numbers, and
// `pilot`, NULL or P0 then E0.
CostRates costRates(SEXP x) {
  const std::string owner = "the cost list";
  const Rcpp::List list = namedList(x, owner);
  CostRates rates;
  const std::pair<const char*, double CostRates::*> items[] = {
      {"fixed", &CostRates::fixed},
      {"capture_period", &CostRates::capture_period},
      {"resight_period", &CostRates::resight_period},
      {"mark", &CostRates::mark},
      {"sighting", &CostRates::sighting},
      {"effort", &CostRates::effort}};
  for (const auto& [name, rate] : items) {
    rates.*rate = numbers(element(list, name, "", owner), 1, name)[0];
  }
  const SEXP pilot = element(list, "pilot", "", owner);
  if (!Rf_isNull(pilot)) {
    const auto values = numbers(pilot, 2, "pilot");
    rates.pilot = Pilot{values[0], values[1]};
  }
  return rates;
}

}  // namespace

// Stops, saying why, where the design object cannot be run as it is; the
// same check as every function of a design.
// [[Rcpp::export(.check_design)]]
void checkDesign(SEXP design) { checked(design); }

// The first value of the design outside its meaning, by the model's rule,
// after N and P are rounded to single precision: a list of `value` (the
// argument of belrovin_design() it comes from, "young_capture" for PRPPC *
// P), `given` (the value as the model holds it) and `N` and `P` (the grid
// values where it arises, NaN where it does not depend on them); NULL when
// every value means something.
// [[Rcpp::export(.meaning_problem)]]
SEXP meaningProblemOf(SEXP design) {
  const CheckedDesign d = checked(design);
  const std::optional<MeaningProblem> problem = meaningProblem(*d.design, d.n, d.p);
  if (!problem) return R_NilValue;
  const auto name = [](DesignValue value) -> std::string {
    switch (value) {
      case DesignValue::FI:
        return "fi";
      case DesignValue::PS:
        return "ps";
      case DesignValue::PRPNY:
        return "prpny";
      case DesignValue::FY:
        return "fy";
      case DesignValue::YoungCapture:
        return "young_capture";
      case DesignValue::N:
        return "n";
      case DesignValue::P:
        return "p";
    }
    return {};
  };
  return Rcpp::List::create(Rcpp::Named("value") = name(problem->value),
                            Rcpp::Named("given") = problem->given,
                            Rcpp::Named("N") = static_cast<double>(problem->N),
                            Rcpp::Named("P") = static_cast<double>(problem->P));
}

// [[Rcpp::export(.single)]]
Rcpp::NumericVector singlePrecision(Rcpp::NumericVector x) {
  Rcpp::NumericVector rounded(x.size());
  for (R_xlen_t k = 0; k < x.size(); ++k) rounded[k] = static_cast<double>(toSingle(x[k]));
  return rounded;
}

// Each value as belrovin-plan writes it in its tables: the shortest text
// that reads back to the same value (to the same single-precision value
// where `single`), NA where it is not finite.
// [[Rcpp::export(.csv_text)]]
Rcpp::CharacterVector csvTexts(Rcpp::NumericVector x, bool single) {
  Rcpp::CharacterVector text(x.size());
  for (R_xlen_t k = 0; k < x.size(); ++k) {
    text[k] = std::string(single ? csvText(toSingle(x[k])) : csvText(x[k]));
  }
  return text;
}

// The tidy table of every block, as the columns of a data frame; the
// element `stopped` names N and P of a block that fails the
// marked-versus-released check (the table then holds the blocks before it).
// N and P are the single-precision values; `estimate` and `period` are the
// table's texts (a period is "mean", "product" or the number).
// [[Rcpp::export(.cv_table)]]
Rcpp::List cvTable(SEXP design) {
  const CheckedDesign d = checked(design);
  std::vector<double> N, P, value, min_MJ;
  std::vector<std::string> estimate, period;
  const auto block = std::make_unique<Block>();
  const bool passed = forEachGridBlock(d, *block, [&](float n, float p, const Block& done) {
    const BlockTable table(*d.design, done);
    for (const TableRow& row : table.rows()) {
      N.push_back(naIfNotFinite(n));
      P.push_back(naIfNotFinite(p));
      estimate.emplace_back(estimateText(row));
      period.emplace_back(periodText(*d.design, row));
      value.push_back(naIfNotFinite(row.value));
      min_MJ.push_back(naIfNotFinite(table.minMarkedSeen()));
    }
  });
  if (!passed) return Rcpp::List::create(Rcpp::Named("stopped") = modelCheck(*block));
  return Rcpp::List::create(Rcpp::Named("N") = N, Rcpp::Named("P") = P,
                            Rcpp::Named("estimate") = estimate, Rcpp::Named("period") = period,
                            Rcpp::Named("value") = value, Rcpp::Named("min_MJ") = min_MJ);
}

// The power of every block of the design to detect each trend of
// `question` (as powerQuestion reads it), a row for each block and trend,
// as the columns of a data frame: N and P (single precision), `trend` (its
// key), `change`, `power` (NA where there is none) and `problem` (why
// there is none, NA where there is). The element `stopped` names N and P
// of a block that fails the marked-versus-released check.
// [[Rcpp::export(.power_table)]]
Rcpp::List powerTable(SEXP design, SEXP question) {
  const CheckedDesign d = checked(design);
  const PowerQuestion q = powerQuestion(question);
  std::vector<double> N, P, change, power;
  std::vector<std::string> trend, problem;
  const auto block = std::make_unique<Block>();
  const bool passed = forEachGridBlock(d, *block, [&](float n, float p, const Block& done) {
    for (const Trend t : kTrends) {
      if (!q.effects[indexOf(t)].asked) continue;
      const TrendPower found = blockPower(*d.design, done, t, q);
      N.push_back(naIfNotFinite(n));
      P.push_back(naIfNotFinite(p));
      trend.emplace_back(namesOf(t).key);
      change.push_back(q.effects[indexOf(t)].change);
      power.push_back(naIfNotFinite(found.power));
      problem.push_back(found.problem);
    }
  });
  if (!passed) return Rcpp::List::create(Rcpp::Named("stopped") = modelCheck(*block));
  Rcpp::CharacterVector why(problem.size());
  for (std::size_t k = 0; k < problem.size(); ++k) {
    if (problem[k].empty()) {
      why[k] = NA_STRING;
    } else {
      why[k] = problem[k];
    }
  }
  return Rcpp::List::create(Rcpp::Named("N") = N, Rcpp::Named("P") = P,
                            Rcpp::Named("trend") = trend, Rcpp::Named("change") = change,
                            Rcpp::Named("power") = power, Rcpp::Named("problem") = why);
}

// The expected cost of every block of the design at `rates` (as costRates
// reads them), with the counts it comes from, as the columns of a data
// frame: N and P (single precision), capture_periods, resighting_periods,
// marked_adults, marked_young, sightings, effort (of a capture period; NA
// without a pilot and at P = 1) and cost (NA where infinite). The element
// `stopped` names N and P of a block that fails the marked-versus-released
// check.
// [[Rcpp::export(.cost_table)]]
Rcpp::List costTable(SEXP design, SEXP rates) {
  const CheckedDesign d = checked(design);
  const CostRates r = costRates(rates);
  std::vector<double> N, P, marked_adults, marked_young, sightings, effort, cost;
  std::vector<int> capture_periods, resighting_periods;
  const auto block = std::make_unique<Block>();
  const bool passed = forEachGridBlock(d, *block, [&](float n, float p, const Block& done) {
    const CostCounts counts = costCounts(*d.design, done, r.pilot);
    N.push_back(naIfNotFinite(n));
    P.push_back(naIfNotFinite(p));
    capture_periods.push_back(counts.capture_periods);
    resighting_periods.push_back(counts.resighting_periods);
    marked_adults.push_back(naIfNotFinite(counts.marked_adults));
    marked_young.push_back(naIfNotFinite(counts.marked_young));
    sightings.push_back(naIfNotFinite(counts.sightings));
    effort.push_back(naIfNotFinite(counts.effort));
    cost.push_back(naIfNotFinite(expectedCost(r, counts)));
  });
  if (!passed) return Rcpp::List::create(Rcpp::Named("stopped") = modelCheck(*block));
  return Rcpp::List::create(
      Rcpp::Named("N") = N, Rcpp::Named("P") = P, Rcpp::Named("capture_periods") = capture_periods,
      Rcpp::Named("resighting_periods") = resighting_periods,
      Rcpp::Named("marked_adults") = marked_adults, Rcpp::Named("marked_young") = marked_young,
      Rcpp::Named("sightings") = sightings, Rcpp::Named("effort") = effort,
      Rcpp::Named("cost") = cost);
}

// The estimands' names: in the tables, in a target list and as titles, in
// the order of the tables.
// [[Rcpp::export(.estimands)]]
Rcpp::List estimands() {
  Rcpp::CharacterVector table, target, title;
  for (const Estimand e : kEstimands) {
    table.push_back(std::string(namesOf(e).table));
    target.push_back(std::string(namesOf(e).target));
    title.push_back(std::string(namesOf(e).title));
  }
  return Rcpp::List::create(Rcpp::Named("table") = table, Rcpp::Named("target") = target,
                            Rcpp::Named("title") = title);
}

// A design from the text that belrovin reads: the parameter line and any
// previously collected data, with the grids of the line.
// [[Rcpp::export(.read_text)]]
Rcpp::List readText(std::string text) {
  std::istringstream in(text);
  std::unique_ptr<const Design> design;
  try {
    design = readDesign(in);
  } catch (const Stop& stop) {
    Rcpp::stop(stop.message);
  }
  if (!design) Rcpp::stop("the text does not begin with a digit: belrovin reads no design from it");
  const ParameterSet& p = design->par;
  Rcpp::List par;
  for (const ParameterField& field : kParameterFields) {
    if (field.grid) continue;
    std::visit([&](auto member) { par.push_back(p.*member, lowerCase(field.name)); }, field.member);
  }
  const ParameterGrids grids = buildGrids(p);
  const CollectedData& c = design->collected;
  Rcpp::RObject collected;
  if (c.nper1 > 0) {
    collected = Rcpp::List::create(Rcpp::Named("adult") = periodMatrix(c.MA, c.nper1),
                                   Rcpp::Named("young") = periodMatrix(c.MY, c.nper1),
                                   Rcpp::Named("adult_releases") = periodVector(c.RA, c.nper1),
                                   Rcpp::Named("young_releases") = periodVector(c.RY, c.nper1));
  }
  return Rcpp::List::create(Rcpp::Named("par") = par, Rcpp::Named("n") = widened(grids.pages()),
                            Rcpp::Named("p") = widened(grids.blocks()),
                            Rcpp::Named("collected") = collected);
}

// What belrovin writes for the text: its exit status, standard output and
// standard error.
// [[Rcpp::export(.run_belrovin)]]
Rcpp::List runBelrovinOn(std::string text) {
  std::istringstream in(text);
  std::ostringstream out, err;
  const int status = runBelrovin(in, out, err);
  return Rcpp::List::create(Rcpp::Named("status") = status, Rcpp::Named("out") = out.str(),
                            Rcpp::Named("err") = err.str());
}

namespace {

// Seeds from R: up to 2^53, the whole numbers that R's numbers hold exactly,
// all of them seeds that belrovin-plan takes.
constexpr double kMostSeedInR = 0x1.0p53;
static_assert(kMostSeed >= std::uint64_t{1} << 53);

}  // namespace

// The ranges that R checks as the programs do: the sampling periods of a
// design, the replicates, threads and seed of a simulation, and the
// designs compared at a time.
// [[Rcpp::export(.limits)]]
Rcpp::List limits() {
  return Rcpp::List::create(Rcpp::Named("periods") = kMaxPeriods,
                            Rcpp::Named("reps") = static_cast<double>(kMostReplicates),
                            Rcpp::Named("threads") = kMostThreads,
                            Rcpp::Named("seed") = kMostSeedInR,
                            Rcpp::Named("designs") = static_cast<double>(kMostDesigns));
}

namespace {

// A whole number from `lowest` to `highest` (exact in a double).
double wholeNumber(SEXP x, double lowest, double highest, const std::string& what) {
  const double value = numbers(x, 1, what)[0];
  if (!(value == std::trunc(value) && value >= lowest && value <= highest)) {
    Rcpp::stop("`%s` must be a whole number from %.0f to %.0f", what, lowest, highest);
  }
  return value;
}

// The replicates, seed and threads of a simulation, checked as the
// programs check them, and its progress function (NULL or a function).
SimulateOptions checkedSimulation(SEXP reps, SEXP seed, SEXP threads, SEXP progress) {
  SimulateOptions options;
  options.replicates =
      static_cast<std::int64_t>(wholeNumber(reps, 1, static_cast<double>(kMostReplicates), "reps"));
  options.seed = static_cast<std::uint64_t>(wholeNumber(seed, 0, kMostSeedInR, "seed"));
  options.threads = static_cast<int>(wholeNumber(threads, 1, kMostThreads, "threads"));
  if (!Rf_isNull(progress) && !Rf_isFunction(progress)) {
    Rcpp::stop("`progress` must be NULL or a function");
  }
  return options;
}

struct ProgressCall {
  SEXP function;
  double done;
  bool failed = false, go_on = false;
};

void callProgress(void* data) {
  auto& call = *static_cast<ProgressCall*>(data);
  SEXP done = PROTECT(Rf_ScalarReal(call.done));
  SEXP expression = PROTECT(Rf_lang2(call.function, done));
  int error = 0;
  SEXP value = R_tryEvalSilent(expression, R_GlobalEnv, &error);
  call.failed = error != 0;
  call.go_on =
      !error && TYPEOF(value) == LGLSXP && Rf_xlength(value) == 1 && LOGICAL(value)[0] == TRUE;
  UNPROTECT(2);
}

// How R watches a simulation from the calling thread of its runs: an
// interrupt, or a progress function that fails or returns anything but
// TRUE, cancels it; the progress function is called at most every
// kProgressEvery with the replicates done in every run so far.
class Watch final : public Progress {
 public:
  enum class Stopped { No, Interrupt, ProgressFailed };

  // `function`: NULL or a function of the replicates done.
  explicit Watch(SEXP function) : function_(function) {}

  bool cancelled() const override { return cancel_.load(); }

  // Each R call runs in R_ToplevelExec, so no jump leaves it: this throws
  // nothing and returns to the run, which reads cancelled().
  void advanced(std::int64_t done, std::int64_t) noexcept override {
    if (stopped_ != Stopped::No) return;
    if (!R_ToplevelExec(pollInterrupt, nullptr)) {
      stopped_ = Stopped::Interrupt;
    } else if (!Rf_isNull(function_)) {
      const auto now = std::chrono::steady_clock::now();
      if (now - shown_ < kProgressEvery) return;
      shown_ = now;
      ProgressCall call{function_, before_ + static_cast<double>(done)};
      if (!R_ToplevelExec(callProgress, &call) || call.failed) {
        stopped_ = Stopped::ProgressFailed;
      } else if (!call.go_on) {
        stopped_ = Stopped::Interrupt;
      }
    }
    if (stopped_ != Stopped::No) cancel_.store(true);
  }

  // A run of `replicates` finished: the next counts on from it.
  void runDone(std::int64_t replicates) { before_ += static_cast<double>(replicates); }
  // R's interrupt, or the error of a failed progress function, where the
  // watch stopped the run.
  void throwIfStopped() const {
    if (stopped_ == Stopped::Interrupt) throw Rcpp::internal::InterruptedException();
    if (stopped_ == Stopped::ProgressFailed) {
      Rcpp::stop("the simulation stopped: its progress function failed");
    }
  }

 private:
  static constexpr auto kProgressEvery = std::chrono::milliseconds(250);

  const SEXP function_;
  std::atomic<bool> cancel_{false};
  Stopped stopped_ = Stopped::No;
  double before_ = 0;  // replicates of the runs finished
  std::chrono::steady_clock::time_point shown_{};
};

}  // namespace

namespace {

// The power check of the blocks (n[k], p[k]) of `design` for the trends of
// `question`, each block checked before: the columns of
// kPowerCheckRowColumns, kPowerCheckMeasures, verdict and why.
Rcpp::List powerCheck(const Design& design, const std::vector<float>& n,
                      const std::vector<float>& p, const PowerQuestion& question,
                      const SimulateOptions& options, Watch& watch) {
  std::vector<double> N_column, P_column;
  std::vector<std::string> effect, verdict, why;
  std::vector<double> measures[std::size(kPowerCheckMeasures)];
  std::vector<PowerCheckRow> rows;
  for (std::size_t k = 0; k < n.size(); ++k) {
    watch.advanced(0, options.replicates);
    if (watch.cancelled() || !checkPower(design, n[k], p[k], question, options.seed,
                                         options.replicates, options.threads, watch, rows)) {
      break;
    }
    watch.runDone(options.replicates);
    for (const PowerCheckRow& row : rows) {
      N_column.push_back(naIfNotFinite(n[k]));
      P_column.push_back(naIfNotFinite(p[k]));
      effect.emplace_back(namesOf(row.trend).table);
      for (std::size_t m = 0; m < std::size(kPowerCheckMeasures); ++m) {
        measures[m].push_back(naIfNotFinite(row.*kPowerCheckMeasures[m].value));
      }
      verdict.emplace_back(verdictName(row.verdict));
      why.push_back(powerVerdictReasons(row));
    }
  }
  watch.throwIfStopped();
  Rcpp::List columns =
      Rcpp::List::create(Rcpp::Named(std::string(kPowerCheckRowColumns[0])) = N_column,
                         Rcpp::Named(std::string(kPowerCheckRowColumns[1])) = P_column,
                         Rcpp::Named(std::string(kPowerCheckRowColumns[2])) = effect);
  for (std::size_t m = 0; m < std::size(kPowerCheckMeasures); ++m) {
    columns.push_back(measures[m], std::string(kPowerCheckMeasures[m].column));
  }
  columns.push_back(verdict, std::string(kVerdictColumn));
  columns.push_back(why, std::string(kWhyColumn));
  return columns;
}

}  // namespace

// The simulation check of each block (N[k], P[k]) of the design: `reps`
// replicates from `seed`, on `threads` threads, as the columns of a data
// frame: of the CVs or, where `question` (as powerQuestion reads it) asks
// about trends, of the power to detect them, as belrovin-plan --simulate
// writes them. `progress` is NULL or a function of the
// replicates done returning TRUE to go on. The element `stopped` names N
// and P of a block that fails the marked-versus-released check; nothing is
// simulated then.
// [[Rcpp::export(.simulate_cv)]]
Rcpp::List simulateCV(SEXP design, SEXP N, SEXP P, SEXP question, SEXP reps, SEXP seed,
                      SEXP threads, SEXP progress) {
  const CheckedDesign d = checked(design);
  const PowerQuestion q = powerQuestion(question);
  const bool none = TYPEOF(N) == REALSXP && Rf_xlength(N) == 0;
  const Rcpp::NumericVector Ns = none ? Rcpp::NumericVector() : numbers(N, -1, "N");
  const Rcpp::NumericVector Ps = numbers(P, Ns.size(), "P");
  const SimulateOptions options = checkedSimulation(reps, seed, threads, progress);
  const std::int64_t count = options.replicates;

  std::vector<float> n, p;
  for (R_xlen_t k = 0; k < Ns.size(); ++k) {
    n.push_back(toSingle(Ns[k]));
    p.push_back(toSingle(Ps[k]));
  }
  // Every block is checked before any is simulated.
  const auto block = std::make_unique<Block>();
  for (std::size_t k = 0; k < n.size(); ++k) {
    if (const std::string problem = studyProblem(*d.design, n[k], p[k]); !problem.empty()) {
      Rcpp::stop("%s (N = %s, P = %s)", problem, std::string(csvText(n[k])),
                 std::string(csvText(p[k])));
    }
    if (q.asked()) {
      if (const std::string problem = powerStudyProblem(*d.design, n[k], p[k], q);
          !problem.empty()) {
        Rcpp::stop("cannot simulate the trends: %s (N = %s, P = %s)", problem,
                   std::string(csvText(n[k])), std::string(csvText(p[k])));
      }
    }
    if (!runBlock(*d.design, static_cast<double>(n[k]), p[k], *block)) {
      return Rcpp::List::create(Rcpp::Named("stopped") = modelCheck(*block));
    }
  }

  Watch watch(progress);
  if (q.asked()) return powerCheck(*d.design, n, p, q, options, watch);
  std::vector<double> N_column, P_column;
  std::vector<std::string> estimate, period, verdict, why;
  std::vector<double> measures[std::size(kCheckMeasures)];
  const auto simulation = std::make_unique<BlockSimulation>();
  std::vector<CheckRow> rows;
  for (std::size_t k = 0; k < n.size(); ++k) {
    setUpSimulation(*d.design, n[k], p[k], *simulation);  // passed above
    watch.advanced(0, count);
    if (watch.cancelled() ||
        !checkBlock(*simulation, options.seed, count, options.threads, watch, rows)) {
      break;
    }
    watch.runDone(count);
    for (const CheckRow& row : rows) {
      N_column.push_back(naIfNotFinite(n[k]));
      P_column.push_back(naIfNotFinite(p[k]));
      estimate.emplace_back(namesOf(row.cell.estimand).table);
      period.emplace_back(periodText(*d.design, row.cell.estimand, row.cell.period));
      for (std::size_t m = 0; m < std::size(kCheckMeasures); ++m) {
        measures[m].push_back(naIfNotFinite(row.*kCheckMeasures[m].value));
      }
      verdict.emplace_back(verdictName(row.verdict));
      why.push_back(verdictReasons(row));
    }
  }
  watch.throwIfStopped();
  Rcpp::List columns =
      Rcpp::List::create(Rcpp::Named("N") = N_column, Rcpp::Named("P") = P_column,
                         Rcpp::Named("estimate") = estimate, Rcpp::Named("period") = period);
  for (std::size_t m = 0; m < std::size(kCheckMeasures); ++m) {
    columns.push_back(measures[m], std::string(kCheckMeasures[m].column));
  }
  columns.push_back(verdict, std::string(kVerdictColumn));
  columns.push_back(why, std::string(kWhyColumn));
  return columns;
}

// The most replicates that the search in simulation makes for one
// population size: `reps` for each of its steps, and as many again for the
// power of the trends of `question` (as powerQuestion reads it).
// [[Rcpp::export(.search_replicates)]]
double searchReplicatesOf(SEXP reps, SEXP question) {
  SimulateOptions options;
  options.replicates =
      static_cast<std::int64_t>(wholeNumber(reps, 1, static_cast<double>(kMostReplicates), "reps"));
  return static_cast<double>(searchReplicates(options, powerQuestion(question)));
}

// For each population size of the design, the first capture probability of
// the scan 0.001, ..., 1 at which every mean CV named in `limits` (by its
// key in a target list: N, PHI or YOUNG) is at or below its limit and, with
// `power` (NULL: none), each trend of `question` (as powerQuestion reads
// it) has that power, with the mean CVs and the powers of the trends there;
// where none is, P = 1 and those there (NA where that block fails the model
// check); with `cost` (NULL: none; rates as costRates reads them), the
// expected cost there. With `reps` (NULL: none), also the first at which
// the simulated CVs, and with `power` the simulated powers, meet them, as
// belrovin-plan --target --simulate finds it from `seed` on `threads`
// threads, watched as .simulate_cv is by `progress` (the replicates done
// count .search_replicates for each N), with the simulated powers of the
// trends asked about and the cost there. N, P and adults_caught are
// single-precision values; the costs and CVs keep an infinite value, which
// the comparison of designs ranks (the tables write NA); the scan polls
// for interrupts.
// [[Rcpp::export(.target_scan)]]
Rcpp::List targetScan(SEXP design, Rcpp::NumericVector limits, SEXP power, SEXP question, SEXP cost,
                      SEXP reps, SEXP seed, SEXP threads, SEXP progress) {
  const CheckedDesign d = checked(design);
  const SEXP keys = Rf_getAttrib(limits, R_NamesSymbol);
  Targets targets;
  for (R_xlen_t k = 0; k < limits.size(); ++k) {
    const std::string_view key = Rf_isNull(keys) ? "" : CHAR(STRING_ELT(keys, k));
    const auto e = std::find_if(kEstimands.begin(), kEstimands.end(),
                                [&](Estimand x) { return namesOf(x).target == key; });
    if (e == kEstimands.end()) Rcpp::stop("each limit must be named N, PHI or YOUNG");
    targets.named[indexOf(*e)] = true;
    targets.limit[indexOf(*e)] = limits[k];
  }
  if (!Rf_isNull(power)) targets.power = numbers(power, 1, "power")[0];
  const PowerQuestion asked = powerQuestion(question);
  const std::optional<CostRates> rates =
      Rf_isNull(cost) ? std::nullopt : std::optional(costRates(cost));
  const bool simulated = !Rf_isNull(reps);
  SimulateOptions options;
  if (simulated) {
    options = checkedSimulation(reps, seed, threads, progress);
    if (d.design->nper1() > 0) Rcpp::stop("previously collected data cannot be simulated");
    for (const float n : d.n) {
      const std::string problem =
          simulationProblem(*d.design, n, scanProbability(kScanSteps), asked);
      if (!problem.empty()) Rcpp::stop(problem);
    }
  }

  std::vector<double> N, P, caught, costs, simulated_P, simulated_caught, simulated_costs;
  std::vector<int> reached, simulated_reached;
  PerEstimand<std::vector<double>> cv, simulated_cv, simulated_se;
  PerTrend<std::vector<double>> powers, simulated_power, simulated_power_se;
  std::vector<std::string> met, verdict, why;
  const auto block = std::make_unique<Block>();
  InterruptPoll poll;
  Watch watch(progress);
  const std::int64_t per_N = searchReplicates(options, asked);
  for (const float n : d.n) {
    const std::optional<TargetResult> scanned =
        scanForTargets(*d.design, n, targets, asked, *block, poll);
    if (!scanned) throw Rcpp::internal::InterruptedException();
    const TargetResult& result = *scanned;
    N.push_back(naIfNotFinite(n));
    P.push_back(naIfNotFinite(result.P));
    caught.push_back(naIfNotFinite(adultsCaught(n, result.P)));
    reached.push_back(result.reached ? TRUE : FALSE);
    for (const Estimand e : kEstimands) {
      cv[indexOf(e)].push_back(naIfNaN(result.cv[indexOf(e)]));
    }
    for (const Trend t : kTrends) {
      powers[indexOf(t)].push_back(naIfNotFinite(result.power[indexOf(t)]));
    }
    std::optional<SimulatedTarget> answer;
    if (simulated) {
      answer = searchSimulatedTarget(*d.design, n, targets, asked, result, options, watch);
      if (!answer) break;
      watch.runDone(per_N);
    }
    if (rates) {
      const AnswerCosts at =
          answerCosts(*d.design, n, result, answer ? &*answer : nullptr, *rates, *block);
      costs.push_back(naIfNaN(at.analytic));
      simulated_costs.push_back(naIfNaN(at.simulated));
    }
    if (!answer) continue;
    simulated_P.push_back(naIfNotFinite(answer->P));
    simulated_caught.push_back(naIfNotFinite(adultsCaught(n, answer->P)));
    simulated_reached.push_back(answer->reached ? TRUE : FALSE);
    for (const Estimand e : kEstimands) {
      const CheckRow* row = wholeStudyRow(answer->rows, e);
      simulated_cv[indexOf(e)].push_back(row ? naIfNaN(row->simulated_cv) : NA_REAL);
      simulated_se[indexOf(e)].push_back(row ? naIfNotFinite(row->simulated_cv_se) : NA_REAL);
    }
    for (const Trend t : kTrends) {
      const auto& rows = answer->power_rows;
      const auto row = std::find_if(rows.begin(), rows.end(),
                                    [&](const PowerCheckRow& r) { return r.trend == t; });
      const bool found = row != rows.end();
      simulated_power[indexOf(t)].push_back(found ? naIfNotFinite(row->simulated_power) : NA_REAL);
      simulated_power_se[indexOf(t)].push_back(found ? naIfNotFinite(row->simulated_power_se)
                                                     : NA_REAL);
    }
    met.emplace_back(targetMetName(simulatedTargetMet(*answer, targets)));
    verdict.emplace_back(verdictName(simulatedVerdict(*answer)));
    why.push_back(simulatedWhy(*answer, targets));
  }
  watch.throwIfStopped();
  Rcpp::List columns = Rcpp::List::create(
      Rcpp::Named("N") = N, Rcpp::Named("P") = P, Rcpp::Named("adults_caught") = caught,
      Rcpp::Named("reached") = Rcpp::LogicalVector(reached.begin(), reached.end()));
  for (const Estimand e : kEstimands) {
    if (targets.named[indexOf(e)]) columns.push_back(cv[indexOf(e)], std::string(namesOf(e).table));
  }
  for (const Trend t : kTrends) {
    if (asked.effects[indexOf(t)].asked) {
      columns.push_back(powers[indexOf(t)], std::string(namesOf(t).table));
    }
  }
  if (rates) columns.push_back(costs, "cost");
  if (!simulated) return columns;
  columns.push_back(simulated_P, "simulated_P");
  columns.push_back(simulated_caught, "simulated_adults_caught");
  columns.push_back(Rcpp::LogicalVector(simulated_reached.begin(), simulated_reached.end()),
                    "simulated_reached");
  for (const Estimand e : kEstimands) {
    if (!targets.named[indexOf(e)]) continue;
    const std::string name = "simulated_" + std::string(namesOf(e).table);
    columns.push_back(simulated_cv[indexOf(e)], name);
    columns.push_back(simulated_se[indexOf(e)], name + "_se");
  }
  for (const Trend t : kTrends) {
    if (!asked.effects[indexOf(t)].asked) continue;
    const std::string name = "simulated_" + std::string(namesOf(t).table);
    columns.push_back(simulated_power[indexOf(t)], name);
    columns.push_back(simulated_power_se[indexOf(t)], name + "_se");
  }
  if (rates) columns.push_back(simulated_costs, "simulated_cost");
  columns.push_back(met, std::string(kTargetMetColumn));
  columns.push_back(verdict, std::string(kVerdictColumn));
  columns.push_back(why, std::string(kWhyColumn));
  return columns;
}
