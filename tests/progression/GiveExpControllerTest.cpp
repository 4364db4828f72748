// The experience screen as the activity opens it: the timed sequence on both
// paths, the title and sparkles of a new high score, the bonus reaching every
// row, the saved experience, and a menu button on top of everything.

#include <gtest/gtest.h>

#include "look/SceneKit.h"
#include "model/DataManager.h"
#include "model/GameSettingsSO.h"
#include "model/GameStatus.h"
#include "model/LevelingSystem.h"
#include "platform/system/Log.h"
#include "platform/system/Prefs.h"
#include "platform/system/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/GiveExpController.h"
#include "progression/GiveExpTable.h"
#include "support/GameHarness.h"

namespace {
class GiveExpControllerTest : public ::testing::Test {
 protected:
  // The game status outlives a test, and exercises solved in an earlier one would add to the award
  // of this one.
  void SetUp() override {
    GameStatus& gs = GameStatus::Get();
    gs.CleanSolvedExercices();
    gs.currentScore = 0;
  }
  void TearDown() override { GameStatus::Get().CleanSolvedExercices(); }

  // Adds count right answers of one table, table x 1 up to table x count. Each is worth 10
  // experience before any bonus, so Solve(3, 4) stands for 40. Calls add up.
  void Solve(int table, int count) {
    for (int i = 0; i < count; ++i) {
      auto e = std::make_shared<EjercicioMultiplicacion>(ActivityKind::TABLE_PRACTICE);
      e->tabla = e->mult1 = table;
      e->mult2 = i + 1;
      e->sol = table * (i + 1);
      GameStatus::Get().AddSolvedExercised(e);
    }
  }

  // Opens the screen and runs it to the menu button; the seconds it took.
  float Run(int score, bool newBest) {
    // The score is in place before the screen is built and shown, since it decides both the number
    // on the screen and the bonus.
    GameStatus::Get().currentScore = score;
    ctl = BuildExpCanvas(nullptr);
    const float start = Time::time();
    ctl->ShowExpCanvas(newBest);
    EXPECT_FALSE(ctl->menuButtonGO->activeSelf());
    EXPECT_TRUE(game.AdvanceUntil([&] { return ctl->sequenceDone(); }, 20));
    return Time::time() - start;
  }

  // As a member, the harness is made before SetUp runs and goes only after TearDown, so there is a
  // game around every step of a test.
  GameHarness game;
  GiveExpController* ctl = nullptr;
};

// 1.2 + 0.5 + nine rows x 0.15 + 1.5 + 1.5 + 2 seconds
constexpr float kPlainPath = 8.05f;
// The waits end on whole frames and each may run over a little; three frames, 0.05 seconds, are
// allowed for the whole sequence.
constexpr float kFrame = 1.0f / 60.0f;
}  // namespace

TEST_F(GiveExpControllerTest, PlainPathKeepsTheBaseAmountsAndSavesThem) {
  Solve(3, 4);
  Solve(7, 2);
  const float seconds = Run(800, false);
  EXPECT_NEAR(seconds, kPlainPath, 3 * kFrame);
  EXPECT_TRUE(ctl->menuButtonGO->activeSelf());
  EXPECT_EQ(ctl->bonusMultiplier, 1.0f);
  EXPECT_EQ(ctl->scoreTitleText->text(), "Score");
  EXPECT_FALSE(ctl->newScoreParticlesGO->activeSelf());
  EXPECT_EQ(ctl->currentScoreText->text(), "800");
  ASSERT_EQ(ctl->giveExpTableList.size(), 9u);
  for (const auto& row : ctl->giveExpTableList) EXPECT_EQ(row->totalGainExp, row->baseGainExp) << row->tableNumber;
  // The pour may still be running when the button shows; let it end.
  game.Advance(2);
  // Four right answers of table 3 give 40 and two of table 7 give 20; the other seven tables must
  // stay at 0.
  for (int t = 1; t <= 9; ++t) EXPECT_EQ(DataManager::GetTableXP(t), t == 3 ? 40 : t == 7 ? 20 : 0) << t;
}

// 1500 points multiply by 1.5: three answers of table 2 give 30 x 1.5 = 45 and five of table 9
// give 50 x 1.5 = 75. The bonus step adds 1.8 seconds, 9.85 in all.
TEST_F(GiveExpControllerTest, BonusPathIsLongerAndMultipliesEveryRow) {
  Solve(2, 3);
  Solve(9, 5);
  const float seconds = Run(1500, true);
  EXPECT_NEAR(seconds, kPlainPath + 1.8f, 3 * kFrame);
  EXPECT_EQ(ctl->bonusMultiplier, 1.5f);
  EXPECT_EQ(ctl->bonusMultiplierText->text(), "1.5");
  EXPECT_EQ(ctl->scoreTitleText->text(), "New high score");
  EXPECT_TRUE(ctl->newScoreParticlesGO->activeSelf());
  game.Advance(2);
  EXPECT_EQ(DataManager::GetTableXP(2), 45);
  EXPECT_EQ(DataManager::GetTableXP(9), 75);
  EXPECT_EQ(DataManager::GetTableXP(5), 0);
}

// The bonus starts above 1000 points, so at exactly 1000 the multiplier shows 1, the sequence
// takes the plain time and one answer stays at 10.
TEST_F(GiveExpControllerTest, AThousandPointsIsNotYetABonus) {
  Solve(4, 1);
  const float seconds = Run(1000, false);
  EXPECT_NEAR(seconds, kPlainPath, 3 * kFrame);
  EXPECT_EQ(ctl->bonusMultiplierText->text(), "1");
  game.Advance(2);
  EXPECT_EQ(DataManager::GetTableXP(4), 10);
}

TEST_F(GiveExpControllerTest, NoRightAnswersSavesNothingButStillShowsTheMenu) {
  Run(0, false);
  EXPECT_TRUE(ctl->menuButtonGO->activeSelf());
  game.Advance(2);
  for (int t = 1; t <= 9; ++t) EXPECT_EQ(DataManager::GetTableXP(t), 0) << t;
  EXPECT_FALSE(DataManager::IsThereANewPiece());
  EXPECT_FALSE(Prefs::HasKey(DataManager::EXP_AWARD_TO_SHOW)) << "no marker of an award of nothing";
}

TEST_F(GiveExpControllerTest, TheScreenTakesEveryTapAndItsMenuButtonWorks) {
  SceneObject* behind = SceneKit::CanvasRoot("Activity", 0);
  auto keypad = SceneKit::BigButton(behind, "Key7", "7", "", {0.5f, 0.5f}, {0, -415}, {440, 130});
  int keyPresses = 0, menuPresses = 0;
  keypad.button->onClick.AddListener([&] { ++keyPresses; });
  game.AdvanceFrames(1);
  // The key sits 415 below the centre, at (960, 125). This first tap proves that the point hits
  // the key, so when the count stays at 1 later it is the screen that stopped the tap.
  game.TapXY(960, 540 - 415);
  EXPECT_EQ(keyPresses, 1) << "the hidden screen must not take taps";

  Solve(6, 2);
  GameStatus::Get().currentScore = 500;
  ctl = BuildExpCanvas(behind);
  ctl->menuFallback = [&] { ++menuPresses; };
  ctl->ShowExpCanvas(false);
  game.AdvanceFrames(2);
  game.TapXY(960, 540 - 415);
  EXPECT_EQ(keyPresses, 1) << "the keypad is out of reach behind the screen";
  ASSERT_TRUE(game.AdvanceUntil([&] { return ctl->sequenceDone(); }, 20));
  game.AdvanceFrames(1);
  ASSERT_TRUE(game.Tap(ctl->menuButtonGO.get()));
  game.AdvanceFrames(2);
  EXPECT_EQ(menuPresses, 1);
  // The tap on the menu button did not go through to the activity behind it either.
  EXPECT_EQ(keyPresses, 1);
}

TEST_F(GiveExpControllerTest, OpenedOnceAnActivityCountsOnce) {
  Solve(8, 2);
  GameStatus::Get().currentScore = 300;
  ctl = BuildExpCanvas(nullptr);
  ctl->ShowExpCanvas(false);
  game.Advance(3);
  // Capturing starts after the first opening, so the one warning counted comes from the second
  // call.
  LogCapture log;
  // Three seconds in, the sequence is still running. The second call asks for the high score
  // title, yet the title stays "Score", and the two answers give 20 once, not 40.
  ctl->ShowExpCanvas(true);
  EXPECT_EQ(log.Count(LogLevel::Warning, "GiveExpController: the experience screen is already open"), 1);
  EXPECT_EQ(ctl->scoreTitleText->text(), "Score");
  ASSERT_TRUE(game.AdvanceUntil([&] { return ctl->sequenceDone(); }, 20));
  game.Advance(2);
  EXPECT_EQ(DataManager::GetTableXP(8), 20);
}

TEST_F(GiveExpControllerTest, TheWholeAwardBonusIncludedIsSavedAsTheScreenOpens) {
  DataManager::SetTableXP(9, 70);
  // The marker lists table:before+gain, separated by commas. This old one for table 4 must be
  // replaced by the new award, not joined to it.
  DataManager::SetExpAwardToShow("4:0+10");  // left by a screen that was cut short
  Solve(2, 3);
  Solve(9, 5);
  GameStatus::Get().currentScore = 1500;
  ctl = BuildExpCanvas(nullptr);
  ctl->ShowExpCanvas(false);
  // No frame has run since the screen was opened, so the award is saved within the call itself,
  // and a game closed during the sequence keeps it.
  EXPECT_EQ(DataManager::GetTableXP(2), 45);
  EXPECT_EQ(DataManager::GetTableXP(9), 70 + 75);
  EXPECT_EQ(DataManager::ExpAwardToShow(), "2:0+45,9:70+75");
  ASSERT_TRUE(game.AdvanceUntil([&] { return ctl->sequenceDone(); }, 20));
  game.Advance(2);
  EXPECT_EQ(DataManager::GetTableXP(2), 45) << "the pour only shows what was saved";
  EXPECT_EQ(DataManager::GetTableXP(9), 145);
  // Rows are in table order from 0, so index 8 is table 9. Its count starts at the 70 from before
  // and ends at 145, the saved amount.
  EXPECT_EQ(ctl->giveExpTableList[8]->shownExp(), 145);
  EXPECT_EQ(DataManager::ExpAwardToShow(), "") << "shown to the end";
}
