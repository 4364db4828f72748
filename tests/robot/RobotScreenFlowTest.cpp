// From the selector to the robot screen and back, after an activity reached a
// new piece: the robot button pulses, the screen unlocks the piece once the
// curtains are open, the piece goes on and the back button returns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "look/Names.h"
#include "model/DataManager.h"
#include "model/GameSettingsSO.h"
#include "model/LevelingSystem.h"
#include "platform/core/Scenes.h"
#include "platform/ui/CanvasGroup.h"
#include "robot/RobotAnimatorController.h"
#include "robot/RobotCustomizeManager.h"
#include "robot/UIRobotPieceButton.h"
#include "scenes/RobotCustomizeScene.h"
#include "selector/GoToRobotButton.h"
#include "shell/CurtainsManager.h"
#include "support/GameHarness.h"

namespace {
std::string PicturePath(const std::string& name) {
  const char* bin = std::getenv("ROBOTABLAS_TEST_BINARY_DIR");
  std::filesystem::path dir = bin ? std::filesystem::path(bin) / "pictures" : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(dir);
  return (dir / ("robot_flow_" + name + ".png")).string();
}
}  // namespace

TEST(RobotScreenFlow, ANewPieceFromTheSelectorToTheRobotAndBack) {
  GameHarness game;
  // What the experience award leaves after table 3's first level up.
  DataManager::SetHasSeenSelectorIntro(true);
  DataManager::SetTableXP(3, GameSettingsSO::Game().levelingSystem->expPerLevel);
  DataManager::SetIsThereANewPiece(true);
  DataManager::SetNewPieceTableNumber(3);
  DataManager::SetHasDonePieceTutorial(true);

  ASSERT_TRUE(game.LoadScene("ActivitySelector"));
  auto* goRobot = game.Find<GoToRobotButton>();
  ASSERT_NE(goRobot, nullptr);
  game.Advance(0.25f);
  const float a1 = goRobot->robotHighlightCG->alpha;
  game.Advance(0.5f);
  EXPECT_NE(goRobot->robotHighlightCG->alpha, a1) << "the robot button pulses while a piece waits";
  EXPECT_TRUE(game.Screenshot(PicturePath("selector")));

  ASSERT_TRUE(game.Tap(goRobot->owner()));
  ASSERT_TRUE(game.AdvanceUntil([] { return Scenes::ActiveSceneName() == SceneName::RobotCustomize; }, 5));
  ASSERT_TRUE(game.AdvanceUntil([] { return !CurtainsManager::AreCurtainsCurrentlyActive(); }, 5));
  EXPECT_FALSE(DataManager::IsThereANewPiece()) << "the screen clears the flag when it starts";
  UIRobotPieceButton* chef = nullptr;
  for (const auto& b : RobotCustomizeManager::Instance()->buttonList)
    if (b->robotPieceSO->robotPartType == RobotPartType::HAT && b->robotPieceSO->partID == 2) chef = b;
  ASSERT_NE(chef, nullptr);
  EXPECT_TRUE(chef->IsVeiled()) << "the unlock show starts once the curtains are gone";
  game.Advance(0.3f);
  EXPECT_TRUE(game.Screenshot(PicturePath("unlock")));
  game.Advance(0.5f);
  ASSERT_FALSE(chef->IsVeiled());

  ASSERT_TRUE(game.Tap(chef->owner()));
  EXPECT_EQ(DataManager::GetCurrentRobotPieceID(RobotPartType::HAT), 2);
  game.Advance(1.0f);
  EXPECT_TRUE(game.Screenshot(PicturePath("wearing")));

  ASSERT_TRUE(game.Tap("BackButton"));
  ASSERT_TRUE(game.AdvanceUntil([] { return Scenes::ActiveSceneName() == "ActivitySelector"; }, 5));
  game.Advance(1.5f);
  goRobot = game.Find<GoToRobotButton>();
  ASSERT_NE(goRobot, nullptr);
  const float b1 = goRobot->robotHighlightCG->alpha;
  game.Advance(0.5f);
  EXPECT_EQ(goRobot->robotHighlightCG->alpha, b1) << "nothing waits any more: no pulse";
  EXPECT_TRUE(game.Screenshot(PicturePath("back")));
}
