// Fact records from real play: the scripted practice (taps, keys, a wrong
// answer, three skips) leaves exactly its answers in the child's records, in
// the child's own database, readable by another connection while the game
// still runs (every row is committed as it is answered).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ActivitySO.h"
#include "model/GameStatus.h"
#include "profiles/FactRecorder.h"
#include "profiles/ProfileStore.h"
#include "support/GameHarness.h"

namespace {

TEST(FactRecordsFlow, ScriptedPracticeRecordsEveryAnswerItGave) {
  std::vector<FactAnswer> got;
  {
    GameHarness game;
    FactRecorder::clock = [] { return int64_t(1766400000); };  // a fixed day
    GameStatus::Get().activity_selected = ActivitySO::GameList().front();
    ASSERT_TRUE(game.LoadScene("Actividad"));
    ASSERT_TRUE(game.PlayScript("tests/flows/actividad_practice.txt"));
    FactRecorder::clock = nullptr;
    got = FactRecorder::ReadFile(ProfileStore::PrefsPathFor(ProfileStore::ActiveId()));
    EXPECT_EQ(FactRecorder::All().size(), got.size());
  }
  struct Want {
    int a, b;
    FactOutcome outcome;
  } want[] = {
      {2, 1, FactOutcome::Right},   {2, 2, FactOutcome::Right},   {2, 3, FactOutcome::Wrong},
      {2, 3, FactOutcome::Right},   {2, 4, FactOutcome::Skipped}, {2, 5, FactOutcome::Skipped},
      {2, 6, FactOutcome::Skipped}, {2, 7, FactOutcome::Right},
  };
  ASSERT_EQ(got.size(), std::size(want));
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].a, want[i].a);
    EXPECT_EQ(got[i].b, want[i].b);
    EXPECT_EQ(got[i].outcome, want[i].outcome);
    EXPECT_EQ(got[i].players, 1);
    EXPECT_EQ(got[i].variant, 0);
    EXPECT_EQ(got[i].day, FactRecorder::DayOf(1766400000));
    EXPECT_GE(got[i].seconds, 0.0);
  }
  // The wrong try and the right one after it count from the same showing.
  EXPECT_GE(got[3].seconds, got[2].seconds);
  EXPECT_LT(got[1].seconds, 1.0);
}

}  // namespace
