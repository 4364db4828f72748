/*
 * Checks how experience becomes a level, how a level selects a difficulty band, and how the bands
 * are reset. The fixture sets 100 points per level and four bands with an overlap and a gap, so
 * that both the order of the bands and the fallback show. Experience for a table is written
 * through DataManager and read back by the leveling system, while the band lookup takes the points
 * directly.
 */
#include <gtest/gtest.h>

#include "../model/SavedDataFixture.h"
#include "model/DataManager.h"
#include "model/LevelingSystem.h"

namespace {
// Both ends belong to the band: Band(0, 1) still covers 199 points, which is level 1.
std::shared_ptr<Difficulty> Band(int minLevel, int maxLevel) {
  auto d = std::make_shared<Difficulty>();
  d->minLevel = minLevel;
  d->maxLevel = maxLevel;
  return d;
}

class LevelingSystemTest : public SavedDataTest {
 protected:
  void SetUp() override {
    // The base class opens the empty store, which the tests need before they save any experience.
    SavedDataTest::SetUp();
    ls.expPerLevel = 100;
    ls.difficulties = {Band(0, 1), Band(2, 4), Band(3, 6), Band(8, 9)};  // 3-4 overlap, 7 missing
  }
  LevelingSystem ls;
};
}  // namespace

TEST_F(LevelingSystemTest, LevelAndFractionFromExperience) {
  struct Case {
    int exp, level;
    // The level is the whole quotient and the fraction is the remainder: 250 points give level 2
    // and 50/100. At 100 points the fraction falls back to 0 instead of reaching 1.
    float fraction;
  } cases[] = {{0, 0, 0.0f},   {1, 0, 0.01f},    {99, 0, 0.99f},       {100, 1, 0.0f},
               {250, 2, 0.5f}, {1000, 10, 0.0f}, {123456, 1234, 0.56f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exp);
    EXPECT_EQ(ls.GetLevelFromExp(c.exp), c.level);
    DataManager::SetTableXP(5, c.exp);
    EXPECT_EQ(ls.GetCurrentLevel(5), c.level);
    EXPECT_FLOAT_EQ(ls.GetPercentageToNextLevel(5), c.fraction);
    EXPECT_LT(ls.GetPercentageToNextLevel(5), 1.0f);
  }
  EXPECT_EQ(ls.GetCurrentLevel(6), 0);  // a table never played
}

TEST_F(LevelingSystemTest, BandForALevelFirstMatchElseTheHardest) {
  struct Case {
    int exp;
    int band;
    // Level 4 (450 points) lies in two bands and the earlier one wins. Level 7 (700 points) lies
    // in none, so the last band is returned with a log line, although that band starts at level 8.
    bool logged;
  } cases[] = {{0, 0, false},  {199, 0, false}, {200, 1, false}, {450, 1, false}, {550, 2, false},
               {700, 3, true}, {899, 3, false}, {1000, 3, true}, {99999, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exp);
    LogCapture log;
    EXPECT_EQ(ls.GetDificultad(c.exp), ls.difficulties[size_t(c.band)].get());
    const std::string line =
        "Could not find difficulty for this level " + std::to_string(c.exp / 100) + ". Returning hardest";
    EXPECT_EQ(log.Count(LogLevel::Info, line), c.logged ? 1 : 0);
    EXPECT_EQ(log.lines().size(), c.logged ? 1u : 0u);
  }
}

TEST_F(LevelingSystemTest, ResetReachesEveryBand) {
  for (auto& b : ls.difficulties) {
    // The bands are used first; on untouched ones the checks after the reset could pass without it
    // doing anything.
    b->GetWeightRandomOperand(4);
    b->GetWeightRandomOperand(9);
  }
  ls.ResetDifficultiesRandomness();
  for (auto& b : ls.difficulties) {
    EXPECT_EQ(b->table4AlreadySeenOperandsList, (std::vector<int>{0, 0}));
    EXPECT_EQ(b->alreadySeen9ListCurrentIndex, 0);
    EXPECT_TRUE(b->operandsWeighList.empty());
  }
}

TEST_F(LevelingSystemTest, NoBandsGivesNothingAndSaysSo) {
  LevelingSystem empty;
  LogCapture log;
  // With no bands there is no hardest one to fall back on, so a caller can get null.
  EXPECT_EQ(empty.GetDificultad(0), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "LevelingSystem: no difficulty bands"), 1);
}
