// From the main menu through the selector into an activity, by taps only.
#include <gtest/gtest.h>

#include <set>

#include "gameplay/MultiplicationManager.h"
#include "localization/LocalizationManager.h"
#include "model/DataManager.h"
#include "model/GameStatus.h"
#include "platform/core/Scenes.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "selector/ActivityInMenu.h"
#include "selector/ActivitySelectorManager.h"
#include "shell/CurtainsManager.h"
#include "support/GameHarness.h"

namespace {

// Both modes take the same path, and each pass builds its own harness. The second pass expects the
// intro again although the first one left it marked as seen, so it relies on a new harness
// starting with a fresh store.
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
    // A tap on a menu button does not change the scene at once, so the wait is bounded and a scene
    // that never comes fails here.
    ASSERT_TRUE(game.AdvanceUntil([] { return Scenes::ActiveSceneName() == "ActivitySelector"; }, 5));
    EXPECT_EQ(GameStatus::Get().multiplayerMode, c.multiplayer);
    ActivitySelectorManager* m = ActivitySelectorManager::Instance();
    ASSERT_NE(m, nullptr);
    // First visit: the intro holds the input, then the cards are ready.
    game.AdvanceFrames(2);
    EXPECT_TRUE(m->inputBlocker->activeSelf());
    // Two things have to end before a card can be tapped: the intro's hold on the input and the
    // curtains' movement.
    ASSERT_TRUE(game.AdvanceUntil(
        [m] { return !m->inputBlocker->activeSelf() && !CurtainsManager::AreCurtainsCurrentlyActive(); }, 8));
    ActivityInMenu* card = m->activitiesList.front().get();
    // nameInMenu is a localization key, not a text to show. Comparing with the lookup alone would
    // also pass if the lookup handed the key back, so the next check rules that out.
    EXPECT_EQ(card->titleText->text(), LocalizationManager::LocalizeString(card->activitySO->nameInMenu));
    EXPECT_NE(card->titleText->text(), card->activitySO->nameInMenu);  // shown in Spanish
    const ActivitySO::Ref chosen = card->activitySO;                   // the card goes with its scene
    ASSERT_TRUE(game.Tap(card->owner()->Find("PlayButton")));
    ASSERT_TRUE(game.AdvanceUntil([&] { return Scenes::ActiveSceneName() == c.activityScene; }, 8));
    EXPECT_EQ(GameStatus::Get().activity_selected, chosen);
    EXPECT_TRUE(DataManager::HasSeenSelectorIntro());
    // The mode lives in the shared GameStatus and would otherwise carry over into the next test.
    GameStatus::Get().multiplayerMode = false;
  }
}

TEST(SelectorFlowTest, ANewPlayerStartsWithTableOneChosen) {
  // A child's first run, as it gets there: menu, one player, the random card.
  GameHarness game;
  game.LoadScene("Menu");
  game.Advance(0.5f);
  ASSERT_TRUE(game.Tap("OnePlayerButton"));
  ASSERT_TRUE(game.AdvanceUntil([] { return Scenes::ActiveSceneName() == "ActivitySelector"; }, 5));
  ActivitySelectorManager* m = ActivitySelectorManager::Instance();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(game.AdvanceUntil(
      [m] { return !m->inputBlocker->activeSelf() && !CurtainsManager::AreCurtainsCurrentlyActive(); }, 8));
  // The card is found by its kind and variant, so reordering the list does not break this test.
  // Empty entries are skipped.
  ActivityInMenu* random = nullptr;
  for (const auto& card : m->activitiesList)
    if (card && card->activitySO->activity_type == ActivityKind::TABLE_RANDOM && card->activitySO->variant == 0)
      random = card.get();
  ASSERT_NE(random, nullptr);
  ASSERT_TRUE(game.Tap(random->owner()->Find("PlayButton")));
  ASSERT_TRUE(game.AdvanceUntil([] { return Scenes::ActiveSceneName() == "Actividad"; }, 8));
  game.Advance(1);
  // By the time an activity opens the intro already counts as seen, as the test above checks.
  // Table 1 therefore has to be in the store by then or be put there without the help of that
  // flag.
  EXPECT_TRUE(DataManager::GetTableSelectedStatus(1));
  auto* tile = game.Object("MultipleTablePicker/Table1");
  ASSERT_NE(tile, nullptr);
  EXPECT_TRUE(tile->GetComponent<Toggle>()->isOn()) << "the picker shows table 1 chosen";
  ASSERT_TRUE(game.Tap("GO"));
  game.Advance(4);
  std::set<int> tables;
  // The set folds the many exercises into their tables. Equality asks for both halves: tables 1, 2
  // and 3 each turn up at least once, and no other table does.
  for (const auto& e : game.Find<MultiplicationManager>()->ejercicios) tables.insert(e->tabla);
  EXPECT_EQ(tables, (std::set<int>{1, 2, 3}));
}

}  // namespace
