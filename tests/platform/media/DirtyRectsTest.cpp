// The partial-redraw planner keeps a few rectangles apart: near changes join,
// far ones stay apart, and past the limit the two whose union grows least join.

#include <gtest/gtest.h>

#include "platform/media/DirtyRects.h"

namespace {

using namespace rects;

constexpr Vec2 kWindow{1920, 1080};

TEST(DirtyRectsTest, NearChangesJoinFarOnesStayApartAndTheCountIsBounded) {
  std::vector<Rect> d;
  AddDirty(d, {0, 0, 100, 100});
  AddDirty(d, {50, 50, 100, 100});  // overlaps: one rectangle around both
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0], (Rect{0, 0, 150, 150}));
  AddDirty(d, {1000, 800, 50, 50});  // far: apart
  EXPECT_EQ(d.size(), 2u);
  AddDirty(d, {0, 0, 0, 10});  // empty: nothing
  EXPECT_EQ(d.size(), 2u);
  // Corners of the window, one more than the limit: the two closest join.
  for (Rect r : {Rect{1800, 0, 20, 20}, Rect{0, 1000, 20, 20}, Rect{1800, 1000, 20, 20}}) AddDirty(d, r);
  EXPECT_EQ(d.size(), kMaxDirty);
  float covered = 0;
  for (const Rect& r : d) covered += Area(r);
  EXPECT_LT(covered, 0.5f * kWindow.x * kWindow.y) << "joined the closest, not everything";
}

TEST(DirtyRectsTest, AMoveIsOneRectangleWhenNearAndTwoWhenFarSnappedInsideTheWindow) {
  struct Case {
    Rect was, is;
    std::vector<Rect> want;
  } cases[] = {
      {{10.5f, 10.5f, 100, 100}, {20.5f, 10.5f, 100, 100}, {{10, 10, 111, 101}}},
      {{0, 0, 50, 50}, {1500, 900, 50, 50}, {{0, 0, 50, 50}, {1500, 900, 50, 50}}},
      {{1900, 1060, 100, 100}, {1890, 1060, 100, 100}, {{1890, 1060, 30, 20}}},  // cut at the window's edge
  };
  for (const Case& c : cases) {
    std::vector<Rect> d;
    AddMove(d, c.was, c.is, kWindow);
    EXPECT_EQ(d, c.want);
  }
}

}  // namespace
