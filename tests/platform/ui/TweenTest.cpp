// Value tweens under a fixed frame step.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Tween.h"

namespace {

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    Tween::KillAll();
  }
  void TearDown() override {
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
  Frames(4);
  EXPECT_NEAR(g->alpha, 0.1f, 1e-4f);
  EXPECT_EQ(done, 0);
  Frames(1);
  EXPECT_FLOAT_EQ(g->alpha, 0);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(t.IsActive());
  Frames(3);
  EXPECT_EQ(done, 1);
}

}  // namespace
