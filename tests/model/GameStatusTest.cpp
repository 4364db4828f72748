/*
 * Checks how GameStatus keeps best scores, solved exercises and the two-player choice, along with
 * the exercise record and the names of the activity kinds. Tests on the fixture start from an
 * empty in-memory store, write to it through DataManager and read it back through their own
 * GameStatus, so both must work on the same saved data. The list of solved exercises lives in the
 * GameStatus object instead, which is why some tests make further instances. The plain tests need
 * no saved data.
 */
#include "SavedDataFixture.h"
#include "model/DataManager.h"
#include "model/GameStatus.h"

namespace {
class GameStatusTest : public SavedDataTest {
 protected:
  GameStatus status;  // a private instance: the game's one stays untouched
};
}  // namespace

TEST_F(GameStatusTest, ANewBestMustBeStrictlyHigher) {
  // The comparison uses the full score, but a whole number is stored. With 50 stored, 50.5 is
  // higher and counts as a new best, yet 50 is what remains, so the same 50.5 would count again.
  struct Case {
    int stored;
    float score;
    bool newBest;
    int after;
  } cases[] = {
      {0, 10, true, 10},      {0, 0, false, 0},       {50, 50, false, 50},
      {50, 49.9f, false, 50}, {50, 50.5f, true, 50},  // higher, though it truncates to the same stored number
      {50, 51, true, 51},     {300, -20, false, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored << " then " << c.score);
    DataManager::SetActivityScore(ActivityKind::TABLE_RANDOM, 0, float(c.stored));
    EXPECT_EQ(status.SetExerciseScore(ActivityKind::TABLE_RANDOM, 0, c.score), c.newBest);
    EXPECT_EQ(DataManager::GetActivityScore(ActivityKind::TABLE_RANDOM, 0), c.after);
    // The first call may have raised the stored best, so it is put back before the second method
    // is tried. Without this, the row {0, 10} would compare 10 with 10 and find no new best.
    DataManager::SetActivityScore(ActivityKind::TABLE_RANDOM, 0, float(c.stored));
    EXPECT_EQ(status.SetActivityScore(ActivityKind::TABLE_RANDOM, 0, c.score), c.newBest);
    EXPECT_EQ(status.GetActivityScore(ActivityKind::TABLE_RANDOM, 0), float(c.after));
  }
  // Each kind and variant keeps its own best.
  EXPECT_EQ(status.GetExerciseScore(ActivityKind::TABLE_RANDOM, 1), 0.0f);
  // The loop wrote only to TABLE_RANDOM variant 0, so a nonzero value here would mean that two
  // bests share a key.
  EXPECT_EQ(status.GetExerciseScore(ActivityKind::TABLE_PRACTICE, 0), 0.0f);
}

TEST(GameStatusMultiplier, ScoreAboveAThousandEarnsABonusInHundredths) {
  // The score is rounded to whole hundredths of a thousand, and ties go to the even one: 1225 is
  // 122.5 hundredths and gives 1.22, while 1235 is 123.5 and gives 1.24. Scores of 1000 or less,
  // negative ones included, give exactly 1.
  const std::pair<int, float> cases[] = {
      {0, 1.0f},     {-50, 1.0f},   {999, 1.0f},  {1000, 1.0f}, {1005, 1.0f},    {1006, 1.01f},
      {1225, 1.22f}, {1235, 1.24f}, {1500, 1.5f}, {2000, 2.0f}, {12345, 12.34f}, {1994, 1.99f},
  };
  for (const auto& [score, multiplier] : cases) {
    EXPECT_EQ(GameStatus::ExpMultiplierForScore(score), multiplier) << score;
    GameStatus s;
    s.currentScore = score;
    EXPECT_EQ(s.GetExpMultiplierFromCurrentScore(), multiplier) << score;
  }
}

TEST_F(GameStatusTest, SolvedListIsNeverAbsentAndHoldsTheRecordsThemselves) {
  // This must come before the getter is called, because the getter itself creates the missing
  // list.
  ASSERT_FALSE(status.solvedExcersices.has_value());
  EXPECT_TRUE(status.GetSolvedExecersicesList().empty());
  EXPECT_TRUE(status.solvedExcersices.has_value());

  GameStatus other;
  auto e = std::make_shared<EjercicioMultiplicacion>(ActivityKind::TABLE_CLEAR_X);
  e->tabla = e->mult1 = 7;
  e->mult2 = 8;
  e->sol = 56;
  other.AddSolvedExercised(e);  // adding to an absent list creates it
  ASSERT_EQ(other.GetSolvedExecersicesList().size(), 1u);
  EXPECT_EQ(other.GetSolvedExecersicesList()[0].get(), e.get());
  e->possibleSolA = 54;  // the same record, not a copy
  EXPECT_EQ(other.GetSolvedExecersicesList()[0]->possibleSolA, 54);
  other.CleanSolvedExercices();
  EXPECT_TRUE(other.GetSolvedExecersicesList().empty());
  GameStatus fresh;
  // Cleaning a status that has no list yet leaves an empty list behind, not an absent one.
  fresh.CleanSolvedExercices();
  EXPECT_TRUE(fresh.solvedExcersices.has_value());
}

TEST(EjercicioMultiplicacion, StartsAtZeroAndAnswersByKind) {
  EjercicioMultiplicacion e(ActivityKind::TABLE_RANDOM);
  EXPECT_EQ(e.te, ActivityKind::TABLE_RANDOM);
  EXPECT_EQ(e.tabla + e.mult1 + e.mult2 + e.sol + e.possibleSolA + e.possibleSolB, 0);
  e.mult1 = 6;
  e.mult2 = 4;
  e.sol = 24;
  EXPECT_EQ(e.Answer(), 24);
  e.te = ActivityKind::TABLE_CLEAR_X;
  // For this kind the second factor is the unknown: in 6 times x = 24 the answer is 4. The other
  // kinds checked here ask for the product.
  EXPECT_EQ(e.Answer(), 4);
  e.te = ActivityKind::TABLE_PRACTICE;
  EXPECT_EQ(e.Answer(), 24);
}

TEST_F(GameStatusTest, TwoPlayerActivitiesInTheirFixedOrder) {
  using K = ActivityKind;
  // With nothing saved, practice is on and the others are off.
  EXPECT_EQ(status.GetAllActiveActivities1vs1(), std::vector<K>{K::TABLE_PRACTICE});
  DataManager::SetActivityActiveFor1vs1(K::TABLE_RANDOM, true);
  DataManager::SetActivityActiveFor1vs1(K::TABLE_CLEAR_X, true);
  // TABLE_RANDOM was switched on first and has the lower number, 1 against 2, yet it comes last.
  // The order follows neither the switching nor the enum values.
  EXPECT_EQ(status.GetAllActiveActivities1vs1(),
            (std::vector<K>{K::TABLE_CLEAR_X, K::TABLE_PRACTICE, K::TABLE_RANDOM}));
  DataManager::SetActivityActiveFor1vs1(K::TABLE_PRACTICE, false);
  EXPECT_EQ(status.GetAllActiveActivities1vs1(), (std::vector<K>{K::TABLE_CLEAR_X, K::TABLE_RANDOM}));
  DataManager::SetActivityActiveFor1vs1(K::TABLE_CLEAR_X, false);
  DataManager::SetActivityActiveFor1vs1(K::TABLE_RANDOM, false);
  // Switching off the last kind gives an empty list; the practice default does not come back once
  // a choice is saved.
  EXPECT_TRUE(status.GetAllActiveActivities1vs1().empty());
}

TEST(GameStatusInstance, OneSharedInstance) { EXPECT_EQ(&GameStatus::Get(), &GameStatus::Get()); }

TEST(ActivityKindNames, NamesAreTheTextsOfTheKinds) {
  EXPECT_EQ(ActivityKindName(ActivityKind::TABLE_PRACTICE), "TABLE_PRACTICE");
  EXPECT_EQ(ActivityKindName(ActivityKind::TABLE_RANDOM), "TABLE_RANDOM");
  EXPECT_EQ(ActivityKindName(ActivityKind::TABLE_CLEAR_X), "TABLE_CLEAR_X");
  EXPECT_EQ(ActivityKindName(ActivityKind::TABLE_TRICKY), "TABLE_TRICKY");
  // A value outside the enum gives an empty text, while an unknown text gives no value. Matching
  // is case-sensitive, so the lower-case name below is unknown.
  EXPECT_EQ(ActivityKindName(ActivityKind(4)), "");
  EXPECT_EQ(ActivityKindFromName("TABLE_TRICKY"), ActivityKind::TABLE_TRICKY);
  EXPECT_EQ(ActivityKindFromName("TABLE_CLEAR_X"), ActivityKind::TABLE_CLEAR_X);
  EXPECT_FALSE(ActivityKindFromName("table_random").has_value());
  // The numbers are fixed as well as the names, since card data may give a kind by its number.
  EXPECT_EQ(int(ActivityKind::TABLE_CLEAR_X), 2);
  EXPECT_EQ(int(ActivityKind::TABLE_TRICKY), 3);
}
