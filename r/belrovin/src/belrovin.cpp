// The package's bridge to the C++ core of belrovin and belrovin-plan: the
// same block computation, reader and report, with R values in and out.
#include <Rcpp.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/block.h"
#include "model/grids.h"
#include "model/run_values.h"
#include "plan/csv.h"
#include "plan/estimate.h"
#include "plan/targets.h"
#include "plan/tidy_table.h"
#include "run/driver.h"
#include "run/read_design.h"
#include "run/stop.h"

namespace {

double naIfNotFinite(double x) { return std::isfinite(x) ? x : NA_REAL; }

std::vector<float> toSingles(const Rcpp::NumericVector& x) {
  std::vector<float> rounded;
  for (const double value : x) rounded.push_back(toSingle(value));
  return rounded;
}

// The working set of a design made in R: its parameters, run values and
// previously collected data, as belrovin would hold them after reading.
std::unique_ptr<WorkingSet> workingSet(const Rcpp::List& design) {
  auto ws = std::make_unique<WorkingSet>();
  const Rcpp::List par = design["par"];
  ParameterSet& p = ws->par;
  p.NPER = Rcpp::as<std::int32_t>(par["nper"]);
  p.NBET = Rcpp::as<std::int32_t>(par["nbet"]);
  p.FI = Rcpp::as<double>(par["fi"]);
  p.PS = Rcpp::as<double>(par["ps"]);
  p.PRPNY = Rcpp::as<double>(par["prpny"]);
  p.FY = Rcpp::as<double>(par["fy"]);
  p.PRPPC = Rcpp::as<double>(par["prppc"]);
  p.MEAN = Rcpp::as<std::int32_t>(par["mean"]);
  p.PRT = Rcpp::as<std::int32_t>(par["prt"]);
  if (!Rf_isNull(design["collected"])) {
    const Rcpp::List collected = design["collected"];
    const Rcpp::NumericMatrix adult = collected["adult"];
    const Rcpp::NumericMatrix young = collected["young"];
    const Rcpp::NumericVector adult_releases = collected["adult_releases"];
    const Rcpp::NumericVector young_releases = collected["young_releases"];
    const auto nper1 = static_cast<std::int32_t>(adult_releases.size());
    ws->nper1 = nper1;
    for (std::int32_t i = 1; i <= nper1; ++i) {
      ws->RA[i] = adult_releases[i - 1];
      ws->RY[i] = young_releases[i - 1];
      for (std::int32_t j = i + 1; j <= nper1; ++j) {
        ws->MA[i][j] = adult(i - 1, j - 1);
        ws->MY[i][j] = young(i - 1, j - 1);
      }
    }
  }
  deriveRunValues(*ws);
  return ws;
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
Rcpp::List modelCheck(const WorkingSet& ws) {
  return Rcpp::List::create(Rcpp::Named("N") = ws.N, Rcpp::Named("P") = ws.P);
}

}  // namespace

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
  CsvRoom room;
  for (R_xlen_t k = 0; k < x.size(); ++k) {
    text[k] = std::string(single ? csvText(room, toSingle(x[k])) : csvText(room, x[k]));
  }
  return text;
}

// The tidy table of every block, as the columns of a data frame; the
// element `stopped` names N and P of a block that fails the
// marked-versus-released check (the table then holds the blocks before it).
// [[Rcpp::export(.cv_table)]]
Rcpp::List cvTable(Rcpp::List design) {
  const auto ws = workingSet(design);
  const std::vector<float> pages = toSingles(design["n"]);
  const std::vector<float> blocks = toSingles(design["p"]);
  std::vector<double> N, P, value, min_MJ;
  std::vector<std::string> estimate;
  std::vector<int> period;
  float page_N = 0;
  const bool passed = forEachBlock(
      *ws, pages, blocks,
      [&](float n) {
        page_N = n;
        return true;
      },
      [&](float p) {
        const BlockTable table(*ws);
        for (const TableRow& row : table.rows()) {
          N.push_back(naIfNotFinite(page_N));
          P.push_back(naIfNotFinite(p));
          estimate.emplace_back(row.estimate);
          period.push_back(row.period == 0 ? NA_INTEGER : row.period);
          value.push_back(naIfNotFinite(row.value));
          min_MJ.push_back(naIfNotFinite(table.minMarkedSeen()));
        }
      });
  return Rcpp::List::create(Rcpp::Named("N") = N, Rcpp::Named("P") = P,
                            Rcpp::Named("estimate") = estimate, Rcpp::Named("period") = period,
                            Rcpp::Named("value") = value, Rcpp::Named("min_MJ") = min_MJ,
                            Rcpp::Named("stopped") = passed ? Rcpp::List() : modelCheck(*ws));
}

// For each population size of the design, the first capture probability of
// the scan 0.001, ..., 1 at which every named mean CV is at or below its
// limit (NA where unnamed), with the mean CVs there.
// [[Rcpp::export(.target_scan)]]
Rcpp::List targetScan(Rcpp::List design, Rcpp::NumericVector limits) {
  const auto ws = workingSet(design);
  Targets targets;
  for (const Estimate e : kEstimates) {
    targets.named[index(e)] = !Rcpp::NumericVector::is_na(limits[index(e)]);
    targets.limit[index(e)] = limits[index(e)];
  }
  std::vector<double> N, P;
  PerEstimate<std::vector<double>> cv;
  forEachPage(*ws, toSingles(design["n"]), [&](float n) {
    const TargetResult result = scanForTargets(*ws, targets);
    N.push_back(naIfNotFinite(n));
    P.push_back(result.reached ? static_cast<double>(result.P) : NA_REAL);
    for (const Estimate e : kEstimates) {
      cv[index(e)].push_back(result.reached ? naIfNotFinite(result.cv[index(e)]) : NA_REAL);
    }
    return true;
  });
  Rcpp::List columns = Rcpp::List::create(Rcpp::Named("N") = N, Rcpp::Named("P") = P);
  for (const Estimate e : kEstimates) {
    if (targets.named[index(e)]) columns.push_back(cv[index(e)], std::string(names(e).table));
  }
  return columns;
}

// A design from the text that belrovin reads: the parameter line and any
// previously collected data, with the grids of the line.
// [[Rcpp::export(.read_text)]]
Rcpp::List readText(std::string text) {
  std::istringstream in(text);
  const auto owned = std::make_unique<WorkingSet>();
  WorkingSet& ws = *owned;
  try {
    if (!readDesign(in, ws)) {
      Rcpp::stop("the text does not begin with a digit: belrovin reads no design from it");
    }
  } catch (const Stop& stop) {
    Rcpp::stop(stop.message);
  }
  const ParameterSet& p = ws.par;
  const ParameterGrids grids = buildGrids(p);
  const Rcpp::List par = Rcpp::List::create(
      Rcpp::Named("nper") = p.NPER, Rcpp::Named("nbet") = ws.ALLCAP > 0 ? 0 : p.NBET,
      Rcpp::Named("fi") = p.FI, Rcpp::Named("ps") = p.PS, Rcpp::Named("prpny") = p.PRPNY,
      Rcpp::Named("fy") = p.FY, Rcpp::Named("prppc") = p.PRPPC,
      Rcpp::Named("mean") = ws.IGEO ? 1 : 0, Rcpp::Named("prt") = p.PRT);
  Rcpp::RObject collected;
  if (ws.nper1 > 0) {
    collected = Rcpp::List::create(Rcpp::Named("adult") = periodMatrix(ws.MA, ws.nper1),
                                   Rcpp::Named("young") = periodMatrix(ws.MY, ws.nper1),
                                   Rcpp::Named("adult_releases") = periodVector(ws.RA, ws.nper1),
                                   Rcpp::Named("young_releases") = periodVector(ws.RY, ws.nper1));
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
