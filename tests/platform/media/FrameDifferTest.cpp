// The frame differ on small recordings: which commands changed since the
// drawn frame, which rectangles a partial frame redraws, when it must redraw
// whole instead, and which command covers the screen.

#include <gtest/gtest.h>

#include <vector>

#include "platform/media/FrameDiffer.h"

namespace {

// kWindow is both hashed into a recording and handed to PlanPartial, so the two agree unless a
// test overrides both together. kScreen is the same area as the rectangle to be covered.
constexpr Vec2 kWindow{1920, 1080};
const Rect kScreen{0, 0, 1920, 1080};

// One recorded command: a solid rectangle (window pixels, identity world),
// a clip pushed or popped.
struct Item {
  // rect serves fills and clips alike, while color and world are read only for Fill. Field order
  // matters, because some cases build items with plain brace lists.
  enum Type { Fill, Push, Pop, Entry } type = Fill;
  Rect rect;
  Color color = Color::White();
  Mat2D world;
};
Item FillAt(Rect r, Color c = Color::White()) { return {Item::Fill, r, c, {}}; }
Item Push(Rect r) { return {Item::Push, r, {}, {}}; }
Item Pop() { return {Item::Pop, {}, {}, {}}; }

// Replays the items in the order a frame needs: Begin, the window size as prologue, the commands,
// then the sources. It doesn't mark the frame as drawn; callers do that with Drawn, so a test can
// record again and ask what changed.
void Record(FrameDiffer& d, const std::vector<Item>& items, Vec2 window = kWindow) {
  d.Begin();
  d.HashValue(window);
  for (const Item& it : items) {
    switch (it.type) {
      case Item::Fill: {
        SpriteDraw s;
        s.world = it.world;
        s.local = it.rect;
        s.tint = it.color;
        d.RecordSprite(s);
        break;
      }
      case Item::Push:
        d.RecordClip(FrameDiffer::Kind::PushClip, it.rect);
        break;
      case Item::Pop:
        d.RecordPop();
        break;
      case Item::Entry:
        d.RecordClip(FrameDiffer::Kind::EntryClip, it.rect);
        break;
    }
  }
  // Each command reports source 0, so two recordings made here can never differ by their sources.
  d.MixInSources([](const FrameDiffer::Command&) { return uint8_t(0); });
}

// A fill's bounds are its rectangle; clips touch nothing themselves.
int boundsAsked = 0;
// Counts its calls so a test can tell how many commands were measured. It ignores the world
// matrix, which is right only for identity worlds; the turned item never comes through here.
Rect BoundsOf(const FrameDiffer::Command& c) {
  ++boundsAsked;
  return c.kind == FrameDiffer::Kind::Sprite ? c.sprite.local : Rect{};
}

// Draws `items` as the last frame (bounds measured, kept for the next).
void DrawnFrame(FrameDiffer& d, const std::vector<Item>& items) {
  Record(d, items);
  // Measuring comes before Drawn, so that the next recording finds bounds for the commands that
  // stayed the same.
  d.MeasureAll(BoundsOf);
  d.Drawn(true);
}

const Color kRed{1, 0, 0, 1};

TEST(FrameDifferTest, PlansTheRectanglesThatChangedOrRedrawsWhole) {
  // The cases below replace entries of this list by position. The fill at x 1000 lies outside the
  // pushed 500 by 500 clip, yet its full rectangle is expected as dirty, since BoundsOf knows
  // nothing of clips.
  const std::vector<Item> base = {FillAt({0, 0, 1920, 1080}), FillAt({100, 100, 50, 50}), Push({0, 0, 500, 500}),
                                  FillAt({1000, 600, 40, 40}), Pop()};
  struct Case {
    const char* what;
    std::vector<Item> next;
    // An unchanged recording is partial at frame 5 but whole at a multiple of kFullRedrawEvery, so
    // the number alone can decide.
    int64_t frame;
    bool partial;
    std::vector<Rect> dirty;
  } cases[] = {
      {"nothing changed", base, 5, true, {}},
      {"one rectangle moved a little: one rectangle over old and new",
       {base[0], FillAt({110, 100, 50, 50}), base[2], base[3], base[4]},
       5,
       true,
       {{100, 100, 60, 50}}},
      {"one changed colour: its own rectangle",
       {base[0], base[1], base[2], FillAt({1000, 600, 40, 40}, kRed), base[4]},
       5,
       true,
       {{1000, 600, 40, 40}}},
      {"two far apart: kept apart",
       {base[0], FillAt({100, 100, 50, 50}, kRed), base[2], FillAt({1000, 600, 40, 40}, kRed), base[4]},
       5,
       true,
       {{100, 100, 50, 50}, {1000, 600, 40, 40}}},
      {"a clip moved: whole", {base[0], base[1], Push({0, 0, 600, 500}), base[3], base[4]}, 5, false, {}},
      {"a command more: whole", {base[0], base[1], base[2], base[3], base[4], FillAt({5, 5, 5, 5})}, 5, false, {}},
      {"a command of another kind in its place: whole", {base[0], base[1], Pop(), base[3], base[4]}, 5, false, {}},
      {"most of the screen changed: whole",
       {FillAt({0, 0, 1920, 1080}, kRed), base[1], base[2], base[3], base[4]},
       5,
       false,
       {}},
      {"the periodic whole frame", base, FrameDiffer::kFullRedrawEvery * 3, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh differ for each case, so that base is the only drawn frame it compares with.
    FrameDiffer d;
    DrawnFrame(d, base);
    Record(d, c.next);
    const bool partial = d.PlanPartial(c.frame, kWindow, BoundsOf);
    EXPECT_EQ(partial, c.partial);
    if (!partial) continue;
    // Order counts in this comparison. For the small move, x 100 to 150 and x 110 to 160 join into
    // 100 to 160, hence a width of 60.
    EXPECT_EQ(d.dirty(), c.dirty);
    // The sizes must match before the loop indexes both lists; clips and pops hold an empty
    // rectangle, so positions stay aligned with the commands.
    ASSERT_EQ(d.bounds().size(), c.next.size());
    for (size_t i = 0; i < c.next.size(); ++i)
      EXPECT_EQ(d.bounds()[i], c.next[i].type == Item::Fill ? c.next[i].rect : Rect{}) << "command " << i;
  }
}

TEST(FrameDifferTest, OnlyChangedCommandsAreMeasuredAndOnlyADrawnFrameCanBeDrawnOver) {
  const std::vector<Item> base = {FillAt({0, 0, 10, 10}), FillAt({20, 0, 10, 10}), FillAt({40, 0, 10, 10})};
  FrameDiffer d;
  Record(d, base);
  EXPECT_TRUE(d.Changed()) << "nothing drawn yet";
  EXPECT_FALSE(d.PlanPartial(1, kWindow, BoundsOf)) << "no frame on the target to draw over";
  d.MeasureAll(BoundsOf);
  d.Drawn(true);

  Record(d, {base[0], FillAt({20, 0, 10, 10}, kRed), base[2]});
  EXPECT_TRUE(d.Changed());
  // Reset because MeasureAll above has already counted three calls.
  boundsAsked = 0;
  ASSERT_TRUE(d.PlanPartial(2, kWindow, BoundsOf));
  EXPECT_EQ(boundsAsked, 1) << "the unchanged keep the bounds they were drawn with";
  // No MeasureAll is needed after a partial plan: PlanPartial has already measured the one changed
  // command.
  d.Drawn(true);

  Record(d, {base[0], FillAt({20, 0, 10, 10}, kRed), base[2]});
  EXPECT_FALSE(d.Changed()) << "the same recording as the drawn frame";
  // The recording stays the same here, so the change reported next comes from Invalidate alone.
  d.Invalidate();
  EXPECT_TRUE(d.Changed());
  EXPECT_FALSE(d.PlanPartial(3, kWindow, BoundsOf)) << "invalidated: drawn whole";

  // Another window size is another prologue: nothing of the old frame holds.
  d.MeasureAll(BoundsOf);
  // Completes the refused frame as a whole one, leaving the window size as the only difference in
  // the next recording.
  d.Drawn(true);
  Record(d, {base[0], FillAt({20, 0, 10, 10}, kRed), base[2]}, {1280, 720});
  EXPECT_FALSE(d.PlanPartial(4, {1280, 720}, BoundsOf));

  // Drawn without keeping bounds (not a software target): never drawn over.
  Record(d, base);
  d.MeasureAll(BoundsOf);
  d.Drawn(true);
  // Base is recorded again unchanged, so only the forgotten frame can make PlanPartial refuse.
  d.ForgetDrawn();
  Record(d, base);
  EXPECT_FALSE(d.PlanPartial(5, kWindow, BoundsOf));
}

TEST(FrameDifferTest, APictureDrawnFromAnotherSourceChangesTheFrameButNotItsMotion) {
  SpriteDraw s;
  Sprite sprite;
  sprite.path = "a.svg";
  s.sprite = &sprite;
  s.local = {0, 0, 10, 10};
  // Builds a separate differ per call, so equal hashes show that the result depends on the
  // recording and its source, not on earlier frames.
  auto record = [&](uint8_t source) {
    FrameDiffer d;
    d.Begin();
    d.RecordSprite(s).pixelW = 10;
    d.MixInSources([&](const FrameDiffer::Command&) { return source; });
    return d;
  };
  FrameDiffer a = record(0);
  const uint64_t scaled = a.hash();
  EXPECT_FALSE(a.TakeRefinedOnly(false)) << "the first frame moved everything";
  EXPECT_NE(record(1).hash(), scaled);
  EXPECT_EQ(record(0).hash(), scaled);

  // One differ across frames: a new source alone is a refinement.
  FrameDiffer d;
  // The first pass has no earlier frame and is no refinement; the second repeats the command with
  // source 1 in place of 0 and is one.
  for (uint8_t source : {uint8_t(0), uint8_t(1)}) {
    d.Begin();
    d.RecordSprite(s).pixelW = 10;
    d.MixInSources([&](const FrameDiffer::Command&) { return source; });
    const bool refined = d.TakeRefinedOnly(false);
    EXPECT_EQ(refined, source == 1);
  }
  EXPECT_FALSE(d.TakeRefinedOnly(true)) << "a forced frame is never only a refinement";
}

TEST(FrameDifferTest, TheLastOpaqueFullScreenCommandOutsideClipsCoversTheScreen) {
  const Rect full{0, 0, 1920, 1080};
  Mat2D turned;
  // Any entry that breaks the axis alignment will do: the rectangle is still full size, but its
  // world no longer maps it onto the screen.
  turned.b = 0.5f;
  struct Case {
    const char* what;
    std::vector<Item> items;
    // Clips count towards this index: push, pop, fill gives 2 for the fill.
    size_t covering;  // items.size(): none
  } cases[] = {
      {"none", {FillAt({0, 0, 100, 100})}, 1},
      {"the last of two", {FillAt(full), FillAt({0, 0, 100, 100}), FillAt({-5, -5, 1930, 1090})}, 2},
      {"translucent", {FillAt(full, Color(1, 1, 1, 0.5f))}, 1},
      {"inside a clip", {Push({0, 0, 100, 100}), FillAt(full), Pop()}, 3},
      {"after a clip closed", {Push({0, 0, 100, 100}), Pop(), FillAt(full)}, 2},
      {"under the entry clip", {{Item::Entry, {0, 0, 10, 10}, {}, {}}, FillAt(full)}, 2},
      {"the entry clip lifted",
       {{Item::Entry, {0, 0, 10, 10}, {}, {}}, {Item::Entry, {-1, -1, -1, -1}, {}, {}}, FillAt(full)},
       2},
      {"half a pixel short is still full", {FillAt({0.4f, 0.4f, 1919.2f, 1079.2f})}, 0},
      {"a pixel short is not", {FillAt({1, 0, 1919, 1080})}, 1},
      {"turned", {{Item::Fill, full, Color::White(), turned}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameDiffer d;
    Record(d, c.items);
    // The callback calls everything opaque, so the tint's alpha, the clips and the geometry
    // decide. The rectangle from 0.4 to 1919.6 misses each side by under half a pixel and covers;
    // one starting at x 1 doesn't.
    EXPECT_EQ(d.CoveringCommand({}, kScreen, [](const SpriteDraw&, const Mat2D&) { return true; }), c.covering);
  }

  // A picture counts only when its texture is opaque.
  Sprite sprite;
  sprite.path = "backdrop.svg";
  SpriteDraw s;
  s.sprite = &sprite;
  s.local = full;
  for (bool opaque : {true, false}) {
    FrameDiffer d;
    d.Begin();
    d.RecordSprite(s);
    // With a single command, 0 names the picture and 1, the command count, means none.
    EXPECT_EQ(d.CoveringCommand({}, kScreen, [&](const SpriteDraw&, const Mat2D&) { return opaque; }),
              opaque ? 0u : 1u);
  }
}

}  // namespace
