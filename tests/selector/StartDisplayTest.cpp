// The start-button display's pulse, its refresh on resume, and the card's
// centring and fading routines.
#include <gtest/gtest.h>

#include <cmath>

#include "model/DataManager.h"
#include "model/GameStatus.h"
#include "platform/system/Device.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "selector/ActivityInMenu.h"
#include "selector/ActivitySelectorManager.h"
#include "selector/BatteryManager.h"
#include "selector/StartButtonUI.h"
#include "selector/StartTargetGlow.h"
#include "support/GameHarness.h"
#include "uikit/ButtonAnimated.h"

namespace {

// A one-player selector screen past its intro, unless the test sets another mode first. The seen
// flag is stored before the scene loads, because the intro would otherwise hold the input. Both
// pointers are borrowed from the scene and last no longer than it does.
struct Screen {
  GameHarness game;
  ActivitySelectorManager* m = nullptr;
  StartButtonUI* ui = nullptr;
  Screen() {
    DataManager::SetHasSeenSelectorIntro(true);
    game.LoadScene("ActivitySelector");
    m = ActivitySelectorManager::Instance();
    ui = m->batteryManager->startButtonUI.get();
  }
};

// The two extremes start at the wrong ends, lo at 1 and hi at 0, so they can pass only if the
// samples really reach both limits. At 60 frames a second a step is about 0.008 alpha, well within
// the 0.02 allowed.
TEST(StartDisplayTest, PulsesBetweenItsLowestAlphaAndFull) {
  Screen s;
  ASSERT_NE(s.ui, nullptr);
  EXPECT_TRUE(s.ui->bPingPongActive);
  EXPECT_TRUE(s.ui->startButtonAnimated->interactable);
  EXPECT_TRUE(s.ui->unlimitedBatteryGO->activeSelf());
  float lo = 1, hi = 0;
  for (int i = 0; i < 60 * 4; ++i) {  // 4 s: more than one swing at 0.5 alpha per second
    s.game.AdvanceFrames(1);
    lo = std::min(lo, s.ui->startButtonStartTextCG->alpha);
    hi = std::max(hi, s.ui->startButtonStartTextCG->alpha);
    // The frame moves with the label, step for step.
    EXPECT_NEAR(s.ui->startButtonFrameCG->alpha - s.ui->startButtonStartTextCG->alpha, 0, 1e-4);
  }
  EXPECT_NEAR(lo, s.ui->minimunAlpha, 0.02f);
  EXPECT_NEAR(hi, 1, 0.02f);

  // Stopping the pulse freezes the alpha where it is. It neither jumps to full nor fades out.
  s.ui->DeactivatePingPong();
  const float held = s.ui->startButtonStartTextCG->alpha;
  s.game.Advance(0.5f);
  EXPECT_FLOAT_EQ(s.ui->startButtonStartTextCG->alpha, held);
}

TEST(StartDisplayTest, ResumingFromAPauseLightsTheDisplayAgain) {
  Screen s;
  // The display is lit when the screen opens, so it is put out by hand first. Otherwise the checks
  // after the resume would pass without any refresh.
  s.ui->DeactivatePingPong();
  s.ui->startButtonAnimated->interactable = false;
  Device::NotifyPause(true);
  s.game.AdvanceFrames(1);
  EXPECT_FALSE(s.ui->bPingPongActive);  // pausing does not refresh
  Device::NotifyPause(false);
  s.game.AdvanceFrames(1);
  EXPECT_TRUE(s.ui->bPingPongActive);
  EXPECT_TRUE(s.ui->startButtonAnimated->interactable);
}

TEST(StartDisplayTest, TheStartButtonPlaysTheCardInTheMiddle) {
  // The references are kept outside the loop because each pass has its own screen, which is gone
  // when the pass ends.
  std::vector<ActivitySO::Ref> started;
  for (float scroll : {0.0f, 1.0f}) {
    Screen s;
    s.m->_scrollRect->SetHorizontalNormalizedPosition(scroll);
    s.game.AdvanceFrames(2);
    const float middle = s.m->_scrollRect->viewport->transform().position().x;
    ActivityInMenu* expected = nullptr;
    // Distances are taken in world x, so the strip's scroll is included. With the middle at 960,
    // cards at 700 and 1100 are 260 and 140 away and the second wins. On a tie the earlier card
    // stays.
    for (auto& c : s.m->activitiesList)
      if (!expected ||
          std::abs(c->transform().position().x - middle) < std::abs(expected->transform().position().x - middle))
        expected = c.get();
    ASSERT_TRUE(s.game.Tap("StartDisplay"));
    EXPECT_EQ(GameStatus::Get().activity_selected, expected->activitySO) << scroll;
    EXPECT_TRUE(s.m->inputBlocker->activeSelf());
    started.push_back(GameStatus::Get().activity_selected);
  }
  EXPECT_NE(started[0], started[1]);  // scrolling changes which card is in the middle
}

// The card the start button starts wears the start glow, and only it; the
// glow follows the strip as it scrolls, and goes once starting has begun.
TEST(StartDisplayTest, TheStartGlowMarksTheCardTheButtonStarts) {
  for (bool multiplayer : {false, true}) {
    // The mode has to be set before the screen is made, since Screen loads the scene in its
    // constructor.
    GameStatus::Get().multiplayerMode = multiplayer;
    Screen s;
    auto* glow = s.game.Find<StartTargetGlow>();
    ASSERT_NE(glow, nullptr);
    // A glow counts when its component is enabled and its card is active too. A card hidden in
    // this mode shows nothing, whatever its glow says.
    auto lit = [&] {
      std::vector<ActivityInMenu*> on;
      for (auto& c : s.m->activitiesList)
        if (c->startTargetGlow->enabled() && c->owner()->activeInHierarchy()) on.push_back(c.get());
      return on;
    };
    s.game.AdvanceFrames(2);
    ASSERT_EQ(lit().size(), 1u) << multiplayer;
    EXPECT_EQ(lit()[0], s.m->CardForStartButton());
    // A fresh screen of one player: the second card is nearest the middle.
    const ActivityInMenu* first = lit()[0];
    if (!multiplayer) {
      EXPECT_EQ(first, s.m->activitiesList[1].get());
    }
    // Holds the marked card at the opening position, at half scroll and at full scroll. With two
    // players the first and last are not required to differ; there the mark just has to agree with
    // CardForStartButton.
    std::vector<const ActivityInMenu*> seen{first};
    for (float scroll : {0.5f, 1.0f}) {
      s.m->_scrollRect->SetHorizontalNormalizedPosition(scroll);
      s.game.AdvanceFrames(2);
      ASSERT_EQ(lit().size(), 1u);
      EXPECT_EQ(lit()[0], s.m->CardForStartButton());
      seen.push_back(lit()[0]);
    }
    if (!multiplayer) {
      EXPECT_NE(seen.front(), seen.back()) << "the glow follows the scroll";
    }
    // Taken before the tap, because afterwards no card is lit and there would be nothing to
    // compare with.
    const ActivityInMenu* marked = lit()[0];
    ASSERT_TRUE(s.game.Tap("StartDisplay"));
    EXPECT_EQ(GameStatus::Get().activity_selected, marked->activitySO) << "the marked card is the one started";
    s.game.AdvanceFrames(1);
    EXPECT_TRUE(lit().empty()) << "no mark once the start show runs";
  }
  GameStatus::Get().multiplayerMode = false;
}

// Both routines run side by side on one element. Centring takes x from 180 to 0 and leaves y at
// 36, while the fade takes alpha to 0. After 0.5 s the progress is 0.4, so both values must lie
// strictly between their ends.
TEST(StartDisplayTest, CardRoutinesCentreAndFadeAnElement) {
  Screen s;
  ActivityInMenu* card = s.m->activitiesList.front().get();
  SceneObject* el = card->exercesiceUIGO.get();
  el->transform().SetAnchoredPosition({180, 36});
  // The fade is read from this CanvasGroup, so it has to be on the element before the routine
  // starts.
  auto* cg = el->AddComponent<CanvasGroup>();
  card->StartRoutine(card->C_CenterVariantButtonAnim(el));
  card->StartRoutine(card->C_FadeVariantButtonAnim(el));
  s.game.Advance(0.5f);
  const Vec2 mid = el->transform().anchoredPosition();
  EXPECT_GT(mid.x, 0);
  EXPECT_LT(mid.x, 180);
  EXPECT_FLOAT_EQ(mid.y, 36);
  EXPECT_GT(cg->alpha, 0);
  EXPECT_LT(cg->alpha, 1);
  s.game.Advance(1.5f);  // 0.8 progress per second: done after 1.25 s
  EXPECT_FLOAT_EQ(el->transform().anchoredPosition().x, 0);
  EXPECT_FLOAT_EQ(el->transform().anchoredPosition().y, 36);
  EXPECT_FLOAT_EQ(cg->alpha, 0);
}

}  // namespace
