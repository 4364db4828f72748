// Rectangle layout: anchors, pivots and world corners, and the row/column
// layout groups built on them.
#include "UiFixture.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace {

// Checks where rectangles land in world space, from the arithmetic of one object's anchors up to
// whole rows and columns. The tests build objects under a canvas, set their transform values and
// compare the resulting rectangle or corners with figures worked out by hand, with y growing
// upwards. Most read the result straight after the setters, so a transform has to be current
// without waiting for a frame. The layout tests call ApplyLayout for the same reason, except where
// a frame is run to see a change picked up by itself.
class RectLayoutTest : public UiFixture {};

// One placement: the anchors are fractions of the parent's rectangle, and sizeDelta is added to
// the span between them, so it is the whole size when both anchors coincide and an inset when it
// is negative on a stretched axis.
struct AnchorCase {
  const char* what;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect expectedWorld;  // inside a 1000x500 parent whose bottom-left is at (100, 200)
};

TEST_F(RectLayoutTest, AnchorsPivotAndOffsetsPlaceTheWorldCorners) {
  // Take "stretched with insets": the anchors span 1000x500, less 40 and 20 gives 960x480, and a
  // middle pivot at the parent's centre (600, 450) puts the bottom-left at (120, 210). For the
  // top-right case the anchor point is (1100, 700), the offset moves the pivot to (1095, 695), and
  // taking off the full 100x40 gives (995, 655).
  const AnchorCase cases[] = {
      {"centred fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {500, 400, 200, 100}},
      {"bottom-left pivot at an offset", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {110, 220, 50, 60}},
      {"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {100, 40}, {995, 655, 100, 40}},
      {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {120, 210, 960, 480}},
      {"stretched horizontally, fixed height at the top",
       {0, 1},
       {1, 1},
       {0.5f, 1},
       {0, -10},
       {0, 80},
       {100, 610, 1000, 80}},
      {"anchors spanning the middle half",
       {0.25f, 0.25f},
       {0.75f, 0.75f},
       {0, 0},
       {0, 0},
       {0, 0},
       {350, 325, 500, 250}},
  };
  SceneObject* canvas = MakeCanvas("Canvas");
  SceneObject* parent = SceneObject::CreateUI("parent", canvas);
  // The parent is off the origin and not square, so an ignored parent offset or swapped axes would
  // show up in the results. Its zero pivot makes (100, 200) its bottom-left corner.
  parent->transform().SetFixed({0, 0}, {100, 200}, {1000, 500}, {0, 0});
  for (const AnchorCase& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* o = SceneObject::CreateUI(c.what, parent);
    Transform& t = o->transform();
    t.SetAnchors(c.anchorMin, c.anchorMax);
    t.SetPivot(c.pivot);
    t.SetAnchoredPosition(c.anchoredPosition);
    t.SetSizeDelta(c.sizeDelta);
    const Rect w = t.WorldRect();
    EXPECT_NEAR(w.x, c.expectedWorld.x, 1e-3f);
    EXPECT_NEAR(w.y, c.expectedWorld.y, 1e-3f);
    EXPECT_NEAR(w.width, c.expectedWorld.width, 1e-3f);
    EXPECT_NEAR(w.height, c.expectedWorld.height, 1e-3f);
  }
}

TEST_F(RectLayoutTest, WorldCornersFollowParentRotationAndScaleInOrder) {
  SceneObject* canvas = MakeCanvas("Canvas");
  SceneObject* parent = SceneObject::CreateUI("parent", canvas);
  parent->transform().SetFixed({0, 0}, {500, 500}, {200, 200});
  // Degrees, counter-clockwise: the parent's x axis ends up pointing along the world's y axis.
  parent->transform().SetLocalRotation(90);
  parent->transform().SetLocalScale({2, 2, 1});
  SceneObject* child = SceneObject::CreateUI("child", parent);
  // The pivot is left at its default, the middle, so a 40x20 child centred 10 to the right spans x
  // -10..30 and y -10..10 in the parent's space.
  child->transform().SetFixed({0.5f, 0.5f}, {10, 0}, {40, 20});
  // Local corners (-10,-10) (-10,10) (30,10) (30,-10) become, under scale 2
  // and a quarter turn about (500, 500): (x, y) -> (500 - 2y, 500 + 2x).
  const auto c = child->transform().GetWorldCorners();
  // The order is bottom-left, top-left, top-right, bottom-right as the child itself sees them, not
  // as they appear on screen. After the quarter turn the first corner is the lower right one in
  // the world.
  const Vec2 expected[4] = {{520, 480}, {480, 480}, {480, 560}, {520, 560}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(c[i].x, expected[i].x, 1e-3f);
    EXPECT_NEAR(c[i].y, expected[i].y, 1e-3f);
  }
  // And back: the child's centre, (10, 0) from the parent's, is its local origin.
  const Vec2 local = child->transform().InverseTransformPoint({500, 520});
  // The parent's scale doubles the offset of 10 and its turn points it upwards, which is why the
  // world point is (500, 500 + 20). The inverse has to undo both.
  EXPECT_NEAR(local.x, 0, 1e-3f);
  EXPECT_NEAR(local.y, 0, 1e-3f);
}

TEST_F(RectLayoutTest, RootCanvasCoversTheReferenceScreenInBothOrientations) {
  SceneObject* canvas = MakeCanvas("Canvas");
  Frames();
  EXPECT_EQ(canvas->transform().WorldRect(), (Rect{0, 0, 1920, 1080}));
  // No frame runs between the switch and the check, so the root rectangle must follow the
  // orientation at once.
  Screen::SetOrientation(ScreenOrientation::Portrait);
  EXPECT_EQ(canvas->transform().WorldRect(), (Rect{0, 0, 1080, 1920}));
  // Switching back proves the swap can be undone, and leaves landscape set when the test ends.
  Screen::SetOrientation(ScreenOrientation::Landscape);
  EXPECT_EQ(canvas->transform().WorldRect(), (Rect{0, 0, 1920, 1080}));
}

TEST_F(RectLayoutTest, HorizontalGroupLaysActiveChildrenInARowWithPaddingAndSpacing) {
  SceneObject* canvas = MakeCanvas("Canvas");
  SceneObject* row = SceneObject::CreateUI("row", canvas);
  row->transform().SetFixed({0, 0}, {0, 0}, {1000, 200}, {0, 0});
  auto* layout = row->AddComponent<HorizontalLayoutGroup>();
  layout->padding.left = 10;
  layout->padding.right = 20;
  layout->spacing = 5;
  layout->childAlignment = TextAlign::Left;  // vertically centred
  // The empty positions don't matter because the group places the children; only their sizes feed
  // into the result.
  SceneObject* a = Box(row, "a", {}, {100, 50})->owner();
  SceneObject* hidden = Box(row, "hidden", {}, {300, 50})->owner();
  SceneObject* b = Box(row, "b", {}, {60, 100})->owner();
  // The hidden child sits between the other two, so any width or extra spacing still kept for it
  // would push b to the right.
  hidden->SetActive(false);
  layout->ApplyLayout();
  // Left padding gives x 10, and centring 50 in a height of 200 gives y 75. Then b starts at 10 +
  // 100 + 5 = 115, with y (200 - 100) / 2 = 50.
  EXPECT_EQ(a->transform().WorldRect(), (Rect{10, 75, 100, 50}));
  EXPECT_EQ(b->transform().WorldRect(), (Rect{115, 50, 60, 100}));

  // Showing a child is picked up at the next late update.
  hidden->SetActive(true);
  Frames();
  EXPECT_EQ(hidden->transform().WorldRect(), (Rect{115, 75, 300, 50}));
  // With the middle child back, b moves on by its width and one more gap: 115 + 300 + 5 = 420.
  EXPECT_EQ(b->transform().WorldRect(), (Rect{420, 50, 60, 100}));
}

TEST_F(RectLayoutTest, GroupsFitTheirRectangleOrShareItOut) {
  SceneObject* canvas = MakeCanvas("Canvas");
  // A strip that grows with its cards (scroll content).
  SceneObject* strip = SceneObject::CreateUI("strip", canvas);
  // Anchor and pivot share the left edge, so fitting the width extends the strip to the right and
  // card positions can be counted from x 0. The starting width of 10 is replaced by the fitted
  // one.
  strip->transform().SetFixed({0, 1}, {0, 0}, {10, 300}, {0, 1});
  auto* h = strip->AddComponent<HorizontalLayoutGroup>();
  h->padding.left = h->padding.right = 40;
  h->spacing = 20;
  h->fitContentWidth = true;
  for (int i = 0; i < 4; ++i) Box(strip, "card" + std::to_string(i), {}, {250, 300});
  h->ApplyLayout();
  EXPECT_FLOAT_EQ(strip->transform().size().x, 40 + 4 * 250 + 3 * 20 + 40);
  // Each card takes 250 plus a gap of 20, so the fourth starts three steps of 270 after the
  // padding, at 850.
  EXPECT_FLOAT_EQ(strip->Find("card3")->transform().WorldRect().x, 40 + 3 * 270);

  // A column that sizes its children to equal shares.
  SceneObject* col = SceneObject::CreateUI("col", canvas);
  col->transform().SetFixed({0, 0}, {0, 0}, {200, 320}, {0, 0});
  auto* v = col->AddComponent<VerticalLayoutGroup>();
  v->spacing = 10;
  v->childControlWidth = v->childControlHeight = true;
  Box(col, "top", {}, {10, 10});
  Box(col, "mid", {}, {10, 10});
  Box(col, "low", {}, {10, 10});
  v->ApplyLayout();
  // Two gaps of 10 leave 300 of the 320 height, or 100 for each of the three children, whatever
  // their own 10x10 size. The first child goes at the top, hence y 220, and the last one ends up
  // at 0.
  EXPECT_EQ(col->Find("top")->transform().WorldRect(), (Rect{0, 220, 200, 100}));
  EXPECT_EQ(col->Find("low")->transform().WorldRect(), (Rect{0, 0, 200, 100}));
}

}  // namespace
