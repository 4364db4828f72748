// Native sizes of sprite files and the caching of rasterisations.

#include <SDL_image.h>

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
  // Stretched wider than the picture: rasterised to cover, never upscaled.
  const SpriteTexture& wide = cache.Get("sprites/c.svg", 800, 100);
  EXPECT_GE(wide.width, 800);
  EXPECT_GE(wide.height, 100);
  const size_t made = cache.rasterisations();
  cache.Get("sprites/c.svg", 404, 202);  // within a few percent: reused
  EXPECT_EQ(cache.rasterisations(), made);
  cache.Get("sprites/c.svg", 200, 100);
  EXPECT_EQ(cache.rasterisations(), made + 1);
  // Unused textures go after enough drawn frames.
  for (int i = 0; i < 3; ++i) cache.EndFrame(1);
  EXPECT_EQ(cache.textureCount(), 0u);
}

}  // namespace
