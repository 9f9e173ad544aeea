// What a run of belrovin tells a front end besides its streams: where each
// part of the report begins, and the stop that ends it.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "run/driver.h"

namespace {

struct Part {
  std::size_t offset;  // where it begins in the output
  std::optional<float> N;
};

struct Outcome {
  int status;
  std::string out;
  std::vector<Part> parts;
  Stop stop;
};

Outcome run(const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out, err;
  Outcome outcome{};
  BelrovinEnvironment environment;
  environment.on_part = [&](std::optional<float> N) {
    outcome.parts.push_back({static_cast<std::size_t>(out.tellp()), N});
  };
  environment.stop = &outcome.stop;
  outcome.status = runBelrovin(in, out, err, environment);
  outcome.out = out.str();
  return outcome;
}

}  // namespace

TEST(Environment, EachPartOfTheReportBeginsWhereItIsTold) {
  const Outcome r = run("8 1 .8 .5 .3 .5 1 200 1000 400 .1 .7 .2 0 0\n");
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.parts.size(), 4u);
  EXPECT_EQ(r.out.rfind("MEAN:\n", r.parts[0].offset) + 6, r.parts[0].offset);
  EXPECT_FALSE(r.parts[0].N);
  const auto begins = [&](std::size_t offset, const std::string& text) {
    return std::string_view(r.out).substr(offset).starts_with(text);
  };
  EXPECT_TRUE(begins(r.parts[0].offset, std::string(60, ' ') + "BELROVIN\n"));
  const float sizes[] = {200, 600, 1000};
  for (std::size_t k = 1; k < r.parts.size(); ++k) {
    EXPECT_EQ(r.parts[k].N, sizes[k - 1]);
    // carriage control: a blank line before the first title, a new sheet before the others
    EXPECT_TRUE(begins(r.parts[k].offset,
                       (k == 1 ? "0" : "1") + std::string(20, ' ') + "PROGRAM BELROVIN"));
  }
  EXPECT_EQ(r.stop.item.kind, StopItem::Kind::None);
}

TEST(Environment, AStopIsHandedWithItsItemAfterTheParts) {
  const Outcome r = run("8 1 .8 .5 .3 .5 1 200 1000 400 .1 .7 .2 0 0\n3\n12 x\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.stop.status, 2);
  EXPECT_EQ(r.stop.message.rfind("bad value for item 2 of adult row 1 of the previously", 0), 0u);
  EXPECT_EQ(r.stop.item.kind, StopItem::Kind::AdultRow);
  EXPECT_EQ(r.stop.item.index, 1);
  EXPECT_TRUE(r.parts.size() == 1 && !r.parts[0].N);  // the description had begun
}
