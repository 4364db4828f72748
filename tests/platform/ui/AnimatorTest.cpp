// The animation state machine under a fixed frame step.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/system/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/CanvasGroup.h"

namespace {

const char* kPanel = R"({
  "defaultState": "Hidden",
  "states": {
    "Hidden": {"tracks": [{"path": "", "property": "alpha", "keys": [[0, 0]]}]},
    "FadeIn": {"length": 1, "tracks": [{"path": "", "property": "alpha", "keys": [[0, 0], [1, 1]]}],
               "transitions": [{"exitTime": 1, "to": "Shown"}]},
    "Shown": {"tracks": [{"path": "", "property": "alpha", "keys": [[0, 1]]}]}
  }
})";

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override { World::Get().Reset(); }
  void TearDown() override { World::Get().Reset(); }
  static void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) World::Get().Tick(dt);
  }
  static std::shared_ptr<const AnimatorController> Parse(const char* json) {
    std::string err;
    auto c = AnimatorController::FromJson(json, &err);
    EXPECT_TRUE(c) << err;
    return c ? std::make_shared<const AnimatorController>(*c) : nullptr;
  }
};

TEST_F(AnimatorTest, FadeInRunsItsLengthThenLeavesOnExitTime) {
  SceneObject* o = SceneObject::CreateUI("panel");
  auto* g = o->AddComponent<CanvasGroup>();
  g->alpha = 0.5f;
  auto* a = o->AddComponent<Animator>();
  a->controller = Parse(kPanel);  // set after enabling: picked up on first use
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "Hidden");
  EXPECT_FLOAT_EQ(g->alpha, 0);
  a->Play("FadeIn");
  Frames(4);
  EXPECT_NEAR(g->alpha, 0.4f, 1e-4f);
  EXPECT_NEAR(a->normalizedTime(), 0.4f, 1e-4f);
  Frames(6);
  EXPECT_EQ(a->currentStateName(), "Shown");
  EXPECT_FLOAT_EQ(g->alpha, 1);
}

TEST_F(AnimatorTest, UnknownStateLogsOnceAndKeepsTheCurrentOne) {
  SceneObject* o = SceneObject::CreateUI("panel");
  o->AddComponent<CanvasGroup>();
  auto* a = o->AddComponent<Animator>();
  a->controller = Parse(kPanel);
  Frames(1);
  LogCapture log;
  a->Play("Nope");
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(a->currentStateName(), "Hidden");
}

}  // namespace
