// From the main menu through the selector into an activity, by taps only.
#include <gtest/gtest.h>

#include "localization/LocalizationManager.h"
#include "model/DataManager.h"
#include "model/GameStatus.h"
#include "platform/core/Scenes.h"
#include "platform/ui/Text.h"
#include "selector/ActivityInMenu.h"
#include "selector/ActivitySelectorManager.h"
#include "shell/CurtainsManager.h"
#include "support/GameHarness.h"

namespace {

TEST(SelectorFlowTest, MenuToSelectorToActivityForEachMode) {
  struct Case {
    const char* menuButton;
    bool multiplayer;
    const char* activityScene;
  } cases[] = {{"OnePlayerButton", false, "Actividad"}, {"TwoPlayersButton", true, "1VS1"}};
  for (const Case& c : cases) {
    GameHarness game(HarnessOptions{.language = SystemLanguage::Spanish});
    game.LoadScene("Menu");
    game.Advance(0.5f);
    ASSERT_TRUE(game.Tap(c.menuButton));
    ASSERT_TRUE(game.AdvanceUntil([] { return Scenes::ActiveSceneName() == "ActivitySelector"; }, 5));
    EXPECT_EQ(GameStatus::Get().multiplayerMode, c.multiplayer);
    ActivitySelectorManager* m = ActivitySelectorManager::Instance();
    ASSERT_NE(m, nullptr);
    // First visit: the intro holds the input, then the cards are ready.
    game.AdvanceFrames(2);
    EXPECT_TRUE(m->inputBlocker->activeSelf());
    ASSERT_TRUE(game.AdvanceUntil(
        [m] { return !m->inputBlocker->activeSelf() && !CurtainsManager::AreCurtainsCurrentlyActive(); }, 8));
    ActivityInMenu* card = m->activitiesList.front().get();
    EXPECT_EQ(card->titleText->text(), LocalizationManager::LocalizeString(card->activitySO->nameInMenu));
    EXPECT_NE(card->titleText->text(), card->activitySO->nameInMenu);  // shown in Spanish
    const ActivitySO::Ref chosen = card->activitySO;                   // the card goes with its scene
    ASSERT_TRUE(game.Tap(card->gameObject()->Find("PlayButton")));
    ASSERT_TRUE(game.AdvanceUntil([&] { return Scenes::ActiveSceneName() == c.activityScene; }, 8));
    EXPECT_EQ(GameStatus::Get().activity_selected, chosen);
    EXPECT_TRUE(DataManager::HasSeenSelectorIntro());
    GameStatus::Get().multiplayerMode = false;
  }
}

}  // namespace
