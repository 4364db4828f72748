// Native sizes of sprite files and the caching of rasterisations.

#include <SDL_image.h>

#include <vector>

#include "MediaFixture.h"

namespace {

TEST(SvgSizeTest, ReadsTheRootSizeOrTheViewBox) {
  struct Case {
    const char* svg;
    Vec2 size;
  } cases[] = {
      {"<svg width='120' height='80'>", {120, 80}},
      {"<svg width=\"120px\" height=\"80px\" viewBox=\"0 0 12 8\">", {120, 80}},
      {"<?xml version='1.0'?><svg xmlns='x' viewBox='0 0 300 150'>", {300, 150}},
      {"<svg width='100%' height='100%' viewBox='0,0,64,32'>", {64, 32}},
      {"<svg width='200' viewBox='0 0 100 50'>", {200, 100}},
      {"<svg stroke-width='3' viewBox='0 0 10 20'>", {10, 20}},
      {"<svg width='2cm' height='1cm'>", {0, 0}},
      {"<html>", {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(SpriteCache::SvgSize(c.svg), c.size) << c.svg;
}

using SpriteCacheTest = MediaFixture;

TEST_F(SpriteCacheTest, NativeSizesOfSvgPngAndMissingFiles) {
  WriteAsset("sprites/a.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='32'></svg>");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 20, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_EQ(IMG_SavePNG(s, (dir_ / "sprites/b.png").c_str()), 0);
  SDL_FreeSurface(s);
  EXPECT_EQ(SpriteNativeSize(*LoadSprite("sprites/a.svg")), Vec2(64, 32));
  EXPECT_EQ(SpriteNativeSize(*LoadSprite("sprites/b.png")), Vec2(30, 20));
  EXPECT_EQ(SpriteNativeSize(*LoadSprite("sprites/none.svg")), Vec2(100, 100)) << "unknown: 100x100";
}

TEST_F(SpriteCacheTest, SvgIsRasterisedAtTheDrawnSizeAndReusedNearIt) {
  WriteAsset("sprites/c.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'><rect width='100' height='50' "
             "fill='#ff0000'/></svg>");
  SpriteCache& cache = renderer_->sprites();
  const SpriteTexture& big = cache.Get("sprites/c.svg", 400, 200);
  EXPECT_EQ(big.width, 400);
  EXPECT_EQ(big.height, 200);
  // Stretched wider than the picture: rasterised stretched, at that size.
  const SpriteTexture& wide = cache.Get("sprites/c.svg", 800, 100);
  EXPECT_EQ(wide.width, 800);
  EXPECT_EQ(wide.height, 100);
  const size_t made = cache.rasterisations();
  cache.Get("sprites/c.svg", 404, 202);  // within a few percent: reused
  EXPECT_EQ(cache.rasterisations(), made);
  cache.Get("sprites/c.svg", 200, 100);
  EXPECT_EQ(cache.rasterisations(), made + 1);
  // Unused textures go after enough drawn frames.
  for (int i = 0; i < 3; ++i) cache.EndFrame(1);
  EXPECT_EQ(cache.textureCount(), 0u);
}

// The raw pixels of a texture, copied onto a cleared target.
std::vector<uint32_t> PixelsOf(SDL_Renderer* sdl, SDL_Surface* target, const SpriteTexture& t) {
  SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
  SDL_RenderClear(sdl);
  SDL_BlendMode mode;
  SDL_GetTextureBlendMode(t.texture, &mode);
  SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
  const SDL_Rect r{0, 0, t.width, t.height};
  SDL_RenderCopy(sdl, t.texture, nullptr, &r);
  SDL_RenderFlush(sdl);
  SDL_SetTextureBlendMode(t.texture, mode);
  std::vector<uint32_t> px;
  for (int y = 0; y < t.height; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(target->pixels) + y * target->pitch);
    px.insert(px.end(), row, row + t.width);
  }
  return px;
}

TEST_F(SpriteCacheTest, ABigPictureMadeInBandsOfRowsIsThePictureMadeWhole) {
  // Shapes and a gradient across many band edges, thin stripes at fractions
  // of a row (a band cut a row off would show at once), a translucent group,
  // an origin off zero; plain and as a silhouette. (No long straight
  // edges: the rasteriser steps along those in fixed point, and that drift
  // restarts at every band.)
  WriteAsset("sprites/sky.svg",
             "<?xml version='1.0'?>\n<svg xmlns='http://www.w3.org/2000/svg' width='960' height='540' "
             "viewBox='10 20 960 540'>\n<defs><linearGradient id='g' gradientUnits='userSpaceOnUse' x1='10' "
             "y1='20' x2='10' y2='560'><stop offset='0' stop-color='#46B3E6'/><stop offset='1' "
             "stop-color='#FFD23F'/></linearGradient></defs>\n<rect x='10' y='20' width='960' height='540' "
             "fill='url(#g)'/><ellipse cx='300' cy='500' rx='380' ry='150' fill='#3DBE5A'/><g opacity='0.5'>"
             "<circle cx='700' cy='200' r='123.4' fill='#FF7EB6' stroke='#FFFFFF' stroke-width='7'/>"
             "<circle cx='200' cy='150' r='60.3' fill='#8C5BD6'/></g><g fill='#1B2A4A'>"
             "<rect x='500' y='300.3' width='300' height='2.6'/><rect x='500' y='310.7' width='300' height='3.1'/>"
             "<rect x='500' y='331.45' width='300' height='1.7'/><rect x='500' y='350.9' width='300' height='9.8'/>"
             "</g></svg>");
  struct Case {
    const char* name;
    bool silhouette;
  } cases[] = {{"plain", false}, {"silhouette", true}};
  const size_t oldBand = SpriteCache::bandBytes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> pictures[2];
    int sizes[2][2];
    bool opaque[2];
    for (int banded = 0; banded < 2; ++banded) {
      SpriteCache cache(sdl_);
      SpriteCache::bandBytes = banded ? 64u << 10 : size_t(1) << 40;
      const SpriteTexture& t =
          c.silhouette ? cache.GetSilhouette("sprites/sky.svg", 1733, 975) : cache.Get("sprites/sky.svg", 1733, 975);
      ASSERT_FALSE(t.placeholder);
      EXPECT_EQ(cache.rasterisedInBands(), size_t(banded));
      opaque[banded] = t.opaque;
      sizes[banded][0] = t.width;
      sizes[banded][1] = t.height;
      pictures[banded] = PixelsOf(sdl_, surface_, t);
    }
    SpriteCache::bandBytes = oldBand;
    EXPECT_EQ(opaque[0], opaque[1]);
    ASSERT_EQ(sizes[0][0], sizes[1][0]);
    ASSERT_EQ(sizes[0][1], sizes[1][1]);
    int off = 0, worst = 0;
    for (size_t i = 0; i < pictures[0].size(); ++i) {
      const uint32_t p = pictures[0][i], q = pictures[1][i];
      int d = 0;
      for (int sh = 0; sh < 32; sh += 8) d = std::max(d, std::abs(int((p >> sh) & 0xFF) - int((q >> sh) & 0xFF)));
      worst = std::max(worst, d);
      if (d > 4) ++off;
    }
    // Rounding in the cut viewBox may move an edge's coverage by a few levels.
    EXPECT_EQ(off, 0) << "worst channel difference " << worst;
  }
}

TEST_F(SpriteCacheTest, AGrowingPictureKeepsNoTrailOfSizesButASecondCopyDrawnAlongsideStays) {
  WriteAsset("sprites/logo.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><circle cx='50' cy='50' r='50' "
             "fill='#FFD23F'/></svg>");
  SpriteCache& cache = renderer_->sprites();
  // A logo zooming in over 15 frames, beside a copy that stays 120 px (not
  // yet long enough to count as at rest, APictureAtRestIs... below).
  constexpr int kFrames = 15;
  static_assert(kFrames + 3 < SpriteCache::kSteadyFrames);
  for (int f = 0; f < kFrames; ++f) {
    cache.Get("sprites/logo.svg", 120, 120);
    const int size = 200 + 20 * f;
    cache.Get("sprites/logo.svg", size, size);
    cache.EndFrame();
    EXPECT_LE(cache.textureCount(), 2u) << "frame " << f;
  }
  const size_t made = cache.rasterisations();
  // The steady copy was never made again, and the last size is still there.
  cache.Get("sprites/logo.svg", 120, 120);
  cache.Get("sprites/logo.svg", 200 + 20 * (kFrames - 1), 200 + 20 * (kFrames - 1));
  EXPECT_EQ(cache.rasterisations(), made);
  // Drawn after the new size in the same frame, the steady copy stays too.
  cache.EndFrame();
  cache.Get("sprites/logo.svg", 700, 700);
  cache.Get("sprites/logo.svg", 120, 120);
  cache.EndFrame();
  cache.Get("sprites/logo.svg", 120, 120);
  EXPECT_EQ(cache.rasterisations(), made + 1);
  EXPECT_EQ(cache.textureCount(), 2u);
}

// While its recorded size moves (breathing, a squash and stretch), a picture
// is drawn scaled down from one step of a ladder of sizes, not made afresh
// every few frames; once the size has held still for a while it is made at
// exactly the drawn size and copied from then on, the other sizes going; a
// root with its own aspect rule keeps its shape.
TEST_F(SpriteCacheTest, APictureAtRestIsRasterisedAtExactlyItsDrawnSize) {
  WriteAsset("sprites/atrest.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'><rect width='100' height='50' "
             "fill='#ff0000'/></svg>");
  WriteAsset("sprites/atrestkept.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50' viewBox='0 0 100 50' "
             "preserveAspectRatio='xMidYMid meet'><rect width='100' height='50' fill='#ff0000'/></svg>");
  SpriteCache& cache = renderer_->sprites();
  // One frame as the renderer makes it: recorded, then drawn.
  auto frame = [&](const char* path, int w, int h) {
    cache.StartRecording();
    const bool atRest = cache.NoteDrawnSize(path, w, h);
    const SpriteTexture& t = cache.Get(path, w, h);
    const int width = t.width;
    cache.EndFrame();
    return std::pair<bool, int>(atRest, width);
  };
  EXPECT_EQ(frame("sprites/atrest.svg", 400, 200), std::make_pair(false, 400));
  const size_t made = cache.rasterisations();
  // Breathing: a few pixels up and down, every frame another size, all drawn
  // from one step of the ladder, bigger than any of them by less than a step.
  const int step = frame("sprites/atrest.svg", 399, 199).second;
  EXPECT_GE(step, 402);
  EXPECT_LE(step, 402 * (1 + SpriteCache::kHeadroom) + 1);
  for (int f = 0; f < 3 * SpriteCache::kSteadyFrames; ++f)
    EXPECT_EQ(frame("sprites/atrest.svg", 398 + f % 5, 199 + f % 3), std::make_pair(false, step)) << f;
  EXPECT_EQ(cache.rasterisations(), made + 1) << "one picture for the whole breath";
  // At rest, a little narrower than the picture's shape: still the step
  // while the size may move on, then its own size.
  for (int f = 0; f < SpriteCache::kSteadyFrames; ++f)
    EXPECT_EQ(frame("sprites/atrest.svg", 395, 199), std::make_pair(false, step)) << f;
  EXPECT_EQ(frame("sprites/atrest.svg", 395, 199), std::make_pair(true, 395));
  EXPECT_EQ(cache.Get("sprites/atrest.svg", 395, 199).height, 199);
  EXPECT_EQ(cache.rasterisations(), made + 2);
  EXPECT_EQ(cache.textureCount(), 1u) << "the other sizes went";
  for (int f = 0; f < 10; ++f) EXPECT_EQ(frame("sprites/atrest.svg", 395, 199), std::make_pair(true, 395));
  EXPECT_EQ(cache.rasterisations(), made + 2);
  // A frame recorded without it (hidden for a moment): it has to hold still
  // again before it counts as at rest (its exact picture serves meanwhile).
  cache.StartRecording();
  cache.EndFrame();
  EXPECT_EQ(frame("sprites/atrest.svg", 395, 199), std::make_pair(false, 395));
  // A picture that keeps its own aspect is made in its shape, covering the size.
  for (int f = 0; f <= SpriteCache::kSteadyFrames; ++f) frame("sprites/atrestkept.svg", 395, 199);
  const SpriteTexture& kept = cache.Get("sprites/atrestkept.svg", 395, 199);
  EXPECT_EQ(kept.width, 398);
  EXPECT_EQ(kept.height, 199);
}

// A narrow picture squashing (the robot's arm as it greets): the step of the
// ladder rasterises a pixel or two off the size the ladder names, and the
// next frame must still find it, or both arms are made afresh every frame.
TEST_F(SpriteCacheTest, ASquashingNarrowPictureIsMadeOncePerStepOfTheLadder) {
  for (const auto& [native, from] : {std::pair{Vec2{62, 160}, Vec2{42, 104}}, std::pair{Vec2{120, 70}, Vec2{84, 46}}}) {
    const std::string path = "sprites/narrow" + std::to_string(int(native.x)) + ".svg";
    WriteAsset(path, "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(int(native.x)) + "' height='" +
                         std::to_string(int(native.y)) +
                         "'><rect width='100%' height='100%' "
                         "fill='#ff0000'/></svg>");
    SCOPED_TRACE(path);
    SpriteCache& cache = renderer_->sprites();
    auto frame = [&](int w, int h) {
      cache.StartRecording();
      cache.NoteDrawnSize(path, w, h);
      cache.Get(path, w, h);  // the left arm
      cache.Get(path, w, h);  // and the right one
      cache.EndFrame();
    };
    frame(int(from.x), int(from.y));
    const size_t made = cache.rasterisations();
    // Squashed a pixel a frame, down by less than one step of the ladder.
    for (int f = 1; f <= 8; ++f) frame(int(from.x), int(from.y) - f);
    EXPECT_LE(cache.rasterisations(), made + 2) << "a picture per step, not per frame";
  }
}

// Drawn out of its shape, a picture is rasterised stretched to the drawn
// size, small or in bands; a root with its own aspect rule is rasterised in
// its shape, covering the drawn size.
TEST_F(SpriteCacheTest, APictureDrawnOutOfItsShapeIsRasterisedStretchedToThatSize) {
  // Four quarters: red, blue over green, yellow; a stroke round the edge.
  const std::string body =
      "<rect width='50' height='50' fill='#ff0000'/><rect x='50' width='50' height='50' fill='#0000ff'/>"
      "<rect y='50' width='50' height='50' fill='#00ff00'/><rect x='50' y='50' width='50' height='50' "
      "fill='#ffff00'/></svg>";
  WriteAsset("sprites/quarters.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>" + body);
  WriteAsset("sprites/kept.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100' "
             "preserveAspectRatio='xMidYMid meet'>" +
                 body);
  const size_t oldBand = SpriteCache::bandBytes;
  for (const size_t band : {size_t(1) << 40, size_t(64) << 10}) {
    SCOPED_TRACE(band > oldBand ? "whole" : "in bands");
    SpriteCache::bandBytes = band;
    SpriteCache cache(sdl_);
    const SpriteTexture& t = cache.Get("sprites/quarters.svg", 600, 90);
    ASSERT_FALSE(t.placeholder);
    ASSERT_EQ(t.width, 600);
    ASSERT_EQ(t.height, 90);
    const std::vector<uint32_t> px = PixelsOf(sdl_, surface_, t);
    auto at = [&](int x, int y) { return px[size_t(y) * 600 + x] & 0xFFFFFF; };
    // Each quarter fills its quarter of the stretched picture, to its edges.
    EXPECT_EQ(at(5, 5), 0xFF0000u);
    EXPECT_EQ(at(297, 42), 0xFF0000u);
    EXPECT_EQ(at(303, 5), 0x0000FFu);
    EXPECT_EQ(at(595, 42), 0x0000FFu);
    EXPECT_EQ(at(5, 48), 0x00FF00u);
    EXPECT_EQ(at(595, 85), 0xFFFF00u);
    const SpriteTexture& kept = cache.Get("sprites/kept.svg", 600, 90);
    EXPECT_EQ(kept.width, 600);
    EXPECT_EQ(kept.height, 600) << "its own aspect rule: in its shape";
  }
  SpriteCache::bandBytes = oldBand;
}

}  // namespace
