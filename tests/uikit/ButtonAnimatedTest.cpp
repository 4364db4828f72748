// Animated button: clean taps click, drags never do, animations start on the
// next frame, a non-interactable button ignores everything.
#include <gtest/gtest.h>

#include "look/UIKit.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "uikit/AnimScalePlayer.h"
#include "uikit/AnimationSO.h"
#include "uikit/ButtonAnimated.h"

namespace {

// Builds one animated button on a canvas, feeds it pointer events at its centre and ticks the
// world so that the animations they ask for can run. The scale player gets the matching animation
// in a frame step after the event, so a tick is needed between an event and a check of the scale.
// Press and release share one player and the same start and end scales, and differ only in the
// direction of their curves. The last two tests put buttons made by the kits through the same
// presses.
constexpr float kStep = 1.0f / 60.0f;

class ButtonAnimatedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    EventSystem::Install();
    EventSystem::Reset();
    press.animationCurve = AnimationCurve::Linear(0, 0, 1, 1);
    press.animTime = 0.1f;
    // The release runs its curve downwards over the same scales instead of reversing the player: 1
    // + (0.5 - 1) * 1 = 0.5 at its start and 1 at its end.
    release.animationCurve = AnimationCurve::Linear(0, 1, 1, 0);
    release.animTime = 0.1f;
    ConstructionScope scope;
    SceneObject* canvas = SceneObject::CreateUI("Canvas");
    canvas->AddComponent<Canvas>();
    obj = SceneObject::CreateUI("Button", canvas);
    obj->transform().SetFixed({0.5f, 0.5f}, {0, 0}, {300, 150});
    obj->AddComponent<Image>();
    player = obj->AddComponent<AnimScalePlayer>();
    player->targetT = obj;
    player->startPos = {1, 1, 1};
    player->endPos = {0.5f, 0.5f, 1};
    player->modifyX = player->modifyY = true;
    button = obj->AddComponent<ButtonAnimated>();  // finds the player on its object
    button->pressAnimSO = &press;
    button->releaseAnimSO = &release;
    button->OnClickFunction.AddListener([this] { ++clicks; });
    button->OnDownFunction.AddListener([this] { ++downs; });
  }
  void TearDown() override {
    EventSystem::Reset();
    World::Get().Reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) World::Get().Tick(kStep);
  }
  Vec2 Centre() const { return obj->transform().WorldRect().center(); }
  float Scale() const { return obj->transform().localScale().x; }

  AnimationSO press, release;
  SceneObject* obj = nullptr;
  AnimScalePlayer* player = nullptr;
  ButtonAnimated* button = nullptr;
  int clicks = 0, downs = 0;
};

TEST_F(ButtonAnimatedTest, CleanTapRunsDownAtPressClickAtReleaseAndBothAnimations) {
  EXPECT_EQ(button->animPlayer.get(), player);
  EventSystem::PointerDown(1, Centre());
  Frames(1);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(button->pointerDown);
  EXPECT_EQ(player->animSO, &press);  // started in the frame step after the press
  // Ten frames are 0.17 s, more than the 0.1 s press, so the button rests at its end scale.
  Frames(10);
  EXPECT_FLOAT_EQ(Scale(), 0.5f);
  EventSystem::PointerUp(1, Centre());
  Frames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(player->animSO, &release);
  Frames(10);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);  // the release curve ends at 0: back to the start scale
}

TEST_F(ButtonAnimatedTest, PressDragReleaseAnimatesButNeverClicks) {
  const Vec2 c = Centre();
  EventSystem::PointerDown(1, c);
  Frames(1);
  // Five units past the threshold, so this one move is enough to turn the press into a drag.
  EventSystem::PointerMove(1, c + Vec2{EventSystem::dragThreshold + 5, 0});
  Frames(1);
  EXPECT_FALSE(button->buttonProcessSuccesful);
  EXPECT_TRUE(button->pointerUp);
  EXPECT_EQ(player->animSO, &release);  // the release animation plays at the drag
  EventSystem::PointerMove(1, c);       // back over the button
  EventSystem::PointerUp(1, c);
  Frames(20);
  EXPECT_EQ(downs, 1);
  // Coming back over the button before the release does not restore the click.
  EXPECT_EQ(clicks, 0);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

// A strip that follows the finger, as the selector's scroll view does.
class Dragger : public Component {
 public:
  int drags = 0;
  // The mask names the events this component takes. Begin and end are taken too, but only the
  // moves between them are counted.
  uint32_t PointerEventMask() const override { return kBeginDrag | kDrag | kEndDrag; }
  void OnDrag(PointerEventData&) override { ++drags; }
};

TEST_F(ButtonAnimatedTest, SwipeOverAButtonInAStripMovesTheStripAndNeverClicks) {
  Dragger* strip = nullptr;
  {
    ConstructionScope scope;
    // The strip sits on the canvas, the button's parent, so the drag has to reach it although the
    // finger lies on the button.
    strip = obj->parent()->AddComponent<Dragger>();
  }
  const Vec2 c = Centre();
  EventSystem::PointerDown(1, c);
  Frames(1);
  for (int i = 1; i <= 5; ++i) {
    EventSystem::PointerMove(1, c + Vec2{8.0f * i, 0});
    Frames(1);
  }
  EventSystem::PointerUp(1, c);
  Frames(20);
  EXPECT_GT(strip->drags, 0);  // the strip still gets the drag
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->buttonProcessSuccesful);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(ButtonAnimatedTest, NotInteractableIgnoresPressReleaseDragAndPlaysNothing) {
  button->interactable = false;
  const Vec2 c = Centre();
  EventSystem::PointerDown(1, c);
  Frames(1);
  EventSystem::PointerMove(1, c + Vec2{40, 0});
  Frames(1);
  EventSystem::PointerUp(1, c);
  Frames(5);
  // Also when the events arrive directly, as they would for a press that began while interactable.
  PointerEventData e;
  button->OnPointerDown(e);
  button->OnBeginDrag(e);
  button->OnPointerUp(e);
  button->OnPointerClick(e);
  Frames(5);
  EXPECT_EQ(downs, 0);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->pointerDown);
  EXPECT_FALSE(button->pointerUp);
  // SetUp leaves animSO empty and a play sets it, so null shows that nothing was started, not
  // merely that the scale came back.
  EXPECT_EQ(player->animSO, nullptr);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(ButtonAnimatedTest, ReleaseInterruptsARunningPressAnimation) {
  press.animTime = 1.0f;
  EventSystem::PointerDown(1, Centre());
  Frames(5);
  EXPECT_TRUE(player->IsAnimPlaying());
  // Five of the press's 60 frames shrink the button by about 0.5 * 5 / 60 = 0.04, so it is still
  // near full size.
  EXPECT_GT(Scale(), 0.9f);
  EventSystem::PointerUp(1, Centre());
  // The release starts from its own first value, 0.5, and not from the 0.96 reached, and needs
  // about 6 of these 12 frames to get to 1.
  Frames(12);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(player->IsAnimPlaying());
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(ButtonAnimatedTest, KitButtonsAreTappableAndSquash) {
  UIKit::AnimatedButtonParts b;
  {
    ConstructionScope scope;
    b = UIKit::AnimatedButton(obj->parent(), "Play", "Play", "icon_play", {0.5f, 0.5f}, {0, 300});
  }
  ASSERT_NE(b.animated, nullptr);
  ASSERT_NE(b.label, nullptr);
  int taps = 0;
  b.animated->OnClickFunction.AddListener([&] { ++taps; });
  // The hit has to be the button object itself and not a part inside it, such as the label.
  EXPECT_EQ(EventSystem::ClickTargetAt(b.object->transform().WorldRect().center()), b.object);
  EventSystem::PointerDown(2, b.object->transform().WorldRect().center());
  Frames(4);
  EXPECT_LT(b.object->transform().localScale().x, 1.0f);
  EventSystem::PointerUp(2, b.object->transform().WorldRect().center());
  Frames(30);
  EXPECT_EQ(taps, 1);
  EXPECT_NEAR(b.object->transform().localScale().x, 1.0f, 1e-4);
}

TEST_F(ButtonAnimatedTest, PlainKitButtonsSquashWhileHeldAndStillClickOnce) {
  SceneKit::ButtonParts b;
  {
    ConstructionScope scope;
    b = SceneKit::BigButton(obj->parent(), "Plain", "Go", "", {0.5f, 0.5f}, {0, -300});
  }
  int taps = 0;
  b.button->onClick.AddListener([&] { ++taps; });
  // Taken once at full size and used for each press and release below, so the squash cannot shift
  // the touch point.
  const Vec2 at = b.object->transform().WorldRect().center();
  EventSystem::PointerDown(3, at);
  Frames(20);  // held
  EXPECT_NEAR(b.object->transform().localScale().x, 0.9f, 1e-4);
  EventSystem::PointerUp(3, at);
  Frames(40);
  EXPECT_EQ(taps, 1);
  EXPECT_NEAR(b.object->transform().localScale().x, 1.0f, 1e-4);
  // A non-interactable button does not squash.
  b.button->interactable = false;
  EventSystem::PointerDown(3, at);
  Frames(20);
  EXPECT_NEAR(b.object->transform().localScale().x, 1.0f, 1e-4);
  EventSystem::PointerUp(3, at);
  Frames(2);
  // The animated kit button reuses the squash player instead of adding a second one.
  UIKit::AnimatedButtonParts a;
  {
    ConstructionScope scope;
    a = UIKit::AnimatedButton(obj->parent(), "Anim", "Go", "", {0.5f, 0.5f}, {0, -500});
  }
  std::vector<AnimScalePlayer*> players;
  a.object->GetComponents(players);
  // Two scale players on one object would both write its scale and disturb each other, so there
  // may be only one.
  EXPECT_EQ(players.size(), 1u);
  EXPECT_EQ(a.animated->animPlayer.get(), players[0]);
}

}  // namespace
