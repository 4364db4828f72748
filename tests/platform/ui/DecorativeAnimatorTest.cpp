// Decorative animators while the world is calm: their loops step at the
// slower decorative rate yet pose exactly where full-rate motion would be at
// each step, catch up at once when the calm ends, come to rest at a cycle's
// end once settled and fidget again later; reactions keep every frame.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/IdleMotion.h"
#include "platform/core/World.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AnimatorController.h"

namespace {

// A one-second loop moving the object along x (0 -> 100 -> 0), and a short
// reaction that returns to it.
const char* kController = R"({
  "defaultState": "Idle",
  "states": {
    "Idle": {"length": 1, "loop": true, "tracks": [
      {"path": "", "property": "position", "keys": [[0, [0, 0]], [0.5, [100, 0]], [1, [0, 0]]]}]},
    "Wave": {"length": 0.5, "tracks": [
      {"path": "", "property": "position", "keys": [[0, [0, 0]], [0.5, [0, 50]]]}],
      "transitions": [{"exitTime": 1, "to": "Idle"}]}
  }
})";

constexpr float kDt = 1.0f / 60;

class DecorativeAnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    std::string err;
    auto c = AnimatorController::FromJson(kController, &err);
    ASSERT_TRUE(c) << err;
    controller = std::make_shared<const AnimatorController>(*c);
    ConstructionScope scope;
    for (int i = 0; i < 2; ++i) {
      objs[i] = SceneObject::Create(i ? "Decorative" : "Plain");
      anims[i] = objs[i]->AddComponent<Animator>();
      anims[i]->controller = controller;
      anims[i]->decorative = i == 1;
    }
  }
  void TearDown() override { World::Get().Reset(); }
  float X(int i) const { return objs[i]->transform().localPosition().x; }
  float Y(int i) const { return objs[i]->transform().localPosition().y; }

  std::shared_ptr<const AnimatorController> controller;
  SceneObject* objs[2] = {};
  Animator* anims[2] = {};
};

TEST_F(DecorativeAnimatorTest, CalmStepsLandOnTheFullRatePosesAndTheEndOfCalmCatchesUp) {
  const float settle = IdleMotion::settleAfter;
  IdleMotion::settleAfter = 1e9f;  // no resting in this test
  World::Get().Tick(kDt);
  IdleMotion::SetCalm(true);
  int steps = 0, held = 0;
  float lastDecorative = X(1);
  for (int f = 0; f < 90; ++f) {
    World::Get().Tick(kDt);
    if (IdleMotion::stepped()) {
      ++steps;
      EXPECT_NEAR(X(1), X(0), 1e-3f) << "frame " << f;
    } else {
      ++held;
      EXPECT_EQ(X(1), lastDecorative) << "moved between steps, frame " << f;
    }
    lastDecorative = X(1);
  }
  // 1.5 s at a 15th of a second.
  EXPECT_GE(steps, 20);
  EXPECT_LE(steps, 24);
  EXPECT_GT(held, 60);
  // Touched: the very next frame is back where full rate is, and stays with it.
  IdleMotion::SetCalm(false);
  for (int f = 0; f < 5; ++f) {
    World::Get().Tick(kDt);
    EXPECT_NEAR(X(1), X(0), 1e-3f) << "frame " << f << " after the calm";
  }
  IdleMotion::settleAfter = settle;
}

TEST_F(DecorativeAnimatorTest, SettledLoopsRestAtACyclesEndAndFidgetNowAndThen) {
  const float settle = IdleMotion::settleAfter, every = IdleMotion::fidgetEvery;
  IdleMotion::settleAfter = 0.3f;
  IdleMotion::fidgetEvery = 2.0f;
  World::Get().Tick(kDt);
  IdleMotion::SetCalm(true);
  // Tick 8 s; record when the decorative one moves.
  std::vector<int> movingFrames;
  float last = X(1);
  int restFrames = 0, sameFor = 0;
  for (int f = 0; f < 480; ++f) {
    World::Get().Tick(kDt);
    if (X(1) != last) movingFrames.push_back(f);
    sameFor = X(1) == last ? sameFor + 1 : 0;
    // Still for longer than a step apart: resting, at the loop's start (= end) pose.
    if (sameFor > 6) {
      ++restFrames;
      EXPECT_NEAR(X(1), 0, 1e-3f) << "resting off the cycle's end at frame " << f;
    }
    last = X(1);
  }
  ASSERT_FALSE(movingFrames.empty());
  // Moving windows: the first cycle (to t = 1 s) and fidgets of one cycle
  // every 2 s of rest after that; in 8 s about 8 * 1/3 of the time moving.
  int windows = 1;
  for (size_t i = 1; i < movingFrames.size(); ++i)
    if (movingFrames[i] - movingFrames[i - 1] > 30) ++windows;
  EXPECT_GE(windows, 3);
  EXPECT_LE(windows, 4);
  EXPECT_GT(restFrames, 240) << "most of a settled world's time is still";
  // The plain animator never rested.
  EXPECT_NE(X(0), 0.0f);
  IdleMotion::settleAfter = settle;
  IdleMotion::fidgetEvery = every;
}

TEST_F(DecorativeAnimatorTest, ReactionsRunEveryFrameEvenWhileCalmAndSettled) {
  const float settle = IdleMotion::settleAfter;
  IdleMotion::settleAfter = 0;
  World::Get().Tick(kDt);
  IdleMotion::SetCalm(true);
  for (int f = 0; f < 30; ++f) World::Get().Tick(kDt);
  anims[0]->Play("Wave");
  anims[1]->Play("Wave");
  for (int f = 0; f < 20; ++f) {
    const float before = Y(1);
    World::Get().Tick(kDt);
    EXPECT_NEAR(Y(1), Y(0), 1e-3f) << "frame " << f;
    if (f > 0) {
      EXPECT_GT(Y(1), before) << "the reaction held still at frame " << f;
    }
  }
  IdleMotion::settleAfter = settle;
}

}  // namespace
