// Curtain transitions: one instance, the strip order for each direction, the
// action while covered, the wait before opening, refusals and queued requests.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/World.h"
#include "platform/media/Screen.h"
#include "platform/system/Log.h"
#include "platform/ui/Image.h"
#include "shell/CurtainsManager.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

class CurtainsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    {
      ConstructionScope scope;
      root = CurtainsManager::Spawn();
    }
    manager = CurtainsManager::Instance();
    ASSERT_NE(manager, nullptr);
    World::Get().Tick(kStep);  // first run of the manager
  }
  void TearDown() override { World::Get().Reset(); }

  SceneObject* Strip(int i) { return manager->loadingCanvas->child(i); }
  float Alpha(int i) { return Strip(i)->GetComponent<Image>()->color.a; }
  // Frames until the predicate holds (at most `limit`); -1 when it never does.
  template <class F>
  int FramesUntil(F pred, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (pred()) return i;
      World::Get().Tick(kStep);
    }
    return pred() ? limit : -1;
  }
  // Indices of strips in the order their alpha first moved off `from`.
  std::vector<int> Order(float from) {
    std::vector<int> order;
    std::vector<bool> seen(7, false);
    for (int f = 0; f < 600 && order.size() < 7; ++f) {
      World::Get().Tick(kStep);
      for (int i = 0; i < 7; ++i)
        if (!seen[i] && std::abs(Alpha(i) - from) > 1e-6f) {
          seen[i] = true;
          order.push_back(i);
        }
    }
    return order;
  }

  SceneObject* root = nullptr;
  CurtainsManager* manager = nullptr;
};

TEST_F(CurtainsTest, SecondManagerDestroysItselfAndTheFirstStays) {
  {
    ConstructionScope scope;
    CurtainsManager::Spawn();
  }
  World::Get().Tick(kStep);
  EXPECT_EQ(CurtainsManager::Instance(), manager);
  EXPECT_EQ(World::Get().FindComponents<CurtainsManager>().size(), 1u);
  EXPECT_TRUE(root->keepAcrossScenes());
  EXPECT_FALSE(manager->loadingCanvas->activeSelf());
}

TEST_F(CurtainsTest, HorizontalStripsCloseTopToBottomRunTheActionAndOpenBottomToTop) {
  int actions = 0;
  manager->ActivateCurtainsAndDo([&] { ++actions; }, TypeOfCourtains::RIGHT_LEFT, 0.5f);
  EXPECT_TRUE(CurtainsManager::AreCurtainsCurrentlyActive());
  EXPECT_EQ(Order(0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  const int toClose = FramesUntil([&] { return actions == 1; });
  ASSERT_GE(toClose, 0);
  EXPECT_TRUE(manager->curtainsAreClosed);
  // Covered: every strip on the centre line, fully opaque, overlapping its neighbours.
  const Rect r = manager->loadingCanvas->transform().rect();
  for (int i = 0; i < 7; ++i) {
    EXPECT_NEAR(Strip(i)->transform().localPosition().x, r.center().x, 1e-3) << i;
    EXPECT_FLOAT_EQ(Alpha(i), 1.0f);
  }
  // No gap at the bottom: the last strip's lower edge reaches the canvas's.
  EXPECT_LE(Strip(6)->transform().localPosition().y - manager->courtainHeight / 2, r.yMin());
  EXPECT_GE(Strip(0)->transform().localPosition().y + manager->courtainHeight / 2, r.yMax());
  // The wait before opening: nothing moves for 0.5 s.
  const Vec3 held = Strip(3)->transform().localPosition();
  for (int i = 0; i < 25; ++i) World::Get().Tick(kStep);
  EXPECT_EQ(Strip(3)->transform().localPosition(), held);
  EXPECT_TRUE(manager->openingCurtains);
  EXPECT_EQ(Order(1), (std::vector<int>{6, 5, 4, 3, 2, 1, 0}));
  EXPECT_FALSE(manager->openingCurtains);
  ASSERT_GE(FramesUntil([] { return !CurtainsManager::AreCurtainsCurrentlyActive(); }), 0);
  EXPECT_FALSE(manager->curtainsAreClosed);
  EXPECT_EQ(actions, 1);
  // Right to left: the strips left past the left edge.
  EXPECT_LT(Strip(0)->transform().localPosition().x, r.xMin());
}

TEST_F(CurtainsTest, VerticalTypeDrawsFiveStripsButWaitsForAllSeven) {
  int actions = 0;
  manager->ActivateCurtainsAndDo([&] { ++actions; }, TypeOfCourtains::TOP_DOWN, 0);
  EXPECT_EQ(manager->nCourtainsShowed, 5);
  EXPECT_EQ(Order(0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));  // all seven move
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Strip(i)->GetComponent<Image>()->enabled(), i < 5) << i;
  // The last strip starts its slide last; closing ends only after it arrives.
  bool closedBeforeLast = false;
  while (actions == 0) {
    closedBeforeLast |= manager->curtainsAreClosed && Alpha(6) < 1;
    World::Get().Tick(kStep);
  }
  EXPECT_FALSE(closedBeforeLast);
  EXPECT_FLOAT_EQ(Alpha(6), 1.0f);
  // Wait 0: the opening starts in the frame of the action.
  EXPECT_FALSE(manager->openingCurtains);
  // Vertical strips move in x steps of 0.9 of their width, from the left.
  const float w = manager->courtainWidth;
  EXPECT_NEAR(manager->courtainsInitPos[1].x - manager->courtainsInitPos[0].x, 0.9f * w, 1e-3);
  EXPECT_GT(manager->courtainsInitPos[0].y, manager->courtainsEndPos[0].y);  // top to bottom
}

TEST_F(CurtainsTest, RequestsWhileClosingOrCoveredAreIgnored) {
  int first = 0, second = 0;
  manager->ActivateCurtainsAndDo([&] { ++first; }, TypeOfCourtains::LEFT_RIGHT, 0.5f);
  for (int i = 0; i < 10; ++i) World::Get().Tick(kStep);
  manager->ActivateCurtainsAndDo([&] { ++second; }, TypeOfCourtains::TOP_DOWN, 0);
  EXPECT_EQ(manager->typeOfCourtains, TypeOfCourtains::LEFT_RIGHT);
  ASSERT_GE(FramesUntil([&] { return first == 1; }), 0);
  manager->ActivateCurtainsAndDo([&] { ++second; }, TypeOfCourtains::TOP_DOWN, 0);
  ASSERT_GE(FramesUntil([] { return !CurtainsManager::AreCurtainsCurrentlyActive(); }), 0);
  for (int i = 0; i < 120; ++i) World::Get().Tick(kStep);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(CurtainsManager::AreCurtainsCurrentlyActive());
}

TEST_F(CurtainsTest, RequestWhileOpeningRunsAfterTheOpeningLatestWins) {
  std::vector<std::string> ran;
  manager->ActivateCurtainsAndDo([&] { ran.push_back("first"); }, TypeOfCourtains::RIGHT_LEFT, 0);
  ASSERT_GE(FramesUntil([&] { return !ran.empty(); }), 0);
  World::Get().Tick(kStep);
  ASSERT_FALSE(manager->openingCurtains);
  ASSERT_TRUE(manager->movementRunning());
  manager->ActivateCurtainsAndDo([&] { ran.push_back("stale"); }, TypeOfCourtains::LEFT_RIGHT, 0);
  manager->ActivateCurtainsAndDo([&] { ran.push_back("latest"); }, TypeOfCourtains::LEFT_RIGHT, 0);
  ASSERT_GE(FramesUntil([&] { return ran.size() == 2; }), 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "latest"}));
  EXPECT_EQ(manager->typeOfCourtains, TypeOfCourtains::LEFT_RIGHT);
  // The shared counter was never corrupted: the second transition opens fully.
  ASSERT_GE(FramesUntil([] { return !CurtainsManager::AreCurtainsCurrentlyActive(); }), 0);
  EXPECT_EQ(manager->sharedCourtainsAnimationEnd, 0);
  EXPECT_FALSE(manager->curtainsAreClosed);
}

TEST_F(CurtainsTest, ScreenTurnedWhileCoveredStaysCoveredUntilTheOpening) {
  manager->ActivateCurtainsAndDo([] { Screen::SetOrientation(ScreenOrientation::Portrait); },
                                 TypeOfCourtains::RIGHT_LEFT, 0.5f);
  ASSERT_GE(FramesUntil([&] { return Screen::orientation() == ScreenOrientation::Portrait; }), 0);
  for (int i = 0; i < 31; ++i) World::Get().Tick(kStep);  // the wait is over, the opening begins
  const Rect r = manager->loadingCanvas->transform().rect();
  EXPECT_NEAR(r.width, 1080, 1);
  // Strips are laid out again for the upright screen: together they span it.
  EXPECT_NEAR(manager->courtainHeight, r.height / 7 * 1.1f, 1e-2);
  EXPECT_GE(Strip(0)->transform().localPosition().y + manager->courtainHeight / 2, r.yMax() - 1);
  ASSERT_GE(FramesUntil([] { return !CurtainsManager::AreCurtainsCurrentlyActive(); }), 0);
  EXPECT_LT(Strip(0)->transform().localPosition().x, r.xMin());
  Screen::SetOrientation(ScreenOrientation::Landscape);
}

TEST(CurtainsNoInstanceTest, AskingWithoutAManagerLogsAndAnswersFalse) {
  World::Get().Reset();
  LogCapture log;
  EXPECT_EQ(CurtainsManager::Instance(), nullptr);
  EXPECT_FALSE(CurtainsManager::AreCurtainsCurrentlyActive());
  EXPECT_EQ(log.Count(LogLevel::Info, "CurtainManager: Instance is null"), 1);
}

// The one way every screen leaves: behind the curtains when they exist, at
// once (after the caller's note) when they do not.
TEST_F(CurtainsTest, BehindCurtainsRunsTheActionOnceCovered) {
  int ran = 0, missing = 0;
  CurtainsManager::BehindCurtains([&] { ++ran; }, TypeOfCourtains::RIGHT_LEFT, [&] { ++missing; });
  EXPECT_EQ(ran, 0);  // not before the strips cover the screen
  ASSERT_GE(FramesUntil([&] { return ran == 1; }), 1);
  ASSERT_GE(FramesUntil([] { return !CurtainsManager::AreCurtainsCurrentlyActive(); }), 0);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(missing, 0);
}

TEST(CurtainsNoInstanceTest, BehindCurtainsWithoutAManagerRunsAtOnceAfterTheNote) {
  World::Get().Reset();
  std::string order;
  CurtainsManager::BehindCurtains([&] { order += "action"; }, TypeOfCourtains::LEFT_RIGHT, [&] { order += "note,"; });
  EXPECT_EQ(order, "note,action");
  CurtainsManager::BehindCurtains([&] { order += ",again"; }, TypeOfCourtains::LEFT_RIGHT);
  EXPECT_EQ(order, "note,action,again");
}

}  // namespace
