// Frames whose picture would not change are not drawn: a glint's band moved
// while parked off its picture, or while hidden, changes nothing on screen.
// Once the band reaches the picture the frame is drawn, and it is the same
// as a fresh renderer's.

#include <cstring>

#include "MediaFixture.h"
#include "platform/media/Material.h"

namespace {

const char* kFramed =
    "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>"
    "<rect width='100' height='100' fill='#ff0000'/><rect x='20' y='20' width='60' height='60' "
    "fill='#0000ff'/></svg>";

using RendererSkipTest = MediaFixture;

TEST_F(RendererSkipTest, AGlintParkedOffItsPictureOrHiddenDrawsNoFrame) {
  WriteAsset("sprites/framed.svg", kFramed);
  auto mat = std::make_shared<Material>("UI/Shine");
  Build([&](SceneObject* root) {
    Image* img = AddImage(root, "Shiny", {100, 100, 400, 200});
    img->sprite = LoadSprite("sprites/framed.svg");
    img->material = mat;
  });
  mat->SetFloat("_ShineWidth", 0.3f);
  mat->SetFloat("_Slope", 1.54f);
  mat->SetFloat("_ShowShine", 1);
  mat->SetFloat("_ShinePercentage", -2.0f);
  ASSERT_TRUE(renderer_->RenderFrame());
  struct Step {
    const char* what;
    float percentage, show;
    bool drawn;
  };
  const Step steps[] = {
      {"parked further off", -3.0f, 1, false},
      {"parked past the other end", 3.0f, 1, false},
      {"reaching the picture's corner", 1.4f, 1, true},
      {"across the middle", 0.5f, 1, true},
      {"hidden", 0.5f, 0, true},
      {"moved while hidden", 0.7f, 0, false},
      {"shown again", 0.7f, 1, true},
  };
  for (const Step& s : steps) {
    mat->SetFloat("_ShinePercentage", s.percentage);
    mat->SetFloat("_ShowShine", s.show);
    EXPECT_EQ(renderer_->RenderFrame(), s.drawn) << s.what;
  }
  // What the last drawn frame shows is what a whole fresh frame shows.
  const SDL_Surface* drawn = SDL_DuplicateSurface(surface_);
  renderer_->Invalidate();
  renderer_->SetPartialRedraw(false);
  Draw();
  int differing = 0;
  for (int y = 0; y < surface_->h; ++y)
    if (std::memcmp(static_cast<const uint8_t*>(drawn->pixels) + y * drawn->pitch,
                    static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch, size_t(surface_->w) * 4))
      ++differing;
  EXPECT_EQ(differing, 0) << "rows differing";
  SDL_FreeSurface(const_cast<SDL_Surface*>(drawn));
}

// A picture that stays still is drawn again once, when it has been at rest
// long enough to be made at exactly its size: that frame shows nothing moving
// (the window may stay calm), and the pixels are those of a fresh whole frame.
TEST_F(RendererSkipTest, APictureComingToRestIsDrawnOnceMoreAndNothingMovedInThatFrame) {
  WriteAsset("sprites/framed.svg", kFramed);
  Build([&](SceneObject* root) {
    AddImage(root, "Still", {100, 100, 333, 333})->sprite = LoadSprite("sprites/framed.svg");
  });
  ASSERT_TRUE(renderer_->RenderFrame());
  EXPECT_FALSE(renderer_->refinedOnly()) << "the first frame shows everything";
  int drawn = 0, refined = 0;
  for (int f = 0; f < 3 * SpriteCache::kSteadyFrames; ++f)
    if (renderer_->RenderFrame()) {
      ++drawn;
      refined += renderer_->refinedOnly();
    }
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(refined, 1);
  const SDL_Surface* shown = SDL_DuplicateSurface(surface_);
  renderer_->Invalidate();
  renderer_->SetPartialRedraw(false);
  Draw();
  int differing = 0;
  for (int y = 0; y < surface_->h; ++y)
    if (std::memcmp(static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch,
                    static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch, size_t(surface_->w) * 4))
      ++differing;
  EXPECT_EQ(differing, 0) << "rows differing";
  SDL_FreeSurface(const_cast<SDL_Surface*>(shown));
  // Something that really moves is not a refinement.
  World::Get().Find("Still")->transform().SetAnchoredPosition({300, 300});
  ASSERT_TRUE(renderer_->RenderFrame());
  EXPECT_FALSE(renderer_->refinedOnly());
}

}  // namespace
