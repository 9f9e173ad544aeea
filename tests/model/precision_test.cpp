/*
 * Checks the Precision that runBlock computes: coefficients of variation of adult survival
 * (CVPHI), young survival (cvfy) and population size (CVN), with their means. Values are compared
 * with printed figures to within half a unit of the last printed digit. Several tests first fill
 * fields with kEarlier to show that a design leaves them unwritten. A last test shows the kept
 * covariances add up to the whole study's variances.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "block_fixture.h"

namespace {

void runInto(const TestDesign& d, float P, Block& block) {
  // Builds the design from the test design and widens its N to double.
  EXPECT_TRUE(runBlock(*designOf(d), static_cast<double>(d.N), P, block));
}

std::unique_ptr<Block> blockOf(const TestDesign& d, float P) {
  auto block = std::make_unique<Block>();
  runInto(d, P, *block);
  return block;
}

// `actual` shown with the decimals of `printed` (half a unit of its last digit).
void expectPrinted(double actual, double printed, double half_unit) {
  // Passes when actual would print as printed at that many decimals.
  EXPECT_LT(std::fabs(actual - printed), half_unit) << actual << " printed as " << printed;
}

// Chosen to differ from anything runBlock could write, so an unchanged field can be spotted.
constexpr double kEarlier = 0.25;  // a value that an earlier block left

PeriodVector earlierVector() {
  PeriodVector v;
  v.fill(kEarlier);
  return v;
}

}  // namespace

TEST(Precision, TwoAgeCaptureResighting) {
  const auto block = blockOf(kExample, 0.5f);
  const Precision& prec = block->precision;
  // Printed to six decimals, hence half units of 5e-7; CVN starts at period 2, so it is read at j
  // + 1.
  const double CVPHI[] = {0.036700, 0.036357, 0.036338, 0.036497,
                          0.036972, 0.038212, 0.041531, 0.051856};
  const double cvfy[] = {0.077127, 0.076982, 0.077015, 0.077196,
                         0.077686, 0.078953, 0.082317, 0.092445};
  const double CVN[] = {0.045061, 0.039223, 0.038341, 0.038460,
                        0.038958, 0.039981, 0.042484, 0.050769};
  for (int j = 1; j <= 8; ++j) {
    SCOPED_TRACE(j);
    expectPrinted(prec.CVPHI[j], CVPHI[j - 1], 5e-7);
    expectPrinted(prec.cvfy[j], cvfy[j - 1], 5e-7);
    expectPrinted(prec.CVN[j + 1], CVN[j - 1], 5e-7);
  }
  expectPrinted(prec.CVPHIM, 0.0085297, 5e-8);
  expectPrinted(prec.CVFYM, 0.0283274, 5e-8);
  expectPrinted(prec.CVNM, 0.0180958, 5e-8);
  // Eight young intervals, one for each period from 1 to 8 in the example.
  EXPECT_EQ(prec.NFY, 8);
}

TEST(Precision, GeometricMeanChangesOnlyTheMeanSurvival) {
  TestDesign d = kExample;
  // MEAN = 1 selects the geometric mean of survival, which changes only CVPHIM, to 8 times the
  // arithmetic value.
  d.MEAN = 1;
  const auto geometric_block = blockOf(d, 0.5f);
  const auto arithmetic_block = blockOf(kExample, 0.5f);
  const Precision& geometric = geometric_block->precision;
  const Precision& arithmetic = arithmetic_block->precision;
  EXPECT_EQ(geometric.CVPHI, arithmetic.CVPHI);
  EXPECT_EQ(geometric.cvfy, arithmetic.cvfy);
  EXPECT_EQ(geometric.CVN, arithmetic.CVN);
  EXPECT_EQ(geometric.CVNM, arithmetic.CVNM);
  EXPECT_EQ(geometric.CVFYM, arithmetic.CVFYM);
  expectPrinted(geometric.CVPHIM, 0.0682378, 5e-8);
  EXPECT_NEAR(geometric.CVPHIM, 8 * arithmetic.CVPHIM, 1e-12 * geometric.CVPHIM);
}

TEST(Precision, NegativeReleasesGiveNaNsAndANonPositiveVariance) {
  const auto block = blockOf(kNegativeReleases, 0.9f);
  const Precision& prec = block->precision;
  expectPrinted(prec.CVN[2], 1.4912, 5e-5);
  // The variance of NHAT(3) is negative and stands in sen(3). The grid value
  // 0.9f gives -215.13877; P = 0.9 exactly would give -215.13859.
  EXPECT_LT(prec.sen[3], 0);
  // The negative variance is kept in sen(3) rather than square-rooted, and CVN divides it by
  // NHAT(3) as it is.
  EXPECT_EQ(prec.CVN[3], prec.sen[3] / block->estimates.NHAT[3]);
  expectPrinted(prec.CVN[3], -215.1388, 5e-5);
  expectPrinted(prec.cvfy[1], 1.4947, 5e-5);
  // A negative release leaves no young survival error for period 2.
  EXPECT_TRUE(std::isnan(prec.sefy[2]));
  EXPECT_TRUE(std::isnan(prec.cvfy[2]));
  expectPrinted(prec.CVPHI[1], 1.5052, 5e-5);
  expectPrinted(prec.CVPHI[2], 1.1139, 5e-5);
  EXPECT_LT(prec.SVPHI, 0);
  EXPECT_TRUE(std::isnan(prec.CVPHIM));
  expectPrinted(prec.CVNM, 0.1369, 5e-5);
  expectPrinted(prec.CVFYM, 0.1542, 5e-5);
}

TEST(Precision, ThreePeriodsMeanIsTheOnlyInterval) {
  // With one interval, each mean CV equals its single entry, for both kinds of mean.
  for (std::int32_t MEAN : {0, 1}) {
    TestDesign d = kExample;
    d.NPER = 3;
    d.MEAN = MEAN;
    const auto block = blockOf(d, 0.5f);
    const Precision& prec = block->precision;
    SCOPED_TRACE(MEAN);
    EXPECT_GT(prec.sen[2], 0);
    EXPECT_NEAR(prec.CVPHIM, prec.CVPHI[1], 1e-12 * prec.CVPHI[1]);
    EXPECT_NEAR(prec.CVNM, prec.CVN[2], 1e-12 * prec.CVN[2]);
    EXPECT_NEAR(prec.CVFYM, prec.cvfy[1], 1e-12 * prec.cvfy[1]);
  }
}

TEST(Precision, TwoPeriodsHaveNoInterval) {
  TestDesign d = kExample;
  d.NPER = 2;
  const auto arithmetic = std::make_unique<Block>();
  // A planted value shows that two periods write no young CV.
  arithmetic->precision.cvfy[1] = kEarlier;
  runInto(d, 0.5f, *arithmetic);
  d.MEAN = 1;
  const auto geometric = std::make_unique<Block>();
  geometric->precision.cvfy[1] = kEarlier;
  runInto(d, 0.5f, *geometric);
  for (const Precision* prec : {&arithmetic->precision, &geometric->precision}) {
    EXPECT_TRUE(std::isnan(prec->NBAR));
    EXPECT_TRUE(std::isnan(prec->SENM));
    EXPECT_TRUE(std::isnan(prec->CVNM));
    EXPECT_TRUE(std::isnan(prec->CVFYM));  // no young interval: 0 / 0
    EXPECT_EQ(prec->cvfy[1], kEarlier);
  }
  EXPECT_TRUE(std::isnan(arithmetic->precision.CVPHIM));
  // With no interval, the geometric mean survival is the empty product 1 and its CV 0, while the
  // arithmetic mean is NaN.
  EXPECT_EQ(geometric->precision.PHIBAR, 1);
  EXPECT_EQ(geometric->precision.CVPHIM, 0);
}

TEST(Precision, UncatchableYoungLeaveTheAdultValuesOfTheOneAgeModel) {
  TestDesign d = kExample;
  // PRPPC 0 releases no young in capture periods; PRPNY 0 is the one-age model. Both must give the
  // same adult precision.
  d.PRPPC = 0;
  const auto no_young_caught = std::make_unique<Block>();
  no_young_caught->precision.sefy = no_young_caught->precision.cvfy = earlierVector();
  runInto(d, 0.5f, *no_young_caught);
  d = kExample;
  d.PRPNY = 0;
  const auto one_age = std::make_unique<Block>();
  one_age->precision.FYBAR = one_age->precision.SEFYM = one_age->precision.CVFYM = kEarlier;
  runInto(d, 0.5f, *one_age);
  const Precision& none = no_young_caught->precision;
  const Precision& adults = one_age->precision;

  EXPECT_EQ(none.NFY, 0);
  EXPECT_TRUE(std::isnan(none.CVFYM));
  // No young mean in the one-age model.
  EXPECT_TRUE(std::isnan(adults.FYBAR));
  EXPECT_TRUE(std::isnan(adults.SEFYM));
  EXPECT_TRUE(std::isnan(adults.CVFYM));
  EXPECT_EQ(none.cvfy, earlierVector());
  EXPECT_EQ(none.sefy, earlierVector());
  EXPECT_EQ(none.CVPHI, adults.CVPHI);
  EXPECT_EQ(none.CVN, adults.CVN);
  EXPECT_EQ(none.CVPHIM, adults.CVPHIM);
  EXPECT_EQ(none.CVNM, adults.CVNM);
}

TEST(Precision, YoungPrecisionOnlyWhereYoungWereReleased) {
  TestDesign d = kExample;
  d.NBET = 3;
  const auto block = std::make_unique<Block>();
  block->precision.sefy = block->precision.cvfy = earlierVector();
  runInto(d, 0.5f, *block);
  const Precision& prec = block->precision;
  for (int j = 1; j <= 8; ++j) {
    SCOPED_TRACE(j);
    // With NBET 3, young are released only in periods 1, 4 and 7, so only those get young CVs.
    if (j == 1 || j == 4 || j == 7) {
      EXPECT_GT(prec.cvfy[j], 0);
      EXPECT_LT(prec.cvfy[j], 1);
      EXPECT_EQ(prec.cvfy[j], prec.sefy[j] / block->estimates.phiy[j]);
    } else {
      EXPECT_EQ(prec.sefy[j], kEarlier);
      EXPECT_EQ(prec.cvfy[j], kEarlier);
    }
  }
  EXPECT_EQ(prec.NFY, 3);
  EXPECT_EQ(prec.sefy[9], kEarlier);
}

// The covariances kept for tests of trends add up, in the order the sums
// take them, to the sums of the whole study's variances; the population
// sizes' matrix is symmetric, and each variance is that of its CV.
TEST(Precision, CovariancesAddUpToTheStudysVariances) {
  // Designs of 10, 6 and 12 periods; fields a brace list leaves out take their defaults.
  const TestDesign designs[] = {kExample, {6, 0, 0.7, 0.5, 0, 0, 1, 200}, {12, 2, 0.8, 0.4}};
  for (const TestDesign& d : designs) {
    SCOPED_TRACE(d.NPER);
    const auto design = designOf(d);
    const auto block = blockOf(d, 0.4f);
    const Precision& prec = block->precision;
    const Estimates& est = block->estimates;
    double svphi = 0;
    // Summed in the same order as the code's own sum, since EXPECT_EQ needs bitwise equality.
    for (std::int32_t J = 1; J <= design->NPM2; ++J) {
      svphi = svphi + prec.phi_var_rel[J];
      if (J < design->NPM2) svphi = prec.phi_cov_rel[J] + prec.phi_cov_rel[J] + svphi;
      // The relative variance times PHI squared, square-rooted, gives the standard error of PHI.
      EXPECT_DOUBLE_EQ(std::sqrt(est.PHI[J] * prec.phi_var_rel[J] * est.PHI[J]), prec.sephi[J]);
    }
    EXPECT_EQ(svphi, prec.SVPHI);
    double svn = 0;
    for (std::int32_t I = 2; I <= design->NPM1; ++I) svn = svn + prec.n_cov[I][I];
    // Each off-diagonal covariance counts twice, for (J, K) and (K, J).
    for (std::int32_t J = 2; J <= design->NPM2; ++J) {
      for (std::int32_t K = J + 1; K <= design->NPM1; ++K) {
        svn = prec.n_cov[J][K] + prec.n_cov[J][K] + svn;
      }
    }
    EXPECT_EQ(svn, prec.SVN);
    for (std::int32_t I = 2; I <= design->NPM1; ++I) {
      // The diagonal of the population covariance matrix holds each size's variance.
      EXPECT_DOUBLE_EQ(std::sqrt(prec.n_cov[I][I]), prec.sen[I]);
    }
  }
}
