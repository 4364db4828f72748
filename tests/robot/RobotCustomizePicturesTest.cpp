// Pictures of the robot screen in the states a player meets (kept in the
// build folder, build/<type>/pictures/robot_*.png, for looking at), each
// checked for what must be on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "look/Names.h"
#include "model/DataManager.h"
#include "model/GameSettingsSO.h"
#include "model/LevelingSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "robot/RobotCustomizeManager.h"
#include "robot/UIRobotPieceButton.h"
#include "scenes/RobotCustomizeScene.h"
#include "support/GameHarness.h"

namespace {

std::string PicturePath(const std::string& name) {
  const char* bin = std::getenv("ROBOTABLAS_TEST_BINARY_DIR");
  std::filesystem::path dir = bin ? std::filesystem::path(bin) / "pictures" : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(dir);
  return (dir / ("robot_" + name + ".png")).string();
}

int Veiled() {
  int n = 0;
  for (const auto& b : RobotCustomizeManager::Instance()->buttonList) n += b->IsVeiled();
  return n;
}

}  // namespace

TEST(RobotCustomizePictures, LockedUnlockingDressedAndTutorial) {
  GameHarness game;
  const int perLevel = GameSettingsSO::Game().levelingSystem->expPerLevel;

  // A fresh player: everything locked.
  ASSERT_TRUE(game.LoadScene(SceneName::RobotCustomize));
  game.Advance(0.5f);
  const int all = static_cast<int>(RobotCustomizeManager::Instance()->buttonList.size());
  EXPECT_EQ(Veiled(), all);
  EXPECT_TRUE(game.Screenshot(PicturePath("locked")));

  // Tables 2, 3 and 5 played: their first pieces sparkle free.
  DataManager::SetTableXP(2, 5 * perLevel);
  DataManager::SetTableXP(3, 1 * perLevel);
  DataManager::SetTableXP(5, 5 * perLevel + perLevel / 2);
  DataManager::SetTableXP(9, 5 * perLevel);
  ASSERT_TRUE(game.LoadScene(SceneName::RobotCustomize));
  game.Advance(0.3f);
  EXPECT_TRUE(game.Screenshot(PicturePath("unlocking")));
  game.Advance(0.6f);
  EXPECT_EQ(Veiled(), all - 10);

  // Dressed with a piece of each kind the player has.
  for (const char* name :
       {"Piece_HAT_1", "Piece_ACCESSORY_EYES_1", "Piece_ACCESSORY_3", "Piece_LEGSFEET_2", "Piece_BODY_2"})
    ASSERT_TRUE(game.Tap(name)) << name;
  game.Advance(2.5f);
  EXPECT_TRUE(game.Screenshot(PicturePath("dressed")));

  // Back from an activity that reached a new piece of table 7.
  DataManager::SetTableXP(7, 1 * perLevel);
  DataManager::SetIsThereANewPiece(true);
  DataManager::SetNewPieceTableNumber(7);
  DataManager::SetHasDonePieceTutorial(false);
  ASSERT_TRUE(game.LoadScene(SceneName::RobotCustomize));
  game.Advance(1.0f);
  EXPECT_TRUE(RobotCustomizeManager::Instance()->tutorialFinger->owner()->activeSelf());
  EXPECT_TRUE(game.Screenshot(PicturePath("tutorial")));
}
