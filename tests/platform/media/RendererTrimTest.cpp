// Leaving a scene frees what only it drew: after the new scene's first frame
// the old pictures, slices, text runs and fonts are gone, what the new scene
// shares with the old stays, and the old scene comes back looking the same.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "MediaFixture.h"
#include "platform/core/Scenes.h"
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
    WriteAsset(
        "sprites/sun.svg",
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
        tilted->gameObject()->transform().SetLocalRotation(17);  // a turned copy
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
    growing->gameObject()->transform().SetFixed({0, 0}, {100, 100}, {w, h}, {0, 0});
    Draw();
    EXPECT_EQ(renderer_->stats().sliceCompositions, 1) << "frame " << f << ": only the new size is made";
    EXPECT_EQ(renderer_->cachedBytes(), size_t(w * h * 4) + size_t(300 * 200 * 4)) << "frame " << f;
  }
}

TEST_F(RendererTrimTest, FontsBeyondAFewAreClosedAfterAFrameAndReopenToTheSameGlyphs) {
  renderer_->trimOnSceneChange = false;
  std::vector<Text*> labels;
  Build([&](SceneObject* root) {
    for (int i = 0; i < 20; ++i) {
      SceneObject* o = SceneObject::CreateUI("Label", root);
      o->transform().SetFixed({0, 0}, {float(20 + (i % 5) * 380), float(20 + (i / 5) * 260)}, {360, 240},
                              {0, 0});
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
