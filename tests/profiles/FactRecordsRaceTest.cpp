// Both players of a two-player race are recorded, each answer against the
// exercise on its own board, marked as two-player play.
#include <gtest/gtest.h>

#include <string>

#include "answers/InputManager.h"
#include "answers/VirtualKeyType.h"
#include "gameplay/ExerciseManager1vs1.h"
#include "gameplay/Player.h"
#include "model/ActivitySO.h"
#include "model/GameStatus.h"
#include "profiles/FactRecorder.h"
#include "support/GameHarness.h"

namespace {

void Answer(Player* p, int n) {
  for (char c : std::to_string(n)) p->input_manager->HandleInput(static_cast<VirtualKeyType>(c - '0'));
  p->input_manager->HandleInput(VirtualKeyType::CHECK);
}

TEST(FactRecordsRace, BothPlayersAnswersAreRecorded) {
  GameHarness game;
  GameStatus::Get().activity_selected = ActivitySO::Find(ActivityKind::TABLE_PRACTICE, 0);
  GameStatus::Get().multiplayerMode = true;
  ASSERT_TRUE(game.LoadScene("1VS1"));
  ExerciseManager1vs1* m = ExerciseManager1vs1::Instance();
  ASSERT_TRUE(m);
  ASSERT_EQ(m->players.size(), 2u);
  Player* bottom = m->players[0];
  Player* upper = m->players[1];
  ASSERT_TRUE(game.Tap("GO"));
  game.Advance(4.2f);
  ASSERT_FALSE(bottom->input_manager->isInputBlocked);

  const int upperSol = upper->GetCurrentSol();
  Answer(upper, upperSol);  // right, at once
  game.Advance(2.0f);
  const int bottomSol = bottom->GetCurrentSol();
  Answer(bottom, bottomSol + 1);  // wrong, two seconds later
  game.AdvanceFrames(2);
  GameStatus::Get().multiplayerMode = false;

  const auto got = FactRecorder::All();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].outcome, FactOutcome::Right);
  EXPECT_EQ(got[0].a * got[0].b, upperSol);
  EXPECT_EQ(got[1].outcome, FactOutcome::Wrong);
  EXPECT_EQ(got[1].a * got[1].b, bottomSol);
  for (const FactAnswer& f : got) EXPECT_EQ(f.players, 2);
  // Each board keeps its own showing time: the bottom one waited longer.
  EXPECT_GE(got[1].seconds, got[0].seconds + 1.9);
}

}  // namespace
