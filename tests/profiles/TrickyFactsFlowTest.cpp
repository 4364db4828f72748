// "My tricky facts" played on the harness against the child's own record: a
// fact answered quicker than ever is praised, and the box move is the answer's
// own row, on the disk as soon as it is given (a killed game loses nothing).
#include <gtest/gtest.h>

#include "answers/InputManager.h"
#include "exercises/Multiplicacion.h"
#include "gameplay/ActivityMessagesController.h"
#include "gameplay/Player.h"
#include "model/ActivitySO.h"
#include "model/DataManager.h"
#include "model/GameStatus.h"
#include "platform/ui/Text.h"
#include "profiles/FactRecorder.h"
#include "profiles/FactStats.h"
#include "profiles/ProfileStore.h"
#include "profiles/TrickyFacts.h"
#include "support/GameHarness.h"

namespace {

TEST(TrickyFactsFlow, AQuickerThanEverAnswerIsPraisedAndItsBoxMoveIsOnTheDisk) {
  constexpr int64_t kNow = 1766400000;
  GameHarness game;
  FactRecorder::clock = [] { return kNow; };
  const std::string yesterday = FactRecorder::DayOf(kNow - 86400);
  FactAnswer before;
  before.a = 6;
  before.b = 8;
  before.outcome = FactOutcome::Right;
  before.seconds = 5.0;
  before.day = yesterday;
  before.at = kNow - 86400;
  ASSERT_TRUE(FactRecorder::Record(before));  // box 2, due today

  DataManager::SetHasSeenSelectorIntro(true);
  for (int t = 1; t <= 9; ++t) DataManager::SetTableSelectedStatus(t, t == 6);
  GameStatus::Get().activity_selected = ActivitySO::Find(ActivityKind::TABLE_TRICKY, 0);
  GameStatus::Get().multiplayerMode = false;
  ASSERT_TRUE(game.LoadScene("Actividad"));
  Player* player = game.Find<Player>();
  ASSERT_TRUE(player);
  ASSERT_TRUE(game.Tap("GO"));
  game.Advance(3.6f);
  ASSERT_FALSE(player->input_manager->isInputBlocked);
  const auto* e = player->multiplicacion->current_ejercicio.get();
  ASSERT_TRUE(e);
  EXPECT_EQ(std::make_pair(e->mult1, e->mult2), std::make_pair(6, 8));
  for (char c : std::to_string(e->Answer())) ASSERT_TRUE(game.Key(std::string(1, c)));
  ASSERT_TRUE(game.Key("Return"));
  game.AdvanceFrames(1);

  ActivityMessagesController* messages = player->activityMessagesController;
  ASSERT_TRUE(messages && messages->recordMessageGO);
  EXPECT_TRUE(messages->recordMessageGO->activeSelf());
  EXPECT_NE(messages->recordText->text().find("6\u00A0×\u00A08"), std::string::npos) << messages->recordText->text();

  // Another connection reads the move already: the row is the record.
  const auto rows = FactRecorder::ReadFile(ProfileStore::PrefsPathFor(ProfileStore::ActiveId()));
  EXPECT_EQ(TrickyFacts::FromAnswers(rows, FactRecorder::DayOf(kNow)).At(6, 8).box, 3);
  FactRecorder::clock = nullptr;
}

}  // namespace
