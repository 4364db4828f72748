// The picker: only a device with several children sees it after the logos;
// a tap on a card plays as that child (its own data and language) and opens
// the menu; adding and deleting wait for the parental gate.
#include <gtest/gtest.h>

#include "localization/LocalizationManager.h"
#include "model/DataManager.h"
#include "platform/core/Scenes.h"
#include "profiles/ProfileStore.h"
#include "scenes/ProfilePickerScene.h"
#include "shell/ParentalGate.h"
#include "support/GameHarness.h"

namespace {

TEST(ProfilePicker, OpensOnlyWithSeveralChildrenAndPlaysAsTheOneTapped) {
  GameHarness game;
  EXPECT_STREQ(ProfilePickerScene::SceneAfterLogos(), "Menu");  // one child: the game as before
  DataManager::SetTableXP(4, 10);
  const auto leo = ProfileStore::Add("Leo", 2);
  ASSERT_TRUE(leo);
  ASSERT_TRUE(ProfileStore::SwitchTo(*leo));
  DataManager::SetIdioma("es");
  DataManager::SetTableXP(4, 250);
  ASSERT_TRUE(ProfileStore::SwitchTo(1));
  EXPECT_STREQ(ProfilePickerScene::SceneAfterLogos(), "ProfilePicker");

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
  auto* gate = game.Find<ParentalGate>();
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

}  // namespace
