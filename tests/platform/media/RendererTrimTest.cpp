// Leaving a scene frees what only it drew: after the new scene's first frame
// the old pictures, slices, text runs and fonts are gone, what the new scene
// shares with the old stays, and the old scene comes back looking the same.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "MediaFixture.h"
#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "platform/media/FontLibrary.h"
#include "platform/ui/Text.h"

namespace {

void BuildRoot(const std::function<void(SceneObject*)>& f) {
  ConstructionScope scope;
  SceneObject* root = SceneObject::CreateUI("Canvas");
  root->AddComponent<Canvas>();
  f(root);
}

class RendererTrimTest : public MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    WriteAsset("sprites/sun.svg",
               "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><circle cx='50' cy='50' r='48' "
               "fill='#FFD23F'/></svg>");
    WriteAsset("sprites/frame.svg",
               "<svg xmlns='http://www.w3.org/2000/svg' width='60' height='60'><rect x='2' y='2' width='56' "
               "height='56' rx='12' fill='#46B3E6' stroke='#1B2A4A' stroke-width='4'/></svg>");
    WriteAsset("sprites/shared.svg",
               "<svg xmlns='http://www.w3.org/2000/svg' width='50' height='50'><rect width='50' height='50' "
               "fill='#FF7EB6'/></svg>");
    // A: a big picture, a nine-slice, a label and the piece both scenes show.
    Scenes::Register("TrimA", [] {
      BuildRoot([](SceneObject* root) {
        AddImage(root, "Sun", {100, 100, 700, 700})->sprite = LoadSprite("sprites/sun.svg");
        Image* tilted = AddImage(root, "Tilted", {1000, 700, 200, 200});
        tilted->sprite = LoadSprite("sprites/sun.svg");
        tilted->owner()->transform().SetLocalRotation(17);  // a turned copy
        Image* framed = AddImage(root, "Frame", {900, 200, 600, 300});
        framed->sprite = LoadSprite("sprites/frame.svg", {16, 16, 16, 16});
        framed->type = Image::Type::Sliced;
        AddImage(root, "Shared", {1700, 900, 150, 150})->sprite = LoadSprite("sprites/shared.svg");
        SceneObject* o = SceneObject::CreateUI("Label", root);
        o->transform().SetFixed({0, 0}, {900, 600}, {900, 200}, {0, 0});
        Text* t = o->AddComponent<Text>();
        t->SetText("7 x 8 = 56");
        t->fontSize = 120;
      });
    });
    Scenes::Register("TrimB", [] {
      BuildRoot([](SceneObject* root) {
        AddImage(root, "Shared", {1700, 900, 150, 150})->sprite = LoadSprite("sprites/shared.svg");
      });
    });
  }
  void TearDown() override {
    Scenes::ResetState();
    MediaFixture::TearDown();
  }
  std::vector<uint32_t> Picture() const {
    const auto* p = static_cast<const uint32_t*>(surface_->pixels);
    return {p, p + size_t(surface_->pitch / 4) * size_t(surface_->h)};
  }
};

TEST_F(RendererTrimTest, LeavingASceneFreesWhatOnlyItDrewAndItComesBackTheSame) {
  Scenes::Load("TrimA");
  Draw();
  ASSERT_GT(renderer_->stats().turnedCopies, 0);
  Draw();  // steady: nothing new is made
  const std::vector<uint32_t> first = Picture();
  SpriteCache& sprites = renderer_->sprites();
  ASSERT_GE(sprites.textureCount(), 4u);
  ASSERT_GT(renderer_->cachedBytes(), 0u);
  ASSERT_GT(FontLibrary::Get().openFonts(), 0u);
  const size_t made = sprites.rasterisations();

  Scenes::Load("TrimB");
  Draw();
  // Only the shared piece is left, and it was not made again for B.
  EXPECT_EQ(sprites.textureCount(), 1u);
  EXPECT_EQ(sprites.rasterisations(), made);
  EXPECT_EQ(renderer_->cachedBytes(), 0u);
  EXPECT_EQ(FontLibrary::Get().openFonts(), 0u);

  Scenes::Load("TrimA");
  Draw();
  EXPECT_GT(sprites.rasterisations(), made);
  const std::vector<uint32_t> again = Picture();
  ASSERT_EQ(again.size(), first.size());
  size_t differ = 0;
  for (size_t i = 0; i < first.size(); ++i) differ += first[i] != again[i];
  EXPECT_EQ(differ, 0u);
}

TEST_F(RendererTrimTest, WithoutTrimmingOnSceneChangeTheOldPicturesStay) {
  renderer_->trimOnSceneChange = false;
  Scenes::Load("TrimA");
  Draw();
  const size_t held = renderer_->sprites().textureCount();
  Scenes::Load("TrimB");
  Draw();
  EXPECT_EQ(renderer_->sprites().textureCount(), held);
}

TEST_F(RendererTrimTest, APanelGrowingInKeepsNoTrailOfCompositionsAndItsStillTwinIsNotRemade) {
  renderer_->SetPartialRedraw(false);  // every frame whole, as while a big panel grows
  Image *growing = nullptr, *still = nullptr;
  Build([&](SceneObject* root) {
    growing = AddImage(root, "Growing", {100, 100, 300, 200});
    growing->sprite = LoadSprite("sprites/frame.svg", {16, 16, 16, 16});
    growing->type = Image::Type::Sliced;
    still = AddImage(root, "Still", {1400, 100, 300, 200});
    still->sprite = growing->sprite;
    still->type = Image::Type::Sliced;
  });
  Draw();
  for (int f = 1; f <= 30; ++f) {
    const float w = 300 + 40 * f, h = 200 + 25 * f;
    growing->owner()->transform().SetFixed({0, 0}, {100, 100}, {w, h}, {0, 0});
    Draw();
    EXPECT_EQ(renderer_->stats().sliceCompositions, 1) << "frame " << f << ": only the new size is made";
    EXPECT_EQ(renderer_->cachedBytes(), size_t(w * h * 4) + size_t(300 * 200 * 4)) << "frame " << f;
  }
}

// A panel popping in by scale (and out again) is composed once, at its size
// at rest, and drawn scaled meanwhile; a panel that closes gives its
// composition back after a few frames, though only small parts of the
// screen are redrawn after it.
TEST_F(RendererTrimTest, APoppingPanelIsComposedOnceAndAClosedOneGivesItsCompositionBack) {
  Image* panel = nullptr;
  Image* blink = nullptr;
  SceneObject* pop = nullptr;
  Build([&](SceneObject* root) {
    pop = SceneObject::CreateUI("Pop", root);
    pop->transform().SetFixed({0, 0}, {960, 540}, {0, 0}, {0.5f, 0.5f});
    panel = AddImage(pop, "Panel", {-700, -340, 1400, 680});
    panel->sprite = LoadSprite("sprites/frame.svg", {16, 16, 16, 16});
    panel->type = Image::Type::Sliced;
    blink = AddImage(root, "Blink", {10, 10, 40, 40}, Color(1, 0, 0));
  });
  const size_t restBytes = size_t(1400) * 680 * 4;
  int made = 0;
  auto frame = [&] {
    World::Get().Tick(1.0f / 60);
    Draw();
    made += renderer_->stats().sliceCompositions;
  };
  for (int f = 0; f <= 20; ++f) {  // 0.7 -> 1.06 -> 1, as an eased pop overshoots
    const float t = f / 20.0f, k = f < 16 ? 0.7f + 0.36f * t / 0.8f : 1.06f - 0.06f * (t - 0.8f) / 0.2f;
    pop->transform().SetLocalScale({k, k, 1});
    frame();
    EXPECT_LE(renderer_->cachedBytes(), restBytes) << "frame " << f;
  }
  for (int f = 0; f < 3; ++f) frame();  // at rest
  EXPECT_EQ(made, 1) << "composed once, at rest size";
  EXPECT_EQ(renderer_->cachedBytes(), restBytes);
  for (int f = 0; f <= 10; ++f) {  // and out: 1 -> 0.8, fading
    pop->transform().SetLocalScale({1 - 0.02f * f, 1 - 0.02f * f, 1});
    panel->color = Color(1, 1, 1, 1 - 0.1f * f);
    frame();
  }
  EXPECT_EQ(made, 1) << "nothing composed on the way out";
  pop->SetActive(false);
  renderer_->SetPartialRedraw(true);
  renderer_->cacheFrames = 1 << 30;  // only the closed panel's own rule frees it
  for (int f = 0; f < 40; ++f) {
    blink->color = f % 2 ? Color(1, 0, 0) : Color(0, 0, 1);
    frame();
  }
  EXPECT_LT(renderer_->lastRedrawnArea(), 1920.0f * 1080.0f) << "only the blinking square was redrawn";
  EXPECT_EQ(renderer_->cachedBytes(), 0u);
}

TEST_F(RendererTrimTest, FontsBeyondAFewAreClosedAfterAFrameAndReopenToTheSameGlyphs) {
  renderer_->trimOnSceneChange = false;
  std::vector<Text*> labels;
  Build([&](SceneObject* root) {
    for (int i = 0; i < 20; ++i) {
      SceneObject* o = SceneObject::CreateUI("Label", root);
      o->transform().SetFixed({0, 0}, {float(20 + (i % 5) * 380), float(20 + (i / 5) * 260)}, {360, 240}, {0, 0});
      Text* t = o->AddComponent<Text>();
      t->SetText("7 x 8 = 56");
      t->fontSize = 30 + 4 * i;  // twenty sizes: twenty fonts in one frame
      labels.push_back(t);
    }
  });
  Draw();
  EXPECT_GE(FontLibrary::Get().openFonts(), 20u) << "none closed while the frame used them";
  Draw();  // every label from its cached run: no font used
  EXPECT_LE(FontLibrary::Get().openFonts(), 10u);
  const std::vector<uint32_t> first = Picture();
  // Every label made again (new runs), with fonts that were closed and reopened.
  for (Text* t : labels) t->SetText("9 x 9 = 81");
  Draw();
  Draw();
  EXPECT_LE(FontLibrary::Get().openFonts(), 10u);
  for (Text* t : labels) t->SetText("7 x 8 = 56");
  renderer_->cacheFrames = 0;  // no run kept from the first frame
  Draw();
  Draw();
  const std::vector<uint32_t> again = Picture();
  ASSERT_EQ(again.size(), first.size());
  size_t differ = 0;
  for (size_t i = 0; i < first.size(); ++i) differ += first[i] != again[i];
  EXPECT_EQ(differ, 0u);
}

}  // namespace
