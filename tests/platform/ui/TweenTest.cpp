// Value tweens under a fixed frame step.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Tween.h"

namespace {

// Runs tweens against a world ticked by hand in steps of 0.1 s, so each expected value can be
// worked out from the elapsed share of the duration. Tweens write to alpha, scale, position or a
// caller's setter, and report their end through OnComplete. Running tweens are held in state
// shared by all tests, which is why they are cleared on both sides of each one. The later tests
// cover how tweens end: by finishing, by being killed, by losing their target or by being
// replaced.
class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    Tween::KillAll();
  }
  void TearDown() override {
    // Callbacks in these tests capture locals by reference, so no tween may stay alive to tick
    // after the test body has returned.
    Tween::KillAll();
    World::Get().Reset();
  }
  static void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) World::Get().Tick(dt);
  }
};

TEST_F(TweenTest, AlphaReachesTargetAfterItsDurationAndCallsBackOnce) {
  SceneObject* o = SceneObject::CreateUI("panel");
  auto* g = o->AddComponent<CanvasGroup>();
  g->alpha = 1;
  int done = 0;
  Tween t = Tween::Alpha(g, 0, 1.0f).OnComplete([&] { ++done; });
  Frames(5);
  EXPECT_NEAR(g->alpha, 0.5f, 1e-4f);
  EXPECT_TRUE(t.IsActive());
  // At 0.9 s the fade is one frame short of its end, so the callback must not have run yet.
  Frames(4);
  EXPECT_NEAR(g->alpha, 0.1f, 1e-4f);
  EXPECT_EQ(done, 0);
  Frames(1);
  EXPECT_FLOAT_EQ(g->alpha, 0);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(t.IsActive());
  // Further frames show that a finished tween doesn't call back again.
  Frames(3);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, EachKindMovesItsOwnValueWithTheEasing) {
  SceneObject* ui = SceneObject::CreateUI("ui");
  ui->transform().SetAnchoredPosition({100, 0});
  // Not a UI object, so Position has to drive its localPosition, where the UI object's
  // anchoredPosition is used.
  SceneObject* plain = SceneObject::Create("plain");
  plain->transform().SetLocalPosition({0, 0, 7});
  auto* g = ui->AddComponent<CanvasGroup>();
  g->alpha = 0;
  float value = 10;
  Tween::Alpha(g, 1, 2).SetEase(Ease::OutQuad);
  Tween::Scale(ui, 3, 2);
  Tween::Scale(plain, Vec3{2, 0, 1}, 2);
  Tween::Position(ui, {300, -200}, 2);
  Tween::Position(plain, {50, 50}, 2).SetEase(AnimationCurve::Linear(0, 0, 1, 2));  // a curve past 1
  Tween::Float([&] { return value; }, [&](float v) { value = v; }, 20, 2);
  Frames(10);  // halfway
  // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75; the tweens without an easing are linear and
  // stand exactly in the middle.
  EXPECT_NEAR(g->alpha, 0.75f, 1e-4f);
  EXPECT_NEAR(ui->transform().localScale().x, 2, 1e-4f);
  EXPECT_NEAR(plain->transform().localScale().y, 0.5f, 1e-4f);
  EXPECT_NEAR(ui->transform().anchoredPosition().x, 200, 1e-3f);
  EXPECT_NEAR(ui->transform().anchoredPosition().y, -100, 1e-3f);
  // The curve runs from 0 to 2, so at half time it gives 1 and x is already at its target of 50.
  EXPECT_NEAR(plain->transform().localPosition().x, 50, 1e-3f);
  // A position target has only x and y, and z must survive.
  EXPECT_FLOAT_EQ(plain->transform().localPosition().z, 7);
  EXPECT_NEAR(value, 15, 1e-4f);
  Frames(10);
  EXPECT_FLOAT_EQ(g->alpha, 1);
  EXPECT_NEAR(plain->transform().localPosition().x, 50, 1e-3f);  // ends on the target, not the curve's 2
  EXPECT_FLOAT_EQ(value, 20);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, PingPongLoopsGoThereAndBackAndEndOnTheRightSide) {
  // The scale starts at 1 and each leg to 2 or back takes one second. With two loops that gives 2
  // after 1 s, 1.5 on the way back at 1.5 s, and 1 from 2 s on.
  const struct {
    int loops;
    float afterOne, afterOneAndHalf, atEnd;
    bool ends;
  } cases[] = {
      {1, 2, 2, 2, true},       // one way only
      {2, 2, 1.5f, 1, true},    // there and back
      {3, 2, 1.5f, 2, true},    // there, back, there
      {-1, 2, 1.5f, 2, false},  // for ever
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loops);
    SceneObject* o = SceneObject::Create("o");
    int done = 0;
    Tween t = Tween::Scale(o, 2, 1).SetLoopPingPong(c.loops).OnComplete([&] { ++done; });
    Frames(10);
    EXPECT_NEAR(o->transform().localScale().x, c.afterOne, 1e-4f);
    Frames(5);
    EXPECT_NEAR(o->transform().localScale().x, c.afterOneAndHalf, 1e-4f);
    Frames(15);  // 3 s in all
    EXPECT_NEAR(o->transform().localScale().x, c.atEnd, 1e-4f);
    EXPECT_EQ(t.IsActive(), !c.ends);
    EXPECT_EQ(done, c.ends ? 1 : 0);
    // The endless tween is still running here, and would outlive the object and the counter of
    // this round. For the finished ones the call has no effect.
    t.Kill();
    SceneObject::Destroy(o);
    Frames(1);
  }
}

TEST_F(TweenTest, StartedDuringAFrameItTakesNoTimeFromThatFrame) {
  // Starts the fade from inside an update, once: go is cleared so later frames don't start it
  // again.
  struct Starter : Component {
    CanvasGroup* g = nullptr;
    bool go = false;
    void OnUpdate() override {
      if (go) Tween::Alpha(g, 0, 1);
      go = false;
    }
  };
  SceneObject* o = SceneObject::CreateUI("o");
  auto* g = o->AddComponent<CanvasGroup>();
  auto* s = o->AddComponent<Starter>();
  s->g = g;
  s->go = true;
  Frames(1);
  // The 0.1 s of the starting frame isn't counted; otherwise alpha would already be 0.9 here and
  // 0.6 after the next three frames.
  EXPECT_FLOAT_EQ(g->alpha, 1);
  Frames(3);
  EXPECT_NEAR(g->alpha, 0.7f, 1e-4f);
}

TEST_F(TweenTest, DelaysFromValuesAndChainsFromTheCallback) {
  SceneObject* o = SceneObject::Create("o");
  std::vector<float> seen;
  // The From value is applied when the delay is over, not when the tween is set up, so the object
  // keeps its scale of 1 while waiting.
  Tween::Scale(o, 2, 0.5f).SetDelay(0.3f).From(0.f).OnComplete([&] {
    // Reading the scale here checks that the final value is written before the callback runs.
    seen.push_back(o->transform().localScale().x);
    Tween::Scale(o, 1, 0.5f).OnComplete([&] { seen.push_back(o->transform().localScale().x); });
  });
  Frames(2);
  EXPECT_FLOAT_EQ(o->transform().localScale().x, 1);  // still waiting: untouched
  Frames(2);                                          // 0.1 s past the delay, from 0
  // Of the 0.4 s so far 0.3 is delay, so 0.1 of 0.5 s has run: a fifth of the way from 0 to 2.
  EXPECT_NEAR(o->transform().localScale().x, 0.4f, 1e-4f);
  Frames(4);
  EXPECT_EQ(seen, (std::vector<float>{2}));
  Frames(5);
  EXPECT_EQ(seen, (std::vector<float>{2, 1}));
}

TEST_F(TweenTest, KillingStopsQuietlyOrCompletesAndATweenDiesWithItsTarget) {
  SceneObject* a = SceneObject::Create("a");
  SceneObject* b = SceneObject::Create("b");
  SceneObject* c = SceneObject::CreateUI("c");
  auto* g = c->AddComponent<CanvasGroup>();
  int calls = 0;
  Tween ta = Tween::Scale(a, 3, 1).OnComplete([&] { ++calls; });
  Tween tb = Tween::Scale(b, 3, 1).SetLoopPingPong(2).OnComplete([&] { ++calls; });
  Tween tc = Tween::Alpha(g, 0, 1).OnComplete([&] { ++calls; });
  Tween tf = Tween::Float([] { return 0.f; }, [](float) {}, 1, 1, c);  // owned by c
  Frames(5);
  ta.Kill();
  EXPECT_NEAR(a->transform().localScale().x, 2, 1e-4f);  // left where it was
  EXPECT_EQ(calls, 0);
  // Completing counts the loops still to come, so the scale jumps to where the second leg would
  // end, 1 and not 3, and the callback runs.
  tb.Kill(true);
  EXPECT_FLOAT_EQ(b->transform().localScale().x, 1);  // the end of there-and-back
  EXPECT_EQ(calls, 1);
  // One tween targets a component of this object and the other merely names it as owner; both must
  // end without calling back.
  SceneObject::Destroy(c);
  Frames(10);
  EXPECT_FALSE(tc.IsActive());
  EXPECT_FALSE(tf.IsActive());
  EXPECT_EQ(calls, 1);
  ta.Kill(true);  // finished handles ignore calls
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Tween::ActiveCount(), 0);

  Tween::Scale(a, 1, 1);
  Tween::Position(a, {5, 5}, 1);
  Tween::Scale(b, 1, 1);
  // Both tweens of a are counted, whichever value they drive, and the one on b is left running.
  EXPECT_EQ(Tween::KillTweensOf(a), 2);
  EXPECT_EQ(Tween::ActiveCount(), 1);
  Tween empty;
  empty.SetEase(Ease::InBack).OnComplete([] {}).Kill();  // an empty handle ignores everything
  EXPECT_FALSE(empty);
}

TEST_F(TweenTest, ANewTweenOfTheSameValueTakesOverFromTheRunningOne) {
  // A panel faded out slowly, then asked to come back quickly: it must end
  // shown, and the fade-out's callback (hide the panel) must not run.
  SceneObject* o = SceneObject::CreateUI("panel");
  auto* g = o->AddComponent<CanvasGroup>();
  bool hidden = false;
  Tween out = Tween::Alpha(g, 0, 2).OnComplete([&] { hidden = true; });
  Tween::Scale(o, 2, 2);  // another value of the same object keeps running
  Frames(5);
  Tween in = Tween::Alpha(g, 1, 0.5f);
  // The takeover happens as soon as the new tween is created, before any frame has run.
  EXPECT_FALSE(out.IsActive());
  // Three more seconds go well past the old fade's end at 2 s, so if it were still running it
  // would have hidden the panel by now.
  Frames(30);
  EXPECT_FLOAT_EQ(g->alpha, 1);
  EXPECT_FALSE(hidden);
  EXPECT_FLOAT_EQ(o->transform().localScale().x, 2);
}

}  // namespace
