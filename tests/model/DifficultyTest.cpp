/*
 * Checks the weighted random choice of the second factor, 1 to 10, for a multiplication table.
 * Weights are copied into a list at the first draw after a reset, and tables 2 to 9 each remember
 * their last two draws so as not to repeat them. Table 1 has no such memory. The tests seed the
 * shared Random first, so every run draws the same sequence.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>

#include "model/Difficulty.h"
#include "platform/system/Log.h"
#include "platform/system/Random.h"

namespace {
// Position 0 of the array is the weight of factor 1. The reset comes last so that the next draw
// builds its list from these weights.
Difficulty BandWithWeights(std::array<int, 10> w) {
  Difficulty d;
  for (int op = 1; op <= 10; ++op) d.SetWeight(op, w[size_t(op - 1)]);
  d.ResetRandomness();
  return d;
}
}  // namespace

TEST(Difficulty, NoSecondFactorComesBackWithinThreeDrawsOfATable) {
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    Random::Seed(seed);
    Difficulty d = BandWithWeights({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    std::vector<int> drawn;
    for (int i = 0; i < 200; ++i) {
      const int op = d.GetWeightRandomOperand(6);
      ASSERT_GE(op, 1);
      ASSERT_LE(op, 10);
      drawn.push_back(op);
    }
    // Comparing each draw with the two before it means that any three in a row are different.
    for (size_t i = 2; i < drawn.size(); ++i) {
      ASSERT_NE(drawn[i], drawn[i - 1]) << "seed " << seed << " draw " << i;
      ASSERT_NE(drawn[i], drawn[i - 2]) << "seed " << seed << " draw " << i;
    }
    EXPECT_EQ(d.alreadySeen6ListCurrentIndex, 200);
    // The counter keeps growing and its remainder by 2 picks the slot to overwrite. Counting from
    // 0, draw 198 goes to slot 0 and draw 199 to slot 1, so the list ends in that order.
    EXPECT_EQ(d.table6AlreadySeenOperandsList, (std::vector<int>{drawn[198], drawn[199]}));  // slot = count mod 2
  }
}

TEST(Difficulty, EachTableRemembersOnlyItsOwnDraws) {
  // With three factors, a table's third draw is forced to the one it has not
  // just seen, whatever the other table drew in between.
  int sharedWithOtherTable = 0;
  for (uint64_t seed = 1; seed <= 80; ++seed) {
    Random::Seed(seed);
    // Only factors 4, 7 and 9 have a weight. After two different draws for table 2, just one of
    // them is left for its third.
    Difficulty d = BandWithWeights({0, 0, 0, 5, 0, 0, 1, 0, 2, 0});
    const int a = d.GetWeightRandomOperand(2);
    const int b = d.GetWeightRandomOperand(2);
    const int c1 = d.GetWeightRandomOperand(3);
    const int c2 = d.GetWeightRandomOperand(3);
    const int third = d.GetWeightRandomOperand(2);
    EXPECT_EQ(std::set<int>({a, b, third}), std::set<int>({4, 7, 9})) << "seed " << seed;
    EXPECT_NE(c1, c2);
    sharedWithOtherTable += (c1 == a || c1 == b);
    EXPECT_EQ(d.alreadySeen2ListCurrentIndex, 3);
    EXPECT_EQ(d.alreadySeen3ListCurrentIndex, 2);
    EXPECT_EQ(d.alreadySeen4ListCurrentIndex, 0);
  }
  // If the memory were shared, table 3's first draw would avoid both factors table 2 had just
  // drawn, and this count would stay at 0.
  EXPECT_GT(sharedWithOtherTable, 0) << "table 3 was kept away from table 2's factors";
}

TEST(Difficulty, WeightsSetHowOftenEachFactorComes) {
  // Table 1 has no memory, so the draw follows the weights alone.
  Random::Seed(7);
  Difficulty d = BandWithWeights({0, 1, 0, 0, 3, 0, 0, 0, 0, 0});
  std::map<int, int> count;
  for (int i = 0; i < 4000; ++i) ++count[d.GetWeightRandomOperand(1)];
  EXPECT_EQ(count.size(), 2u);
  // Factor 5 has 3 of the 4 weight units, so 0.75 is expected. Over 4000 draws the standard
  // deviation is about 0.007, so a margin of 0.03 leaves ample room for chance.
  EXPECT_NEAR(count[5] / 4000.0, 0.75, 0.03);
  EXPECT_NEAR(count[2] / 4000.0, 0.25, 0.03);
}

TEST(Difficulty, TableOneDrawsWithoutMemoryOrComplaint) {
  Random::Seed(3);
  Difficulty d = BandWithWeights({0, 0, 0, 0, 0, 0, 0, 1, 0, 0});
  LogCapture log;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(d.GetWeightRandomOperand(1), 8);  // repeats are fine for table 1
  EXPECT_TRUE(log.lines().empty());
  // Untouched slots hold 0, which is not a factor and so rules nothing out.
  for (int t = 2; t <= 9; ++t) EXPECT_EQ(*d.GetAlreadySeendOperandList(t), (std::vector<int>{0, 0}));
}

TEST(Difficulty, TablesOutsideOneToNineAreReportedButStillGetAFactor) {
  Random::Seed(4);
  Difficulty d = BandWithWeights({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  for (int table : {0, 10, -3}) {
    LogCapture log;
    const int op = d.GetWeightRandomOperand(table);
    EXPECT_GE(op, 1);
    EXPECT_LE(op, 10);
    EXPECT_EQ(log.Count(LogLevel::Error, "There is not a already seen list for table " + std::to_string(table)), 1);
    // The list and the index are looked up separately and each logs its own error. The draw then
    // goes on without a memory.
    EXPECT_EQ(log.Count(LogLevel::Error, "Cannont find index for table " + std::to_string(table)), 1);
  }
}

TEST(Difficulty, BandsWithFewPositiveWeightsStillEnd) {
  // With fewer than three usable factors the rule of not repeating the last two cannot be kept, so
  // a draw that insisted on it would never end. Repeats are accepted here, and with no weights at
  // all the result is 1.
  struct Case {
    const char* what;
    std::array<int, 10> weights;
    std::set<int> allowed;
  } cases[] = {
      {"all zero", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1}},
      {"one factor", {0, 0, 0, 0, 0, 0, 0, 0, 4, 0}, {9}},
      {"two factors", {0, 2, 0, 0, 0, 0, 0, 0, 0, 1}, {2, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Random::Seed(5);
    Difficulty d = BandWithWeights(c.weights);
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(c.allowed.count(d.GetWeightRandomOperand(5)));
    // The counter moves on at every draw, even when the factor is a repeat.
    EXPECT_EQ(d.alreadySeen5ListCurrentIndex, 50);
  }
}

TEST(Difficulty, ResetClearsMemoryAndPicksUpNewWeights) {
  Random::Seed(6);
  Difficulty d = BandWithWeights({0, 0, 0, 1, 1, 1, 0, 0, 0, 0});
  // One draw per table builds the weight list and puts something in every memory, so the reset
  // below has something to clear.
  for (int t = 2; t <= 9; ++t) d.GetWeightRandomOperand(t);
  // Weights changed between resets wait for the next reset.
  for (int op = 1; op <= 10; ++op) d.SetWeight(op, op >= 8 ? 1 : 0);
  for (int i = 0; i < 20; ++i) {
    const int op = d.GetWeightRandomOperand(7);
    EXPECT_TRUE(op >= 4 && op <= 6) << op;
  }
  d.ResetRandomness();
  // The reset only empties the list; the first draw after it fills it again from the current
  // weights.
  EXPECT_TRUE(d.operandsWeighList.empty());
  for (int t = 2; t <= 9; ++t) EXPECT_EQ(*d.GetAlreadySeendOperandList(t), (std::vector<int>{0, 0})) << t;
  EXPECT_EQ(d.alreadySeen2ListCurrentIndex + d.alreadySeen7ListCurrentIndex + d.alreadySeen9ListCurrentIndex, 0);
  for (int i = 0; i < 20; ++i) {
    const int op = d.GetWeightRandomOperand(7);
    EXPECT_TRUE(op >= 8 && op <= 10) << op;
  }
  EXPECT_EQ(d.operandsWeighList, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1, 1, 1}));
}

TEST(Difficulty, LevelsInsideTheBandIncludeBothEnds) {
  Difficulty d;
  d.minLevel = 2;
  d.maxLevel = 4;
  for (auto [level, inside] : {std::pair{1, false}, {2, true}, {3, true}, {4, true}, {5, false}})
    EXPECT_EQ(d.IsLevelInsideThreshold(level), inside) << level;
}
