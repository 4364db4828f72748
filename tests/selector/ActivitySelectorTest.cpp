// The activity selector: layouts per mode, numbering, the intro and the
// scroll memory, arrows, the back key, and the start show into an activity.
#include <gtest/gtest.h>

#include <map>

#include "model/DataManager.h"
#include "model/GameStatus.h"
#include "platform/core/Scenes.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "selector/ActivityInMenu.h"
#include "selector/ActivitySelectorManager.h"
#include "selector/LevelDropdownController.h"
#include "shell/CurtainsManager.h"
#include "support/GameHarness.h"
#include "uikit/AnimCanvasGroupPlayer.h"

namespace {

// The activity scenes may not exist in this build yet: stand-ins that only
// name themselves, so a load can be seen.
void EnsureActivityScenes() {
  for (const char* name : {"Actividad", "1VS1", "Menu", "RobotCustomize"})
    if (!Scenes::Exists(name)) Scenes::Register(name, [] {});
}

struct Selector {
  GameHarness game;
  ActivitySelectorManager* m = nullptr;

  // `seenIntro` false: a first visit.
  explicit Selector(bool multiplayer, bool seenIntro = true, std::function<void()> before = {}) {
    GameStatus::Get().multiplayerMode = multiplayer;
    DataManager::SetHasSeenSelectorIntro(seenIntro);
    if (before) before();
    EnsureActivityScenes();
    game.LoadScene("ActivitySelector");
    m = ActivitySelectorManager::Instance();
  }
  ~Selector() { GameStatus::Get().multiplayerMode = false; }

  std::vector<ActivityInMenu*> Cards() const {
    std::vector<ActivityInMenu*> out;
    for (auto& c : m->activitiesList) out.push_back(c.get());
    return out;
  }
  bool Blocked() const { return m->inputBlocker->activeSelf(); }
};

TEST(ActivitySelectorTest, OnePlayerNumbersEveryCardAndShowsBestScores) {
  Selector s(false);
  ASSERT_NE(s.m, nullptr);
  const auto cards = s.Cards();
  ASSERT_EQ(cards.size(), ActivitySO::GameList().size());
  for (size_t i = 0; i < cards.size(); ++i) {
    EXPECT_EQ(cards[i]->numberText->text(), std::to_string(i + 1));
    EXPECT_TRUE(cards[i]->owner()->activeInHierarchy());
    EXPECT_TRUE(cards[i]->highScoreGO->activeSelf());
    EXPECT_EQ(cards[i]->maxScoreText->text(), "-");  // fresh install
  }
  EXPECT_TRUE(s.m->singlePlayerTopHud->activeSelf());
  EXPECT_FALSE(s.m->multiplayerTopHud->activeSelf());
  EXPECT_EQ(s.m->centerBGImage->color, s.m->singleplayerCenterBGColor);
}

TEST(ActivitySelectorTest, TwoPlayersHideTheHoldersOfOnePlayerCards) {
  Selector s(true);
  int expected = 1;
  int hidden = 0;
  for (ActivityInMenu* card : s.Cards()) {
    SceneObject* holder = card->owner()->parent();
    if (card->activitySO->canBePlayedInMultiplayer) {
      EXPECT_TRUE(holder->activeSelf());
      EXPECT_EQ(card->numberText->text(), std::to_string(expected++));
      EXPECT_FALSE(card->highScoreGO->activeSelf());
      EXPECT_FLOAT_EQ(card->exercesiceUIGO->transform().anchoredPosition().y, card->yPosWithoutHighScore);
    } else {
      ++hidden;
      EXPECT_FALSE(holder->activeSelf());
      EXPECT_TRUE(card->owner()->activeSelf());  // the card itself stays on
    }
  }
  EXPECT_GT(hidden, 0);
  EXPECT_TRUE(s.m->multiplayerTopHud->activeSelf());
  EXPECT_FALSE(s.m->singlePlayerTopHud->activeSelf());
  EXPECT_EQ(s.m->centerBGImage->color, s.m->multiplayerCenterBGColor);
}

TEST(ActivitySelectorTest, NewPieceHintOnlyForOnePlayerWithAPieceWaiting) {
  struct Case {
    bool multiplayer, newPiece, tutorialDone, shown;
  } cases[] = {
      {false, true, false, true}, {false, true, true, false},  {false, false, false, false},
      {true, true, false, false}, {true, false, false, false},
  };
  for (const Case& c : cases) {
    Selector s(c.multiplayer, true, [&] {
      DataManager::SetIsThereANewPiece(c.newPiece);
      DataManager::SetHasDonePieceTutorial(c.tutorialDone);
    });
    EXPECT_EQ(s.m->tutorialGO->activeSelf(), c.shown) << c.multiplayer << c.newPiece << c.tutorialDone;
    if (c.shown) {
      EXPECT_LT(s.m->tutorialCG->alpha, 0.2f);
      s.game.Advance(0.6f);
      EXPECT_FLOAT_EQ(s.m->tutorialCG->alpha, 1);
    }
  }
}

TEST(ActivitySelectorTest, FirstVisitPlaysTheIntroLaterVisitsRestoreTheScrollOfTheirMode) {
  {
    Selector s(false, false, [] { DataManager::SetScrollRectLastSinglePlayerHorPos(-500); });
    EXPECT_TRUE(DataManager::HasSeenSelectorIntro());
    EXPECT_TRUE(s.Blocked());
    EXPECT_FLOAT_EQ(s.m->activitiesContainer->transform().anchoredPosition().x, 0);  // not restored
    for (ActivityInMenu* card : s.Cards()) EXPECT_FLOAT_EQ(card->activityCanvasGroupPlayer->targetCG->alpha, 0.1f);
    EXPECT_FALSE(s.m->introParticlesGO->activeSelf());
    s.game.Advance(5);
    EXPECT_FALSE(s.Blocked());
    EXPECT_TRUE(s.m->introParticlesGO->activeSelf());
    for (ActivityInMenu* card : s.Cards()) EXPECT_FLOAT_EQ(card->activityCanvasGroupPlayer->targetCG->alpha, 1);
  }
  struct Case {
    bool multiplayer;
    float expected;
  } cases[] = {{false, -420}, {true, -260}};
  for (const Case& c : cases) {
    Selector s(c.multiplayer, true, [] {
      DataManager::SetScrollRectLastSinglePlayerHorPos(-420);
      DataManager::SetScrollRectLastMultiPlayerHorPos(-260);
    });
    EXPECT_FALSE(s.Blocked());
    EXPECT_FLOAT_EQ(s.m->activitiesContainer->transform().anchoredPosition().x, c.expected);
  }
}

TEST(ActivitySelectorTest, ArrowsStepTheStripAndHideAtTheEnds) {
  Selector s(false);
  s.game.AdvanceFrames(2);
  EXPECT_FALSE(s.m->leftArrowGO->activeSelf());  // at the left end
  EXPECT_TRUE(s.m->rightArrowGO->activeSelf());
  s.m->_scrollRect->SetHorizontalNormalizedPosition(0.95f);
  s.m->B_RightArrow();
  EXPECT_FLOAT_EQ(s.m->_scrollRect->horizontalNormalizedPosition(), 1);
  s.game.AdvanceFrames(2);
  EXPECT_FALSE(s.m->rightArrowGO->activeSelf());
  EXPECT_TRUE(s.m->leftArrowGO->activeSelf());
  ASSERT_TRUE(s.game.Tap("LeftArrow"));
  EXPECT_NEAR(s.m->_scrollRect->horizontalNormalizedPosition(), 0.9f, 1e-4);
  s.game.AdvanceFrames(2);
  EXPECT_TRUE(s.m->rightArrowGO->activeSelf());
  s.m->_scrollRect->SetHorizontalNormalizedPosition(0.05f);
  s.m->B_LeftArrow();
  EXPECT_FLOAT_EQ(s.m->_scrollRect->horizontalNormalizedPosition(), 0);
}

TEST(ActivitySelectorTest, AStripThatFitsTheScreenHasNoArrows) {
  Selector s(true);  // three two-player cards fit
  s.game.AdvanceFrames(2);
  ASSERT_LE(s.m->_scrollRect->ContentBounds().width, s.m->_scrollRect->ViewRect().width + 0.5f);
  EXPECT_FALSE(s.m->leftArrowGO->activeSelf());
  EXPECT_FALSE(s.m->rightArrowGO->activeSelf());
  // ...and sits in the middle.
  const Rect bounds = s.m->_scrollRect->ContentBounds();
  const Rect view = s.m->_scrollRect->ViewRect();
  EXPECT_NEAR(bounds.x + bounds.width / 2, view.x + view.width / 2, 2);
}

TEST(ActivitySelectorTest, BackKeyIsIgnoredDuringTheIntroAndTheStart) {
  {
    Selector s(false, false);  // intro running
    s.game.Key("Escape");
    s.game.AdvanceFrames(2);
    EXPECT_FALSE(CurtainsManager::AreCurtainsCurrentlyActive());
    s.game.Advance(4);
    s.game.Key("Escape");
    s.game.AdvanceFrames(2);
    EXPECT_TRUE(CurtainsManager::AreCurtainsCurrentlyActive());  // idle: back to the menu
    EXPECT_TRUE(s.game.AdvanceUntil([] { return Scenes::ActiveSceneName() == "Menu"; }, 5));
  }
  {
    Selector s(false);
    s.m->StartPressed(s.Cards()[0]);
    s.game.AdvanceFrames(2);
    s.game.Key("Escape");
    s.game.AdvanceFrames(2);
    EXPECT_FALSE(CurtainsManager::AreCurtainsCurrentlyActive());
    EXPECT_EQ(Scenes::ActiveSceneName(), "ActivitySelector");
  }
}

TEST(ActivitySelectorTest, BackKeyClosesAnOpenLevelListBeforeLeaving) {
  Selector s(false);
  s.game.Advance(1);
  ASSERT_TRUE(s.game.Tap("LevelsButton"));
  s.game.Advance(0.5f);
  ASSERT_TRUE(s.m->LevelDropdownController->isShown);
  s.game.Key("Escape");
  s.game.Advance(0.5f);
  EXPECT_FALSE(s.m->LevelDropdownController->isShown);
  EXPECT_FALSE(CurtainsManager::AreCurtainsCurrentlyActive());
  EXPECT_EQ(Scenes::ActiveSceneName(), "ActivitySelector");
  s.game.Key("Escape");  // nothing open now: back to the menu
  EXPECT_TRUE(s.game.AdvanceUntil([] { return Scenes::ActiveSceneName() == "Menu"; }, 5));
}

// When each card's switch-off began, in seconds after the start; -1: when
// the curtains were asked.
std::map<int, float> SwitchOffTimes(Selector& s, int chosen, float limit) {
  std::map<int, float> began;
  const auto cards = s.Cards();
  s.m->StartPressed(cards[size_t(chosen)]);
  float t = 0;
  while (t < limit && !CurtainsManager::AreCurtainsCurrentlyActive()) {
    s.game.AdvanceFrames(1);
    t += s.game.step();
    for (size_t i = 0; i < cards.size(); ++i)
      if (!began.count(int(i)) && cards[i]->activityCanvasGroupPlayer->IsAnimPlaying()) began[int(i)] = t;
  }
  began[-1] = t;
  return began;
}

TEST(ActivitySelectorTest, StartingTheLeftCardSwitchesTheOthersOffThenCloses) {
  Selector s(false);
  const auto cards = s.Cards();
  const auto began = SwitchOffTimes(s, 0, 10);
  EXPECT_EQ(GameStatus::Get().activity_selected, cards[0]->activitySO);
  EXPECT_FALSE(began.count(0));  // the chosen card stays lit
  ASSERT_TRUE(began.count(1));
  // Flight and growth take about 1.25 s, then 0.35 s for the burst.
  EXPECT_NEAR(began.at(1), 1.25f + 0.35f, 0.1f);
  float last = began.at(1);
  for (size_t i = 2; i < cards.size(); ++i) {
    ASSERT_TRUE(began.count(int(i))) << i;
    EXPECT_GE(began.at(int(i)), last);
    EXPECT_LE(began.at(int(i)) - last, 0.2f + 2 * s.game.step()) << i;
    last = began.at(int(i));
  }
  EXPECT_NEAR(began.at(-1) - last, 1.0f, 0.1f);
  EXPECT_FALSE(s.Blocked());  // released once the curtains were asked
  EXPECT_TRUE(s.game.AdvanceUntil([] { return Scenes::ActiveSceneName() == "Actividad"; }, 5));
}

TEST(ActivitySelectorTest, TwoPlayerStartLoadsTheRaceAndAnimatesOnlyShownCards) {
  Selector s(true);
  const auto cards = s.Cards();
  const auto began = SwitchOffTimes(s, 0, 10);
  for (size_t i = 1; i < cards.size(); ++i)
    EXPECT_EQ(began.count(int(i)) > 0, cards[i]->activitySO->canBePlayedInMultiplayer) << i;
  EXPECT_TRUE(s.game.AdvanceUntil([] { return Scenes::ActiveSceneName() == "1VS1"; }, 5));
}

TEST(ActivitySelectorTest, StartSavesTheScrollOfItsMode) {
  for (bool multiplayer : {false, true}) {
    Selector s(multiplayer, true, [] {
      DataManager::SetScrollRectLastSinglePlayerHorPos(-55);
      DataManager::SetScrollRectLastMultiPlayerHorPos(0);
    });
    s.m->_scrollRect->SetHorizontalNormalizedPosition(0.3f);
    s.game.AdvanceFrames(2);
    const float x = s.m->activitiesContainer->transform().anchoredPosition().x;
    // Three two-player cards fit the screen: their strip does not move.
    if (!multiplayer) {
      ASSERT_LT(x, -100);
    }
    ActivityInMenu* visible = nullptr;
    for (ActivityInMenu* c : s.Cards())
      if (c->owner()->activeInHierarchy() && c->transform().position().x > 0) {
        visible = c;
        break;
      }
    ASSERT_NE(visible, nullptr);
    ASSERT_TRUE(s.game.Tap(visible->owner()->Find("PlayButton")));
    EXPECT_TRUE(s.Blocked());
    EXPECT_EQ(GameStatus::Get().activity_selected, visible->activitySO);
    EXPECT_FLOAT_EQ(
        multiplayer ? DataManager::ScrollRectLastMultiPlayerHorPos() : DataManager::ScrollRectLastSinglePlayerHorPos(),
        x);
    // The other mode's position is left alone.
    EXPECT_FLOAT_EQ(
        multiplayer ? DataManager::ScrollRectLastSinglePlayerHorPos() : DataManager::ScrollRectLastMultiPlayerHorPos(),
        multiplayer ? -55 : 0);
  }
}

TEST(ActivitySelectorTest, BestScoreText) {
  struct Case {
    float best;
    const char* text;
  } cases[] = {{0, "-"}, {57, "57"}, {57.9f, "57"}, {0.5f, "-"}, {1230, "1230"}};
  for (const Case& c : cases) EXPECT_EQ(ActivityInMenu::ScoreText(c.best), c.text) << c.best;

  Selector s(false, true, [] { GameStatus::Get().SetExerciseScore(ActivityKind::TABLE_RANDOM, 0, 57); });
  for (ActivityInMenu* card : s.Cards()) {
    const bool scored = card->activitySO->activity_type == ActivityKind::TABLE_RANDOM && card->activitySO->variant == 0;
    EXPECT_EQ(card->maxScoreText->text(), scored ? "57" : "-");
  }
}

}  // namespace
