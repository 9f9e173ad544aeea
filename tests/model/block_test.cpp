/*
 * Checks that a Block reused for another run gives the same bits as a fresh one, that forEachBlock
 * walks each page and then each grid value of P until the page callback declines or a block fails
 * the model check, and that SavedYoungSurvival keeps young survival per interval. Each test makes
 * its Design through designOf from the fixture and runs blocks into Blocks on the heap.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "block_fixture.h"

namespace {

// Equal to the last bit, NaNs included.
template <class T>
bool bitIdentical(const T& a, const T& b) {
  // memcmp compares the object's bytes, so two NaNs with the same bits count as equal where ==
  // would say they differ; the assert limits this to types that memcmp may read.
  static_assert(std::is_trivially_copyable_v<T>);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

TEST(Block, BlockRunAfterAnotherEqualsABlockRunFirst) {
  // forEachBlock runs every block of a design in one Block; nothing of the
  // blocks before may reach a block's data, estimates or precision.
  TestDesign geometric = kExample;
  // Each copy of kExample changes one thing: the mean, the spacing of capture periods, or all
  // capture.
  geometric.MEAN = 1;
  TestDesign sparse_capture = kExample;
  sparse_capture.NBET = 3;
  TestDesign all_capture = kExample;
  all_capture.NBET = 0;
  all_capture.MEAN = 1;
  // Case holds a reference, so the collected data live here, outside the loop, for as long as the
  // cases use them.
  const auto none = std::make_unique<CollectedData>();
  const auto three = std::make_unique<CollectedData>(threeCollectedPeriods());
  struct Case {
    const char* name;
    TestDesign design;
    const CollectedData& collected;
    float P;
  };
  const Case cases[] = {
      {"two-age resighting", kExample, *none, 0.5f},
      {"geometric mean", geometric, *none, 0.5f},
      {"capture every third period", sparse_capture, *none, 0.5f},
      {"all capture", all_capture, *none, 0.2f},
      {"negative releases", kNegativeReleases, *none, 0.9f},
      {"collected data", kExample, *three, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto design = designOf(c.design, c.collected);
    const auto N = static_cast<double>(c.design.N);
    const auto first = std::make_unique<Block>();
    ASSERT_TRUE(runBlock(*design, N, c.P, *first));
    const auto later = std::make_unique<Block>();
    // A run at 2N and P = 0.3 fills the later Block with other numbers first, so any value that
    // runBlock does not overwrite on the rerun shows up in the byte comparisons below.
    ASSERT_TRUE(runBlock(*design, 2 * N, 0.3f, *later));
    ASSERT_TRUE(runBlock(*design, N, c.P, *later));

    EXPECT_EQ(later->N, first->N);
    EXPECT_EQ(later->P, first->P);
    EXPECT_TRUE(bitIdentical(later->data, first->data));
    EXPECT_TRUE(bitIdentical(later->estimates, first->estimates));
    EXPECT_TRUE(bitIdentical(later->precision, first->precision));
    // The line's PS stays in the design (all capture puts P in PSAMP).
    EXPECT_EQ(design->par.PS, c.design.PS);
  }
}

// The page callback declines N = 300: that page is begun but runs no block, and forEachBlock still
// returns true, because declining a page is not a failure.
TEST(Block, ForEachBlockRunsThePagesInOrderUntilOneIsDeclined) {
  const auto design = designOf(kExample);
  const float pages[] = {100, 200, 300};
  const float blocks[] = {0.3f, 0.5f};
  const auto block = std::make_unique<Block>();
  std::vector<std::pair<float, float>> seen;
  const bool passed = forEachBlock(
      *design, pages, blocks, *block,
      [&](float N) {
        // A page start is logged with P = 0, so the log reads page, its blocks in grid order, then
        // the next page.
        seen.push_back({N, 0});
        return N < 300;
      },
      [&](float N, float P, const Block& done) {
        // Every finished block arrives in the one Block passed in, which each run reuses.
        EXPECT_EQ(&done, block.get());
        EXPECT_EQ(done.N, static_cast<double>(N));
        EXPECT_EQ(done.P, P);
        seen.push_back({N, P});
      });
  EXPECT_TRUE(passed);
  const std::vector<std::pair<float, float>> expected = {
      {100, 0}, {100, 0.3f}, {100, 0.5f}, {200, 0}, {200, 0.3f}, {200, 0.5f}, {300, 0}};
  EXPECT_EQ(seen, expected);
}

TEST(Block, ForEachBlockEndsAtTheFirstBlockThatFailsTheModelCheck) {
  // All capture: P = 0.3 and 0.4 pass the marked-versus-released check, 0.9 does not.
  const auto design = designOf(TestDesign{6, 0, 0.8, 0.5, 1, 0.5, 1, 100});
  const float pages[] = {100, 200};
  const float blocks[] = {0.3f, 0.4f, 0.9f, 0.5f};
  const auto block = std::make_unique<Block>();
  int pages_begun = 0;
  std::vector<float> done_P;
  const bool passed = forEachBlock(
      *design, pages, blocks, *block,
      [&](float) {
        ++pages_begun;
        return true;
      },
      [&](float, float P, const Block&) { done_P.push_back(P); });
  EXPECT_FALSE(passed);
  // The failure at P = 0.9 on page 100 ends everything: page 200 is never begun and P = 0.5 never
  // runs.
  EXPECT_EQ(pages_begun, 1);
  EXPECT_EQ(done_P, (std::vector<float>{0.3f, 0.4f}));
  // The Block is left holding the run that failed, not the last one that passed.
  EXPECT_EQ(block->N, 100);  // the failing block's
  EXPECT_EQ(block->P, 0.9f);
}

// With NBET 3 only periods 1, 4 and 7 release young, so only their entries are copied by keep; all
// others stay kNotComputed.
TEST(SavedYoungSurvival, KeepsEachIntervalFromTheLatestBlockThatReleasedYoungInIt) {
  TestDesign d = kExample;
  d.NBET = 3;  // young released in periods 1, 4 and 7
  const auto design = designOf(d);
  const auto young = std::make_unique<SavedYoungSurvival>();
  constexpr double kNotComputed = SavedYoungSurvival::kNotComputed;
  for (const PeriodVector* v : {&young->phiy, &young->sefy, &young->cvfy}) {
    for (double x : *v) EXPECT_EQ(x, kNotComputed);
  }

  const auto first = std::make_unique<Block>();
  ASSERT_TRUE(runBlock(*design, 1000, 0.5f, *first));
  young->keep(*design, *first);
  const auto expectKept = [&](const Block& from) {
    for (int j = 1; j <= 8; ++j) {
      SCOPED_TRACE(j);
      if (j == 1 || j == 4 || j == 7) {
        EXPECT_EQ(young->phiy[j], from.estimates.phiy[j]);
        EXPECT_EQ(young->sefy[j], from.precision.sefy[j]);
        EXPECT_EQ(young->cvfy[j], from.precision.cvfy[j]);
      } else {
        EXPECT_EQ(young->phiy[j], kNotComputed);
        EXPECT_EQ(young->sefy[j], kNotComputed);
        EXPECT_EQ(young->cvfy[j], kNotComputed);
      }
    }
  };
  expectKept(*first);

  // P = 0 releases no young: the earlier block's values stay.
  const auto none = std::make_unique<Block>();
  ASSERT_TRUE(runBlock(*design, 1000, 0, *none));
  young->keep(*design, *none);
  expectKept(*first);

  const auto later = std::make_unique<Block>();
  ASSERT_TRUE(runBlock(*design, 1000, 0.3f, *later));
  // Without this difference the check against *later could pass on values kept from *first.
  ASSERT_NE(later->precision.cvfy[1], first->precision.cvfy[1]);
  young->keep(*design, *later);
  expectKept(*later);

  // reset puts every entry back to kNotComputed, as a new object has them.
  young->reset();
  for (const PeriodVector* v : {&young->phiy, &young->sefy, &young->cvfy}) {
    for (double x : *v) EXPECT_EQ(x, kNotComputed);
  }
}

// PRPNY = 0 makes the design one-age, so keep leaves every entry from 0 to kMaxPeriods unset.
TEST(SavedYoungSurvival, OneAgeModelKeepsNothing) {
  TestDesign d = kExample;
  d.PRPNY = 0;
  const auto design = designOf(d);
  const auto block = std::make_unique<Block>();
  ASSERT_TRUE(runBlock(*design, 1000, 0.5f, *block));
  const auto young = std::make_unique<SavedYoungSurvival>();
  young->keep(*design, *block);
  for (int j = 0; j <= kMaxPeriods; ++j)
    EXPECT_EQ(young->cvfy[j], SavedYoungSurvival::kNotComputed);
}
