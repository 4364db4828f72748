// The horizontal scroll view: normalized position, clamping, elastic ends and
// inertia, all under a fixed frame step.
#include <cmath>

#include "UiFixture.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"

namespace {

constexpr float kDt = 1.0f / 60;

class ScrollRectTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    SceneObject* canvas = MakeCanvas("Canvas");
    Image* view = Box(canvas, "view", {960, 540}, {1000, 400});  // spans x 460..1460
    view->owner()->AddComponent<RectMask>();
    scroll = view->owner()->AddComponent<ScrollRect>();
    content = SceneObject::CreateUI("content", view->owner());
    content->transform().SetFixed({0, 0.5f}, {0, 0}, {3000, 400}, {0, 0.5f});
    scroll->content = content;
    scroll->onValueChanged.AddListener([this](Vec2 p) { notified.push_back(p.x); });
  }
  float x() const { return content->transform().anchoredPosition().x; }
  // Drags from the middle of the view by `step` per frame for `frames` frames
  // (not released).
  void DragBy(float step, int frames) {
    Vec2 p{960, 540};
    EventSystem::PointerDown(1, p);
    Frames(1, kDt);
    for (int i = 0; i < frames; ++i) {
      p.x += step;
      EventSystem::PointerMove(1, p);
      Frames(1, kDt);
    }
    at = p;
  }
  void Release() {
    EventSystem::PointerUp(1, at);
    Frames(1, kDt);
  }
  // Frames until the content stops moving; returns how many it took.
  int Settle(int maxFrames = 1200) {
    for (int i = 0; i < maxFrames; ++i) {
      const float before = x();
      Frames(1, kDt);
      if (x() == before && scroll->velocity().x == 0) return i;
    }
    return maxFrames;
  }
  ScrollRect* scroll = nullptr;
  SceneObject* content = nullptr;
  std::vector<float> notified;
  Vec2 at;
};

TEST_F(ScrollRectTest, NormalizedPositionMapsTheContentEndsToZeroAndOneAndClamps) {
  const struct {
    float set, expectX, expectN;
  } cases[] = {{0, 0, 0}, {1, -2000, 1}, {0.25f, -500, 0.25f}, {1.7f, -2000, 1}, {-3, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    scroll->SetHorizontalNormalizedPosition(c.set);
    EXPECT_NEAR(x(), c.expectX, 1e-2f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.expectN, 1e-5f);
  }
  // Each move was announced once with the new position; staying put announces nothing.
  ASSERT_FALSE(notified.empty());
  EXPECT_NEAR(notified.back(), 0, 1e-5f);
  const size_t n = notified.size();
  scroll->SetHorizontalNormalizedPosition(0);
  Frames(3, kDt);
  EXPECT_EQ(notified.size(), n);
}

TEST_F(ScrollRectTest, AFlingCoastsSlowsDownAndStops) {
  scroll->SetHorizontalNormalizedPosition(0.5f);  // x = -1000
  DragBy(-20, 10);                                // 1200 units per second to the left
  EXPECT_NEAR(x(), -1200, 1e-2f);
  Release();
  EXPECT_LT(scroll->velocity().x, -500);
  // Every frame it moves less than the one before, always to the left.
  float prev = x(), prevStep = 1e9f;
  int frames = 0;
  while (scroll->velocity().x != 0 && frames < 600) {
    Frames(1, kDt);
    const float step = prev - x();
    EXPECT_GE(step, 0);
    EXPECT_LE(step, prevStep + 1e-3f);
    prevStep = step;
    prev = x();
    ++frames;
  }
  EXPECT_LT(frames, 600);  // it does stop
  // With decelerationRate 0.135 the coast is about v / ln(1 / 0.135), some 600 units.
  EXPECT_LT(x(), -1200 - 300);
  EXPECT_GT(x(), -1200 - 900);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), (-x()) / 2000, 1e-4f);
}

TEST_F(ScrollRectTest, WithoutInertiaTheContentStopsWhereTheFingerLeftIt) {
  scroll->inertia = false;
  scroll->SetHorizontalNormalizedPosition(0.5f);
  DragBy(-20, 10);
  Release();
  Frames(30, kDt);
  EXPECT_NEAR(x(), -1200, 1e-2f);
}

TEST_F(ScrollRectTest, PullingPastAnEndStretchesThenSpringsBackWithoutOvershoot) {
  DragBy(30, 10);  // 300 units past the left end
  const float stretched = x();
  EXPECT_GT(stretched, 0);
  EXPECT_LT(stretched, 300);  // resists: less than the finger moved
  Release();
  float prev = x();
  for (int i = 0; i < 120; ++i) {
    Frames(1, kDt);
    EXPECT_GE(x(), 0);     // never past the end the other way
    EXPECT_LE(x(), prev);  // always on the way back
    prev = x();
  }
  EXPECT_NEAR(x(), 0, 0.5f);
  Settle();
  EXPECT_NEAR(x(), 0, 1e-3f);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-4f);
}

TEST_F(ScrollRectTest, AFlingIntoTheFarEndComesToRestAtIt) {
  scroll->SetHorizontalNormalizedPosition(0.9f);  // x = -1800
  DragBy(-30, 8);
  Release();
  Settle();
  EXPECT_NEAR(x(), -2000, 0.5f);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1, 1e-3f);
}

TEST_F(ScrollRectTest, ClampedContentNeverLeavesItsEnds) {
  scroll->movementType = ScrollRect::MovementType::Clamped;
  DragBy(30, 10);
  EXPECT_FLOAT_EQ(x(), 0);
  Release();
  scroll->SetHorizontalNormalizedPosition(0.95f);
  DragBy(-40, 10);
  EXPECT_FLOAT_EQ(x(), -2000);
  Release();
  Settle();
  EXPECT_FLOAT_EQ(x(), -2000);
  for (float n : notified) {
    EXPECT_GE(n, -1e-5f);
    EXPECT_LE(n, 1 + 1e-5f);
  }
}

TEST_F(ScrollRectTest, AVerticalDragDoesNotMoveAHorizontalStrip) {
  scroll->SetHorizontalNormalizedPosition(0.5f);
  EventSystem::PointerDown(1, {960, 540});
  EventSystem::PointerMove(1, {960, 700});
  Frames(1, kDt);
  EventSystem::PointerUp(1, {960, 700});
  Frames(1, kDt);
  EXPECT_NEAR(x(), -1000, 1e-3f);
  EXPECT_FLOAT_EQ(content->transform().anchoredPosition().y, 0);
}

TEST_F(ScrollRectTest, TheMouseWheelStepsAStripAndStopsAtItsEnds) {
  const struct {
    Vec2 notches;
    float expectX;
  } steps[] = {
      {{0, -1}, -120},    // wheel down: further right
      {{0, -2}, -360},    //
      {{1, 0}, -480},     // a sideways wheel to the right
      {{0, 5}, 0},        // back up past the start: stops at it
      {{0, -30}, -2000},  // far down: stops at the far end
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.expectX);
    EventSystem::Wheel({960, 540}, s.notches);
    Frames(1, kDt);
    EXPECT_NEAR(x(), s.expectX, 1e-2f);
  }
  // Over something else, or with the strip switched off, the wheel does nothing.
  EventSystem::Wheel({100, 100}, {0, 5});
  scroll->SetEnabled(false);
  EventSystem::Wheel({960, 540}, {0, 5});
  Frames(1, kDt);
  EXPECT_NEAR(x(), -2000, 1e-2f);
}

}  // namespace
