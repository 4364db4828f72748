// Small effects of the interface kit: shine sweep, rotation, culling of list
// elements out of sight, scrolling an element into view, the busy indicator.
#include <gtest/gtest.h>

#include "look/ProcessingIndicator.h"
#include "platform/core/IdleMotion.h"
#include "platform/core/World.h"
#include "platform/system/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "uikit/ButtonAnimated.h"
#include "uikit/DisableIfOutOfSight.h"
#include "uikit/DisableIfOutOfSightPositions.h"
#include "uikit/PaginationButton.h"
#include "uikit/Rotate2D.h"
#include "uikit/ScrollRectExtensions.h"
#include "uikit/ShineEffect.h"

namespace {

// Frame counts below turn into seconds by dividing by 60, so Frames(30) is half a second.
constexpr float kStep = 1.0f / 60.0f;

// World is reached through one shared accessor, so objects left by one test would still be ticked
// and found in the next. Resetting on both sides keeps the tests independent of their order.
class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override { World::Get().Reset(); }
  void TearDown() override { World::Get().Reset(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) World::Get().Tick(kStep);
  }
};

// Timeline of one case: the 2-unit sweep ends at about 0.91 s, the pause lasts until about 1.91 s,
// then the next sweep sets off. The checks fall at frames 27, 57, 107 and 127, which is 0.45,
// 0.95, 1.78 and 2.12 s.
TEST_F(EffectsTest, ShineSweepsEachWayThenPausesAndDeactivationHidesIt) {
  struct Case {
    bool inverse;
    float start, target;
  };
  for (Case c : {Case{false, -0.5f, 1.5f}, Case{true, 1.5f, -0.5f}}) {
    // SetUp runs once for the whole test, so the second direction needs its own reset.
    World::Get().Reset();
    // Held here as well as on the image, so that it outlives the swap to the effect's copy and can
    // be examined at the end.
    auto shared = std::make_shared<Material>("UI/Shine");
    ShineEffect* fx = nullptr;
    Image* img = nullptr;
    {
      ConstructionScope scope;
      SceneObject* o = SceneObject::CreateUI("Badge");
      img = o->AddComponent<Image>();
      img->sprite = LoadSprite("sprites/ui/icon_star.svg");
      img->material = shared;
      fx = o->AddComponent<ShineEffect>();
      fx->inverseDirection = c.inverse;
    }
    Material* m = fx->_myMaterial.get();
    // An assertion, not an expectation, because the lines below dereference m.
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m, shared.get());  // its own copy
    EXPECT_EQ(img->material.get(), m);
    EXPECT_FLOAT_EQ(m->GetFloat("_ShowShine"), 1);
    EXPECT_FLOAT_EQ(m->GetFloat("_ShinePercentage"), c.start);
    EXPECT_FLOAT_EQ(m->GetFloat("_ShineWidth"), 0.343f);
    EXPECT_FLOAT_EQ(m->GetFloat("_Slope"), 1.54f);
    EXPECT_EQ(m->GetVector("_Rect"), Vec4(0, 0, 1, 1));
    Frames(27);  // 2 units at 2.2 per second: about 0.91 s
    const float mid = m->GetFloat("_ShinePercentage");
    EXPECT_TRUE(c.inverse ? mid < 1.5f && mid > -0.5f : mid > -0.5f && mid < 1.5f);
    // 27 frames at 2.2 units per second cover 0.99 units: -0.5 + 0.99 = 0.49 forwards and 1.5 -
    // 0.99 = 0.51 backwards, both within 0.05 of the middle.
    EXPECT_NEAR(mid, 0.5f, 0.05f);
    Frames(30);  // past the target: back to the start for the pause
    EXPECT_FLOAT_EQ(m->GetFloat("_ShinePercentage"), c.start);
    Frames(50);  // still pausing (1 s)
    EXPECT_FLOAT_EQ(m->GetFloat("_ShinePercentage"), c.start);
    Frames(20);  // sweeping again
    EXPECT_NE(m->GetFloat("_ShinePercentage"), c.start);
    fx->DeactivateShine();
    EXPECT_FLOAT_EQ(m->GetFloat("_ShowShine"), 0);
    EXPECT_FLOAT_EQ(m->GetFloat("_ShinePercentage"), c.start);
    // The sweep was under way when it was switched off. Half a second more shows that it has
    // really stopped, not just been put back to the start once.
    Frames(30);
    EXPECT_FLOAT_EQ(m->GetFloat("_ShinePercentage"), c.start);
    // The second argument is the fallback value. Getting -9 back means nothing was ever stored
    // under this name in the shared material.
    EXPECT_FLOAT_EQ(shared->GetFloat("_ShinePercentage", -9), -9);  // the shared material untouched
  }
}

TEST_F(EffectsTest, OnASettledScreenTheShineSweepsAsSeldomAsALoopFidgetsAndATouchBringsItBack) {
  ShineEffect* fx = nullptr;
  {
    ConstructionScope scope;
    SceneObject* o = SceneObject::CreateUI("Button");
    Image* img = o->AddComponent<Image>();
    img->sprite = LoadSprite("sprites/ui/icon_star.svg");
    img->material = std::make_shared<Material>("UI/Shine");
    fx = o->AddComponent<ShineEffect>();
  }
  Material* m = fx->_myMaterial.get();
  ASSERT_NE(m, nullptr);
  // Seconds at which a sweep sets off (the band leaves its start).
  std::vector<float> starts;
  float t = 0;
  bool sweeping = false;
  // Steps the world and notes the time whenever the band goes from resting to moving. Both t and
  // sweeping live outside the lambda, so a later call carries on the same timeline and does not
  // count a sweep already under way twice.
  auto run = [&](float seconds) {
    for (float end = t + seconds; t < end; t += kStep) {
      World::Get().Tick(kStep);
      // An exact comparison works because the effect puts the band back to precisely the start
      // value for its pause; -0.5 is the start of the forward direction, which this object uses.
      const bool moving = m->GetFloat("_ShinePercentage") != -0.5f;
      if (moving && !sweeping) starts.push_back(t);
      sweeping = moving;
    }
  };
  IdleMotion::SetCalm(true);
  run(40);
  // Before the calm settles (3 s) sweeps come a second apart; settled, each
  // waits a fidget's time from the last one's end, and they still come.
  ASSERT_GE(starts.size(), 4u);
  // A usual cycle is about 0.91 s of sweep and 1 s of pause, so 1.91 s from start to start.
  EXPECT_LT(starts[1] - starts[0], 2.5f);
  size_t settled = 0;
  // A gap counts as settled when its earlier sweep began after settleAfter. Gaps that began sooner
  // may still hold the usual pause and are left out.
  for (size_t i = 1; i < starts.size(); ++i)
    if (starts[i - 1] > IdleMotion::settleAfter) {
      EXPECT_GT(starts[i] - starts[i - 1], IdleMotion::fidgetEvery) << "sweep " << i;
      // Start to start holds the wait and the sweep itself, about 0.91 s, so 2 s of allowance
      // leaves roughly one second spare.
      EXPECT_LT(starts[i] - starts[i - 1], IdleMotion::fidgetEvery + 2) << "sweep " << i;
      ++settled;
    }
  // Without this the loop above could pass without having compared anything.
  EXPECT_GE(settled, 2u);
  // A touch ends the calm: the next sweep comes after the usual pause.
  IdleMotion::SetCalm(false);
  const size_t before = starts.size();
  // 2.5 s is longer than one usual cycle of 1.91 s, so a new start must fall inside it wherever
  // the cycle stood.
  run(2.5f);
  EXPECT_GT(starts.size(), before);
}

TEST_F(EffectsTest, ShineWithoutPictureLogsWhenSettingItsRectangle) {
  LogCapture log;
  {
    ConstructionScope scope;
    // The object gets no Image, so the effect finds nothing to take a rectangle from. The error is
    // expected once, with no frame run.
    SceneObject::CreateUI("Nothing")->AddComponent<ShineEffect>();
  }
  EXPECT_EQ(log.Count(LogLevel::Error, "ShineEffect: Cannot set UV cuz there isnt a sprite renderer or image"), 1);
}

TEST_F(EffectsTest, RotateAccumulatesDegreesPerSecondWithoutWrapping) {
  SceneObject* o = SceneObject::Create("Gear");
  o->transform().SetLocalRotation(10);
  auto* r = o->AddComponent<Rotate2D>();
  r->RotationSpeed = 180;
  Frames(180);  // 3 s
  // 180 degrees per second for 3 s on top of 10 gives 550, not 190. The tolerance absorbs the
  // rounding of 180 small float steps.
  EXPECT_NEAR(o->transform().localRotation(), 10 + 540, 0.05f);
}

TEST_F(EffectsTest, ListElementsSwitchOffOutsideTheMarkersOnlyOnChange) {
  SceneObject* canvas = SceneObject::CreateUI("Canvas");
  canvas->AddComponent<Canvas>();
  // Markers and card hang from the same canvas with the same first argument {0, 0}, so their
  // positions can be compared number by number. The box they span is x 100 to 1800 and y 100 to
  // 1000.
  auto marker = [&](const char* name, Vec2 at) {
    SceneObject* m = SceneObject::CreateUI(name, canvas);
    m->transform().SetFixed({0, 0}, at, {1, 1});
    return m;
  };
  {
    ConstructionScope scope;
    auto* pos = SceneObject::CreateUI("Markers", canvas)->AddComponent<DisableIfOutOfSightPositions>();
    pos->leftMostPos = marker("Left", {100, 500});
    pos->rightMostPos = marker("Right", {1800, 500});
    pos->topMostPos = marker("Top", {900, 1000});
    pos->bottomMostPos = marker("Bottom", {900, 100});
  }
  SceneObject* el = nullptr;
  DisableIfOutOfSight* cull = nullptr;
  Image* img = nullptr;
  RichText* txt = nullptr;
  {
    ConstructionScope scope;
    el = SceneObject::CreateUI("Card", canvas);
    el->transform().SetFixed({0, 0}, {900, 500}, {200, 200});
    img = el->AddComponent<Image>();
    SceneObject* label = SceneObject::CreateUI("Label", el);
    txt = label->AddComponent<RichText>();
    // Switched off before E_FillElements gathers the components, which is what makes the count of
    // one text below a real check.
    label->SetActive(false);  // inactive ones are collected too
    cull = el->AddComponent<DisableIfOutOfSight>();
    cull->parentsToSearch = {el};
    cull->E_FillElements();
  }
  ASSERT_EQ(cull->imagesToHideShow.size(), 1u);
  ASSERT_EQ(cull->textsToHideShow.size(), 1u);
  Frames(1);
  EXPECT_TRUE(cull->isVisible);
  EXPECT_TRUE(img->enabled());
  struct Case {
    Vec2 at;
    bool inside;
  };
  // The borders count as outside: x = 100 is out and x = 101 is in. The inside and outside cases
  // alternate enough to exercise switching in both directions.
  const Case cases[] = {
      {{100, 500}, false},   // exactly on the left marker
      {{1800, 500}, false},  // on the right marker
      {{900, 1000}, false},  // on the top marker
      {{900, 100}, false},   // on the bottom marker
      {{101, 101}, true},   {{1799, 999}, true}, {{2500, 500}, false}, {{900, 1200}, false},
  };
  for (const Case& c : cases) {
    // IsInsideView answers at once from the new position, while the image and text follow on the
    // next frame.
    el->transform().SetAnchoredPosition(c.at);
    EXPECT_EQ(cull->IsInsideView(), c.inside) << c.at.x << "," << c.at.y;
    Frames(1);
    EXPECT_EQ(img->enabled(), c.inside) << c.at.x << "," << c.at.y;
    EXPECT_EQ(txt->enabled(), c.inside);
  }
  // Only a change is applied: a hand-enabled image stays on while the element stays out.
  el->transform().SetAnchoredPosition({3000, 500});
  // The last case already left the card outside, so this move changes nothing and the image stays
  // off until it is enabled by hand.
  Frames(1);
  img->SetEnabled(true);
  Frames(3);
  EXPECT_TRUE(img->enabled());
  // Re-enabling applies the present result once more.
  el->SetActive(false);
  // Switching the object off and on makes the component forget that it had already applied its
  // result, so the next frame hides the image again.
  el->SetActive(true);
  Frames(1);
  EXPECT_FALSE(img->enabled());
}

// Ten items of width 300 fill a 3000-wide content behind an 800-wide viewport, with item i centred
// at 150 + 300 * i. Centring item 5, at 1650, leaves content on both sides; centring the first or
// last would uncover 250 units, so there the content stops at the edge.
TEST_F(EffectsTest, BringChildIntoViewCentresButKeepsTheContentOverTheViewport) {
  SceneObject* canvas = SceneObject::CreateUI("Canvas");
  canvas->AddComponent<Canvas>();
  SceneObject* view = SceneObject::CreateUI("Scroll", canvas);
  view->transform().SetFixed({0.5f, 0.5f}, {0, 0}, {800, 400});
  auto* scroll = view->AddComponent<ScrollRect>();
  SceneObject* viewport = SceneObject::CreateUI("Viewport", view);
  viewport->transform().SetStretch();
  SceneObject* content = SceneObject::CreateUI("Content", viewport);
  content->transform().SetAnchors({0, 0.5f}, {0, 0.5f});
  content->transform().SetPivot({0, 0.5f});
  content->transform().SetSizeDelta({3000, 400});
  std::vector<SceneObject*> items;
  for (int i = 0; i < 10; ++i) {
    SceneObject* it = SceneObject::CreateUI("Item" + std::to_string(i), content);
    it->transform().SetAnchors({0, 0.5f}, {0, 0.5f});
    it->transform().SetSizeDelta({300, 300});
    it->transform().SetAnchoredPosition({150.0f + 300 * i, 0});
    items.push_back(it);
  }
  scroll->content = content;
  scroll->viewport = viewport;
  // Computed afresh at each call, because every BringChildIntoView moves the content. The viewport
  // stays put, so its rectangle is read once.
  auto contentLeft = [&] { return ScrollRectExtensions::TransformRectFromTo(content, viewport).xMin(); };
  auto contentRight = [&] { return ScrollRectExtensions::TransformRectFromTo(content, viewport).xMax(); };
  const Rect v = viewport->transform().rect();

  ScrollRectExtensions::BringChildIntoView(scroll, items[0]);
  EXPECT_NEAR(contentLeft(), v.xMin(), 1e-3);  // the first stays at the left edge
  ScrollRectExtensions::BringChildIntoView(scroll, items[5]);
  const Rect child = ScrollRectExtensions::TransformRectFromTo(items[5], viewport);
  EXPECT_NEAR(child.center().x, 0, 1e-3);  // a middle one is centred
  ScrollRectExtensions::BringChildIntoView(scroll, items[9]);
  EXPECT_NEAR(contentRight(), v.xMax(), 1e-3);  // the last one: right edges meet
  // Not rectangles: the zero rectangle.
  SceneObject* plain = SceneObject::Create("Plain");
  EXPECT_EQ(ScrollRectExtensions::TransformRectFromTo(plain, viewport), Rect{});
}

TEST_F(EffectsTest, BusyIndicatorShowsAndHidesOnceAndWarnsOtherwise) {
  LogCapture log;
  ProcessingIndicator::ShowProcessIndicator();
  ProcessingIndicator::HideProcessIndicator();
  // With no instance, Show and Hide log the same text, hence two.
  EXPECT_EQ(log.Count(LogLevel::Warning, "ShowProcessIndicator instance is null"), 2);
  {
    ConstructionScope scope;
    ProcessingIndicator::Spawn();
    ProcessingIndicator::Spawn();  // a copy destroys itself
  }
  // The surplus copy is counted after a frame has passed, giving its removal time to take effect.
  Frames(1);
  EXPECT_EQ(World::Get().FindComponents<ProcessingIndicator>(true).size(), 1u);
  ProcessingIndicator* pi = ProcessingIndicator::Instance();
  ASSERT_NE(pi, nullptr);
  SceneObject* panel = pi->owner()->Find("Panel");
  EXPECT_FALSE(panel->activeSelf());
  ProcessingIndicator::HideProcessIndicator();
  EXPECT_EQ(log.Count(LogLevel::Warning, "Processin indicator already not visible"), 1);
  ProcessingIndicator::ShowProcessIndicator();
  ProcessingIndicator::ShowProcessIndicator();
  EXPECT_EQ(log.Count(LogLevel::Warning, "Processin indicator already visible"), 1);
  // The state is already FadeIn before any frame has run.
  EXPECT_EQ(pi->m_animator->currentStateName(0), "FadeIn");
  // Together with the frame after spawning this makes 31 frames, so about 4 * 31 = 124 degrees.
  // The tolerance is one frame's turn.
  Frames(30);
  EXPECT_TRUE(panel->activeSelf());
  // Clockwise by rotateSpeed degrees per frame.
  EXPECT_NEAR(pi->indicatorRT->transform().localRotation(), -4.0f * 31, 4.0f);
  ProcessingIndicator::HideProcessIndicator();
  // The panel is checked after half a second, when the fade out has had time to finish.
  Frames(30);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(pi->bIndicatorIsVisible);
}

// Hide clears interactable and Show does not set it again. Code that wants the button to respond
// after a Show has to set the flag itself.
TEST_F(EffectsTest, PaginationShowAndHideKeepStateAndLeaveTheButtonOff) {
  SceneObject* o = SceneObject::CreateUI("Next");
  auto* b = o->AddComponent<ButtonAnimated>();
  auto* p = o->AddComponent<PaginationButton>();
  p->buttonAnimated = b;
  p->Show();  // already shown: nothing
  EXPECT_TRUE(b->interactable);
  p->Hide();
  EXPECT_TRUE(p->isHidden);
  EXPECT_FALSE(p->isShown);
  EXPECT_FALSE(b->interactable);
  p->Show();
  EXPECT_TRUE(p->isShown);
  EXPECT_FALSE(p->isHidden);
  EXPECT_FALSE(b->interactable);
}

}  // namespace
