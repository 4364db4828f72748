// The picker: only a device with several children sees it after the logos;
// a tap on a card plays as that child (its own data and language) and opens
// the menu; adding and deleting wait for the parental gate.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "localization/LocalizationManager.h"
#include "model/DataManager.h"
#include "platform/core/Scenes.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "profiles/NameAlphabet.h"
#include "profiles/ProfileStore.h"
#include "scenes/ProfilePickerScene.h"
#include "shell/CompanySceneManager.h"
#include "shell/ParentalGate.h"
#include "support/GameHarness.h"

namespace {

TEST(ProfilePicker, OpensOnlyWithSeveralChildrenAndPlaysAsTheOneTapped) {
  GameHarness game;
  EXPECT_STREQ(CompanySceneManager::SceneAfterLogos(), "Menu");  // one child: the game as before
  DataManager::SetTableXP(4, 10);
  const auto leo = ProfileStore::Add("Leo", 2);
  ASSERT_TRUE(leo);
  ASSERT_TRUE(ProfileStore::SwitchTo(*leo));
  DataManager::SetIdioma("es");
  DataManager::SetTableXP(4, 250);
  ASSERT_TRUE(ProfileStore::SwitchTo(1));
  EXPECT_STREQ(CompanySceneManager::SceneAfterLogos(), "ProfilePicker");

  ASSERT_TRUE(game.LoadScene("ProfilePicker"));
  ASSERT_NE(game.Object("PickerCanvas/Children/Child1"), nullptr);
  ASSERT_TRUE(game.Tap("PickerCanvas/Children/Child" + std::to_string(*leo)));
  EXPECT_TRUE(game.AdvanceUntil([] { return Scenes::ActiveSceneName() == "Menu"; }, 5));
  EXPECT_EQ(ProfileStore::ActiveId(), *leo);
  EXPECT_EQ(DataManager::GetTableXP(4), 250);
  EXPECT_EQ(LocalizationManager::Language(), "es");
}

TEST(ProfilePicker, AddingAndDeletingWaitForTheGate) {
  GameHarness game;
  const auto ana = ProfileStore::Add("Ana", 1);
  ASSERT_TRUE(ana);
  ASSERT_TRUE(game.LoadScene("ProfilePicker"));
  auto* gate = game.Get<ParentalGate>("ParentalGate");
  ASSERT_NE(gate, nullptr);

  ASSERT_TRUE(game.Tap("PickerCanvas/Children/AddChild"));
  game.AdvanceFrames(2);
  EXPECT_TRUE(gate->IsOpen());
  EXPECT_EQ(ProfileStore::Profiles().size(), 2u);  // nothing until a grown-up passes
  gate->B_Close();
  game.AdvanceFrames(2);

  ASSERT_TRUE(game.Tap("PickerCanvas/Children/Child" + std::to_string(*ana) + "/Delete"));
  game.AdvanceFrames(2);
  EXPECT_TRUE(gate->IsOpen());
  EXPECT_NE(ProfileStore::Find(*ana), nullptr);
}

// Pictures for looking at go to the build folder, as the robot's do.
std::string PicturePath(const std::string& name) {
  const char* bin = std::getenv("ROBOTABLAS_TEST_BINARY_DIR");
  std::filesystem::path dir = bin ? std::filesystem::path(bin) / "pictures" : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(dir);
  return (dir / ("profiles_" + name + ".png")).string();
}

void PassGate(GameHarness& game, ParentalGate* gate) {
  ASSERT_TRUE(gate->IsOpen());
  const Vec2 at = gate->holdButton->transform().WorldRect().center();
  EventSystem::PointerDown(7, at);
  game.Advance(gate->holdSeconds + 0.2f);
  EventSystem::PointerUp(7, at);
  game.AdvanceFrames(2);
}

TEST(ProfilePicker, AGrownUpTypesANewNameOnTheKeys) {
  GameHarness game;
  ASSERT_TRUE(game.LoadScene("ProfilePicker"));
  ASSERT_TRUE(game.Tap("PickerCanvas/Children/Child1/Rename"));
  game.AdvanceFrames(2);
  EXPECT_EQ(game.Object("RenamePanel"), nullptr);  // not before the gate
  PassGate(game, game.Get<ParentalGate>("ParentalGate"));
  ASSERT_NE(game.Object("RenamePanel"), nullptr);
  // Erase the shown name, then type "Leo Ña" (English keys have no Ñ: N).
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(game.Tap("RenamePanel/Card/Erase"));
  EXPECT_EQ(game.Get<Text>("RenamePanel/Card/Name")->text(), "_");
  const auto letters = NameAlphabet::For("en");
  auto key = [&](char c) {
    for (size_t i = 0; i < letters.size(); ++i)
      if (letters[i].upper == std::string(1, char(std::toupper(c)))) return "RenamePanel/Card/Key" + std::to_string(i);
    return std::string("missing");
  };
  for (char c : std::string("leo")) ASSERT_TRUE(game.Tap(key(c)));
  ASSERT_TRUE(game.Tap("RenamePanel/Card/Space"));
  ASSERT_TRUE(game.Tap("RenamePanel/Card/Space"));  // one space between words
  for (char c : std::string("na")) ASSERT_TRUE(game.Tap(key(c)));
  EXPECT_EQ(game.Get<Text>("RenamePanel/Card/Name")->text(), "Leo Na");
  game.Screenshot(PicturePath("rename"));
  ASSERT_TRUE(game.Tap("RenamePanel/Card/OK"));
  game.AdvanceFrames(3);
  EXPECT_EQ(ProfileStore::Find(1)->name, "Leo Na");
  EXPECT_EQ(game.Object("RenamePanel"), nullptr);
  EXPECT_EQ(game.Get<Text>("PickerCanvas/Children/Child1/Name")->text(), "Leo Na");
}

}  // namespace
