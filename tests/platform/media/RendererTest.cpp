// Drawing through the renderer into a software surface and reading the pixels
// back: placement (y up in the world, y down in the window), tint and group
// alpha, sprite modes, clipping, rotation, the shine band, the missing-sprite
// placeholder, letterboxing and the skipping of unchanged frames.

#include <cmath>
#include <cstring>
#include <memory>

#include "MediaFixture.h"
#include "platform/system/Log.h"
#include "platform/system/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EngineLinks.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"

namespace {

const char* kHalves =
    "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>"
    "<rect width='100' height='100' fill='#ff0000'/><rect x='100' width='100' height='100' "
    "fill='#0000ff'/></svg>";
// Red frame 20 units wide around a blue middle.
const char* kFramed =
    "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>"
    "<rect width='100' height='100' fill='#ff0000'/><rect x='20' y='20' width='60' height='60' "
    "fill='#0000ff'/></svg>";
// Top half green, bottom half red.
const char* kTopBottom =
    "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
    "<rect width='100' height='50' fill='#00ff00'/><rect y='50' width='100' height='50' "
    "fill='#ff0000'/></svg>";

using RendererTest = MediaFixture;

TEST_F(RendererTest, SolidImagesLandWhereTheWorldPutsThemWithTintAndGroupAlpha) {
  Build([&](SceneObject* root) {
    AddImage(root, "Red", {100, 100, 200, 100}, Color(1, 0, 0));
    SceneObject* group = SceneObject::CreateUI("Group", root);
    group->transform().SetStretch();
    group->AddComponent<CanvasGroup>()->alpha = 0.5f;
    AddImage(group, "Half", {1000, 800, 100, 100}, Color(1, 1, 1));
  });
  renderer_->background = Color::Black();
  Draw();
  // Reference (150, 150) is near the bottom of the window: y = 1080 - 150.
  EXPECT_TRUE(Near(At(150, 1080 - 150), 255, 0, 0)) << At(150, 930);
  EXPECT_TRUE(Near(At(150, 150), 0, 0, 0)) << "nothing at the mirrored spot";
  // The white image at half group alpha over black reads mid grey.
  EXPECT_TRUE(Near(AtRef(1050, 850), 128, 128, 128, 10)) << AtRef(1050, 850);
}

// The renderer walks no canvases itself: what a frame holds is what the
// layer above puts in its draw list, clips included.
TEST_F(RendererTest, AFrameHoldsWhatTheSceneSourceRecords) {
  Build([&](SceneObject* root) { AddImage(root, "Red", {0, 0, 1920, 1080}, Color(1, 0, 0)); });
  renderer_->background = Color::Black();
  Renderer::SetSceneSource([](DrawList& list) {
    const Rect left{0, 0, 960, 1080};
    list.SetEntryClip(&left);
    SpriteDraw fill;
    fill.local = {0, 0, 1920, 1080};
    fill.tint = Color(0, 0, 1);
    list.Draw(fill);
  });
  Draw();
  EXPECT_TRUE(Near(AtRef(400, 500), 0, 0, 255)) << "the recorded fill, not the scene's red image";
  EXPECT_TRUE(Near(AtRef(1500, 500), 0, 0, 0)) << "clipped to the left half";
  Renderer::SetSceneSource(nullptr);
  Draw();
  EXPECT_TRUE(Near(AtRef(400, 500), 0, 0, 0)) << "no source: the background alone";
  LinkEngineLayers();
  Draw();
  EXPECT_TRUE(Near(AtRef(1500, 500), 255, 0, 0)) << "wired to the canvases again";
}

TEST_F(RendererTest, SpriteModesMapThePictureAsDrawn) {
  WriteAsset("sprites/halves.svg", kHalves);
  WriteAsset("sprites/framed.svg", kFramed);
  WriteAsset("sprites/topbottom.svg", kTopBottom);
  Image *plain, *flipped, *sliced, *stretched, *filled, *aspect, *vertical;
  Build([&](SceneObject* root) {
    plain = AddImage(root, "Plain", {0, 0, 400, 100});
    plain->sprite = LoadSprite("sprites/halves.svg");
    flipped = AddImage(root, "Flipped", {0, 200, 400, 100});
    flipped->sprite = plain->sprite;
    flipped->transform().SetLocalScale({-1, 1, 1});
    flipped->transform().SetPivot({0.5f, 0});
    flipped->transform().SetAnchoredPosition({200, 200});
    sliced = AddImage(root, "Sliced", {0, 400, 400, 100});
    sliced->sprite = LoadSprite("sprites/framed.svg", {20, 20, 20, 20});
    sliced->type = Image::Type::Sliced;
    stretched = AddImage(root, "Stretched", {500, 400, 400, 100});
    stretched->sprite = LoadSprite("sprites/framed.svg");
    filled = AddImage(root, "Filled", {0, 600, 400, 100});
    filled->sprite = plain->sprite;
    filled->type = Image::Type::Filled;
    filled->fillAmount = 0.25f;
    aspect = AddImage(root, "Aspect", {1000, 0, 200, 200});
    aspect->sprite = plain->sprite;
    aspect->preserveAspect = true;
    vertical = AddImage(root, "Vertical", {1400, 0, 100, 100});
    vertical->sprite = LoadSprite("sprites/topbottom.svg");
  });
  renderer_->background = Color::Black();
  Draw();
  struct Case {
    const char* what;
    float x, y;
    int r, g, b;
  } cases[] = {
      {"plain left half", 50, 50, 255, 0, 0},
      {"plain right half", 350, 50, 0, 0, 255},
      {"mirrored by a negative scale: left is blue", 50, 250, 0, 0, 255},
      {"mirrored by a negative scale: right is red", 350, 250, 255, 0, 0},
      {"sliced: the 20-unit frame keeps its width", 10, 450, 255, 0, 0},
      {"sliced: the middle stretches", 50, 450, 0, 0, 255},
      {"stretched: the frame widens with the rect", 550, 450, 255, 0, 0},
      {"filled a quarter: drawn part", 50, 650, 255, 0, 0},
      {"filled a quarter: the rest is empty", 200, 650, 0, 0, 0},
      {"preserve aspect: 2:1 picture centred, empty above", 1100, 180, 0, 0, 0},
      {"preserve aspect: picture in the middle band", 1050, 100, 255, 0, 0},
      {"the picture's top stays on top (y up)", 1450, 90, 0, 255, 0},
      {"the picture's bottom stays at the bottom", 1450, 10, 255, 0, 0},
  };
  for (const Case& c : cases) {
    const Rgba p = AtRef(c.x, c.y);
    EXPECT_TRUE(Near(p, c.r, c.g, c.b, 30)) << c.what << ": " << p;
  }
}

TEST_F(RendererTest, RotatedImagesAndRectMasksCoverTheRightPixels) {
  Build([&](SceneObject* root) {
    Image* bar = AddImage(root, "Bar", {0, 0, 400, 40}, Color(0, 1, 0));
    bar->transform().SetPivot({0.5f, 0.5f});
    bar->transform().SetAnchoredPosition({500, 500});
    bar->transform().SetLocalRotation(90);  // now 40 wide, 400 tall
    SceneObject* mask = SceneObject::CreateUI("Mask", root);
    mask->transform().SetFixed({0, 0}, {1000, 100}, {200, 200}, {0, 0});
    mask->AddComponent<RectMask>();
    AddImage(mask, "Wide", {-500, 50, 1200, 100}, Color(1, 1, 0));
  });
  renderer_->background = Color::Black();
  Draw();
  EXPECT_TRUE(Near(AtRef(500, 680), 0, 255, 0)) << "the turned bar reaches up";
  EXPECT_TRUE(Near(AtRef(680, 500), 0, 0, 0)) << "and no longer reaches sideways";
  EXPECT_TRUE(Near(AtRef(1100, 200), 255, 255, 0)) << "inside the mask";
  EXPECT_TRUE(Near(AtRef(900, 200), 0, 0, 0)) << "left of the mask";
  EXPECT_TRUE(Near(AtRef(1300, 200), 0, 0, 0)) << "right of the mask";
}

TEST_F(RendererTest, ShineBandLightsOnlyWhereItIsAndOnlyWhenShown) {
  WriteAsset("sprites/framed.svg", kFramed);
  Image* img;
  auto mat = std::make_shared<Material>("UI/Shine");
  Build([&](SceneObject* root) {
    img = AddImage(root, "Shiny", {0, 0, 400, 400});
    img->sprite = LoadSprite("sprites/framed.svg");
    img->material = mat;
  });
  mat->SetFloat("_ShinePercentage", 0.5f);
  mat->SetFloat("_ShineWidth", 0.2f);
  mat->SetFloat("_Slope", 0.0f);
  mat->SetFloat("_ShowShine", 0);
  Draw();
  const Rgba before = AtRef(200, 200), side = AtRef(60, 200);
  mat->SetFloat("_ShowShine", 1);
  Draw();
  const Rgba lit = AtRef(200, 200), sideAfter = AtRef(60, 200);
  EXPECT_GT(lit.r + lit.g, before.r + before.g + 150) << before << " -> " << lit;
  EXPECT_EQ(side.r, sideAfter.r) << "outside the band nothing changes";
  EXPECT_EQ(side.b, sideAfter.b);
  // Swept past the picture (1.5) the band is gone again.
  mat->SetFloat("_ShinePercentage", 1.5f);
  Draw();
  EXPECT_EQ(AtRef(200, 200).r, before.r);
}

TEST_F(RendererTest, ShineBandFollowsItsSlopeAndThePicturesTextureRect) {
  WriteAsset("sprites/grey.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
             "<rect width='100' height='100' fill='#404040'/></svg>");
  struct Probe {
    float u, v;  // picture fractions from the bottom-left
    bool lit;
  };
  const struct {
    const char* what;
    float percentage, slope;
    Vec4 rect;         // "_Rect"
    Rect textureRect;  // where the sprite sits in its file
    float show;
    std::vector<Probe> probes;
  } cases[] = {
      {"upright band, rect not set",
       0.5f,
       0,
       {0, 0, 0, 0},
       {0, 0, 1, 1},
       1,
       {{0.5f, 0.5f, true}, {0.5f, 0.9f, true}, {0.3f, 0.5f, false}, {0.7f, 0.1f, false}}},
      {"slanted band",
       0.25f,
       1,
       {0, 0, 1, 1},
       {0, 0, 1, 1},
       1,
       {{0.25f, 0.5f, true}, {0.65f, 0.9f, true}, {0.65f, 0.1f, false}, {0.25f, 0.9f, false}}},
      {"rect half as wide moves the band",
       0.5f,
       0,
       {0, 0, 0.5f, 1},
       {0, 0, 1, 1},
       1,
       {{0.25f, 0.5f, true}, {0.5f, 0.5f, false}}},
      {"picture from the right half of its file",
       0.75f,
       0,
       {0, 0, 1, 1},
       {0.5f, 0, 0.5f, 1},
       1,
       {{0.5f, 0.5f, true}, {0.25f, 0.5f, false}, {0.8f, 0.5f, false}}},
      {"hidden", 0.5f, 0, {0, 0, 1, 1}, {0, 0, 1, 1}, 0, {{0.5f, 0.5f, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World::Get().Reset();
    auto mat = std::make_shared<Material>("UI/Shine");
    auto sprite = std::make_shared<Sprite>();
    sprite->path = "sprites/grey.svg";
    sprite->textureRect = c.textureRect;
    Build([&](SceneObject* root) {
      Image* img = AddImage(root, "Shiny", {0, 0, 400, 400});
      img->sprite = sprite;
      img->material = mat;
    });
    mat->SetFloat("_ShinePercentage", c.percentage);
    mat->SetFloat("_ShineWidth", 0.1f);
    mat->SetFloat("_Slope", c.slope);
    mat->SetVector("_Rect", c.rect);
    mat->SetFloat("_ShowShine", c.show);
    Draw();
    for (const Probe& p : c.probes) {
      const Rgba px = AtRef(p.u * 400, p.v * 400);
      if (p.lit)
        EXPECT_GT(px.r, 0x40 + 60) << "(" << p.u << ", " << p.v << ") " << px;
      else
        EXPECT_NEAR(px.r, 0x40, 4) << "(" << p.u << ", " << p.v << ") " << px;
    }
  }
}

TEST_F(RendererTest, MissingSpriteDrawsCheckedPlaceholderAndLogsOnce) {
  LogCapture log;
  Build([&](SceneObject* root) {
    AddImage(root, "Missing", {0, 0, 400, 400})->sprite = LoadSprite("sprites/nope.svg");
    AddImage(root, "Again", {500, 0, 400, 400})->sprite = LoadSprite("sprites/nope.svg");
  });
  Draw();
  Draw();
  EXPECT_EQ(log.Count(LogLevel::Error, "Sprite not found or unreadable: sprites/nope.svg"), 1);
  const int magenta = CountNear(0, 680, 400, 1080, 255, 0, 255);
  const int black = CountNear(0, 680, 400, 1080, 0, 0, 0);
  EXPECT_GT(magenta, 400 * 400 / 3);
  EXPECT_GT(black, 400 * 400 / 3);
}

TEST_F(RendererTest, UnchangedFramesAreSkippedAndChangesRedraw) {
  Image* img;
  Build([&](SceneObject* root) { img = AddImage(root, "Img", {0, 0, 100, 100}, Color(1, 0, 0)); });
  EXPECT_TRUE(renderer_->RenderFrame());
  EXPECT_FALSE(renderer_->RenderFrame()) << "same commands: nothing to draw";
  img->color = Color(0, 1, 0);
  EXPECT_TRUE(renderer_->RenderFrame());
  EXPECT_TRUE(Near(AtRef(50, 50), 0, 255, 0));
  img->transform().SetAnchoredPosition({10, 0});
  EXPECT_TRUE(renderer_->RenderFrame()) << "a move redraws";
  img->owner()->SetActive(false);
  EXPECT_TRUE(renderer_->RenderFrame()) << "hiding redraws";
  EXPECT_FALSE(renderer_->RenderFrame());
  renderer_->Invalidate();
  EXPECT_TRUE(renderer_->RenderFrame()) << "an exposed window redraws";
}

// A picture that breathes by hundredths of a pixel lands on the same whole
// pixels: the frame is left as it was. Whatever the renderer skips or redraws
// in part, the window holds what a whole redraw of that moment draws.
TEST_F(RendererTest, APictureMovedLessThanAPixelLeavesTheFrameAsItWas) {
  WriteAsset("sprites/halves.svg", kHalves);
  Image *img, *turned;
  Build([&](SceneObject* root) {
    img = AddImage(root, "Arm", {300, 300, 52, 112});
    img->sprite = LoadSprite("sprites/halves.svg");
    turned = AddImage(root, "Hand", {900, 300, 67, 67});
    turned->sprite = img->sprite;
    turned->transform().SetLocalRotation(12.2f);
  });
  EXPECT_TRUE(renderer_->RenderFrame());
  img->transform().SetAnchoredPosition({300.01f, 299.98f});
  EXPECT_FALSE(renderer_->RenderFrame()) << "the same pixels: nothing to draw";
  img->transform().SetAnchoredPosition({300.7f, 300});
  EXPECT_TRUE(renderer_->RenderFrame()) << "a move to the next pixel redraws";
  turned->transform().SetLocalRotation(12.25f);
  turned->transform().SetAnchoredPosition({900.02f, 300});
  EXPECT_FALSE(renderer_->RenderFrame()) << "turned from the same copy to the same pixel";
  turned->transform().SetLocalRotation(13.1f);
  EXPECT_TRUE(renderer_->RenderFrame()) << "a degree further turns";

  // A twin drawing every frame whole, from the same recordings (so its
  // pictures come from the same rasterisations).
  SDL_Surface* twinSurface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* twinSdl = SDL_CreateSoftwareRenderer(twinSurface);
  auto twin = std::make_unique<Renderer>(twinSdl, twinSurface);
  twin->RenderFrame(true);
  auto same = [&] {
    return std::memcmp(surface_->pixels, twinSurface->pixels, size_t(surface_->pitch) * surface_->h) == 0;
  };
  int skipped = 0;
  for (int f = 0; f < 120; ++f) {
    // A slow breath and sway: a tenth of a pixel or less a frame, and steps.
    const float t = f * 0.05f;
    img->transform().SetAnchoredPosition({300.3f + 1.7f * std::sin(t), 300.2f + 0.9f * std::cos(1.3f * t)});
    img->transform().SetSizeDelta({52.4f + 0.8f * std::sin(0.7f * t), 112.1f + 1.3f * std::cos(t)});
    if (f == 60) img->transform().SetSizeDelta({53, 112});  // whole sides once
    turned->transform().SetLocalRotation(12.0f + 1.6f * std::sin(0.8f * t));
    turned->transform().SetAnchoredPosition({900.4f + 1.1f * std::cos(t), 300.6f + 0.7f * std::sin(t)});
    turned->transform().SetLocalScale({1 + 0.02f * std::sin(t), 1 - 0.02f * std::sin(t), 1});
    skipped += renderer_->RenderFrame() ? 0 : 1;
    twin->RenderFrame(true);
    ASSERT_TRUE(same()) << "frame " << f << " differs from a whole redraw";
  }
  twin.reset();
  SDL_DestroyRenderer(twinSdl);
  SDL_FreeSurface(twinSurface);
  EXPECT_GT(skipped, 20) << "most of a slow breath lands on the same pixels";
}

TEST_F(RendererTest, LetterboxBarsStayBlackAroundTheReferenceScreen) {
  struct Case {
    int w, h;
    int barX, barY;  // a window pixel inside a bar
    int insideX, insideY;
  } cases[] = {
      {1000, 1000, 500, 10, 500, 500},   // square: bars above and below
      {2340, 1080, 20, 540, 1170, 540},  // 19.5:9 phone: bars at the sides
      {1024, 768, 512, 20, 512, 384},    // 4:3 tablet
  };
  for (const Case& c : cases) {
    MakeTarget(c.w, c.h);
    World::Get().Reset();
    Build([&](SceneObject* root) { AddImage(root, "Full", {0, 0, 1920, 1080}, Color(1, 1, 1)); });
    Draw();
    EXPECT_TRUE(Near(At(c.barX, c.barY), 0, 0, 0)) << c.w << "x" << c.h << " bar " << At(c.barX, c.barY);
    EXPECT_TRUE(Near(At(c.insideX, c.insideY), 255, 255, 255)) << c.w << "x" << c.h;
  }
}

TEST_F(RendererTest, TextDrawsGlyphPixelsInsideItsRectInItsColour) {
  Text* t;
  auto outline = std::make_shared<Material>("Text/Outline");
  outline->SetFloat("_OutlineWidth", 0.4f);
  outline->SetColor("_OutlineColor", Color(0, 0, 1));
  Build([&](SceneObject* root) {
    SceneObject* o = SceneObject::CreateUI("Label", root);
    o->transform().SetFixed({0, 0}, {100, 100}, {800, 200}, {0, 0});
    t = o->AddComponent<Text>();
    t->SetText("Таблица 7 × 8");
    t->fontSize = 96;
    t->color = Color(1, 1, 0);
    SceneObject* r = SceneObject::CreateUI("Rich", root);
    r->transform().SetFixed({0, 0}, {100, 500}, {800, 200}, {0, 0});
    RichText* rich = r->AddComponent<RichText>();
    rich->SetText("Ñandú");
    rich->fontSize = 96;
    rich->color = Color(1, 1, 1);
    rich->fontMaterial = outline;
  });
  renderer_->background = Color::Black();
  Draw();
  // Window rows of the label: 1080-300 .. 1080-100.
  const int yellow = CountNear(100, 780, 900, 980, 255, 255, 0, 60);
  EXPECT_GT(yellow, 2000) << "glyphs drawn in the label's colour";
  EXPECT_EQ(CountNear(0, 0, 1920, 700, 255, 255, 0, 60), 0) << "nothing of it elsewhere";
  EXPECT_GT(CountNear(100, 380, 900, 580, 0, 0, 255, 60), 300) << "outline around the rich label";
  EXPECT_GT(CountNear(100, 380, 900, 580, 255, 255, 255, 30), 1000) << "face of the rich label";
}

// A card popping out (its scale moving from 1 to 0.8) keeps its labels laid
// out and rasterised at their size at rest, drawn scaled, instead of laying
// out and rasterising every label again at every frame of the pop; at rest
// again they are drawn at their own size.
TEST_F(RendererTest, ALabelOnAPoppingCardIsNotLaidOutAgainEveryFrame) {
  SceneObject* card;
  Build([&](SceneObject* root) {
    card = SceneObject::CreateUI("Card", root);
    card->transform().SetFixed({0, 0}, {960, 540}, {800, 300}, {0.5f, 0.5f});
    SceneObject* o = SceneObject::CreateUI("Label", card);
    o->transform().SetFixed({0.5f, 0.5f}, {0, 0}, {800, 200}, {0.5f, 0.5f});
    Text* t = o->AddComponent<Text>();
    t->SetText("Choose a table");
    t->fontSize = 96;
    t->color = Color(1, 1, 0);
  });
  renderer_->background = Color::Black();
  Draw();
  const int atRest = CountNear(0, 0, 1920, 1080, 255, 255, 0, 60);
  ASSERT_GT(atRest, 2000);
  int layouts = 0, rasterised = 0;
  for (int f = 1; f <= 12; ++f) {
    Time::BeginFrame(1 / 60.0f);
    const float k = 1 - 0.2f * f / 12;
    card->transform().SetLocalScale({k, k, 1});
    Draw();
    layouts += renderer_->stats().layouts;
    rasterised += renderer_->stats().textRasterisations;
    // The label shrinks with its card.
    const int shown = CountNear(0, 0, 1920, 1080, 255, 255, 0, 60);
    EXPECT_NEAR(shown, atRest * k * k, atRest * 0.12f) << "frame " << f;
  }
  EXPECT_EQ(layouts, 0) << "laid out once, at rest";
  EXPECT_EQ(rasterised, 0) << "its glyphs made once, at rest";
  // Still at 0.8 two frames on: at rest at its new size, made at that size.
  Time::BeginFrame(1 / 60.0f);
  Time::BeginFrame(1 / 60.0f);
  Draw();
  EXPECT_EQ(renderer_->stats().layouts, 1);
  EXPECT_NEAR(CountNear(0, 0, 1920, 1080, 255, 255, 0, 60), atRest * 0.64f, atRest * 0.12f);
}

TEST_F(RendererTest, AColourTagReplacesTheRichLabelsColour) {
  Build([&](SceneObject* root) {
    SceneObject* r = SceneObject::CreateUI("Rich", root);
    r->transform().SetFixed({0, 0}, {100, 100}, {1200, 200}, {0, 0});
    RichText* rich = r->AddComponent<RichText>();
    rich->SetText("<color=#FF0000>7777</color> 8888");
    rich->fontSize = 120;
    rich->alignment = TextAlign::Left;
    rich->color = Color(0, 0, 1);  // a blue label
  });
  renderer_->background = Color::Black();
  Draw();
  // Window rows 780..980 hold the label; the tagged digits come first.
  EXPECT_GT(CountNear(100, 780, 1300, 980, 255, 0, 0, 60), 1500) << "tagged digits in the tag's red";
  EXPECT_GT(CountNear(100, 780, 1300, 980, 0, 0, 255, 60), 1500) << "untagged digits in the label's blue";
}

// Nine-slices and text are drawn from copies with their colour baked in,
// large pictures are tinted while drawn: each must follow every change of
// tint, and a slice whose middle is not flat must keep its middle.
TEST_F(RendererTest, BakedColoursFollowEveryChangeOfTint) {
  WriteAsset("sprites/white.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
             "<rect width='100' height='100' fill='#ffffff'/></svg>");
  // A framed picture with a black stripe through its middle.
  WriteAsset("sprites/striped.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
             "<rect width='100' height='100' fill='#ffffff'/><rect x='45' y='20' width='10' height='60' "
             "fill='#000000'/></svg>");
  Image *big, *panel, *striped;
  Text* label;
  Build([&](SceneObject* root) {
    big = AddImage(root, "Big", {0, 0, 300, 300});
    big->sprite = LoadSprite("sprites/white.svg");
    panel = AddImage(root, "Panel", {400, 0, 600, 300});
    panel->sprite = LoadSprite("sprites/white.svg", {30, 30, 30, 30});
    panel->type = Image::Type::Sliced;
    striped = AddImage(root, "Striped", {1100, 0, 400, 400});
    striped->sprite = LoadSprite("sprites/striped.svg", {20, 20, 20, 20});
    striped->type = Image::Type::Sliced;
    SceneObject* o = SceneObject::CreateUI("Label", root);
    o->transform().SetFixed({0, 0}, {0, 600}, {900, 200}, {0, 0});
    label = o->AddComponent<Text>();
    label->SetText("7 x 8 = 56");
    label->fontSize = 120;
  });
  renderer_->background = Color::Black();
  const struct {
    Color colour;
    int r, g, b;
  } steps[] = {
      {Color(1, 0, 0), 255, 0, 0},
      {Color(0, 1, 0), 0, 255, 0},
      {Color(0, 0, 1, 0.5f), 0, 0, 128},  // half transparent over black
  };
  for (const auto& st : steps) {
    big->color = panel->color = label->color = st.colour;
    Draw();
    EXPECT_TRUE(Near(AtRef(150, 150), st.r, st.g, st.b, 6)) << "big picture " << AtRef(150, 150);
    EXPECT_TRUE(Near(AtRef(700, 150), st.r, st.g, st.b, 6)) << "panel middle " << AtRef(700, 150);
    EXPECT_TRUE(Near(AtRef(410, 10), st.r, st.g, st.b, 6)) << "panel corner " << AtRef(410, 10);
    EXPECT_GT(CountNear(0, 280, 900, 480, st.r, st.g, st.b, 40), 2000) << "label glyphs";
  }
  // Every colour shown before is gone from the label: no stale copy drawn.
  EXPECT_EQ(CountNear(0, 280, 900, 480, 255, 0, 0, 40), 0);
  EXPECT_EQ(CountNear(0, 280, 900, 480, 0, 255, 0, 40), 0);
  // The stripe through the slice's middle survives (the middle is not flat).
  EXPECT_TRUE(Near(AtRef(1300, 200), 0, 0, 0, 10)) << AtRef(1300, 200);
  EXPECT_TRUE(Near(AtRef(1200, 200), 255, 255, 255, 10)) << AtRef(1200, 200);
}

// A large picture whose colour pulses (the experience screen's frame on a
// new record) is tinted as it is drawn: rasterising it in every colour cost
// a whole frame's time per frame (our blends and SDL's own path alike).
TEST_F(RendererTest, APictureWhoseColourPulsesIsNotRasterisedAgain) {
  WriteAsset("sprites/white.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
             "<rect width='100' height='100' fill='#ffffff'/></svg>");
  Image* big;
  Build([&](SceneObject* root) {
    big = AddImage(root, "Big", {0, 0, 1200, 500});
    big->sprite = LoadSprite("sprites/white.svg");
  });
  renderer_->background = Color::Black();
  auto drawIn = [&](Color c) {
    big->color = c;
    Draw();
    EXPECT_TRUE(Near(AtRef(600, 250), int(c.r * 255), int(c.g * 255), int(c.b * 255), 3)) << AtRef(600, 250);
  };
  for (const bool sdlPath : {false, true}) {
    SCOPED_TRACE(sdlPath ? "SDL's path" : "our blends");
    renderer_->SetFastPaths(!sdlPath);
    drawIn(Color(1, 1, 1));
    const size_t before = renderer_->sprites().rasterisations();
    for (int i = 1; i <= 6; ++i) drawIn(Color(1, 1 - i * 0.1f, 0.15f * i));
    for (int i = 0; i < 3; ++i) drawIn(Color(0.2f, 0.6f, 1));
    EXPECT_EQ(renderer_->sprites().rasterisations(), before);
  }
}

TEST_F(RendererTest, TheScreenIsFilledUnlessAnOpaqueBackgroundCoversIt) {
  Image* bg;
  Build([&](SceneObject* root) { bg = AddImage(root, "Half", {0, 0, 960, 1080}, Color(1, 0, 0)); });
  renderer_->background = Color(0, 0, 1);
  Draw();
  EXPECT_TRUE(Near(AtRef(480, 540), 255, 0, 0)) << "the image";
  EXPECT_TRUE(Near(AtRef(1440, 540), 0, 0, 255)) << "the screen's own colour beside it";
  bg->transform().SetSize({1920, 1080});
  Draw();
  EXPECT_TRUE(Near(AtRef(1440, 540), 255, 0, 0)) << "covered whole";
  bg->color = Color(1, 0, 0, 0.5f);
  Draw();
  EXPECT_TRUE(Near(AtRef(1440, 540), 128, 0, 128, 6)) << "a see-through cover still shows the screen under it";
}

// Nine-slices turned upside down, turned at an angle or faded show no
// lines where their pieces meet (no gaps, no doubly blended overlaps).
TEST_F(RendererTest, SlicedPicturesShowNoSeamsTurnedOrFaded) {
  WriteAsset("sprites/white.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
             "<rect width='100' height='100' fill='#ffffff'/></svg>");
  const struct {
    const char* what;
    float rotation;
    float alpha;
    int r;  // expected red inside
    Rect rect;
  } cases[] = {
      {"upright", 0, 1, 255, {-200.3f, -100.7f, 400.5f, 201.3f}},
      {"upside down", 180, 1, 255, {-200.3f, -100.7f, 400.5f, 201.3f}},
      {"turned", 37, 1, 255, {-200.3f, -100.7f, 400.5f, 201.3f}},
      {"faded", 0, 0.5f, 128, {-200.3f, -100.7f, 400.5f, 201.3f}},
      {"upside down and faded", 180, 0.5f, 128, {-200.3f, -100.7f, 400.5f, 201.3f}},
      {"a wide button", 0, 1, 255, {-329.6f, -90.2f, 660.7f, 180.4f}},
      {"a long strip", 0, 1, 255, {-900.25f, -40.5f, 1800.5f, 81.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World::Get().Reset();
    Build([&](SceneObject* root) {
      SceneObject* holder = SceneObject::CreateUI("Holder", root);
      holder->transform().SetFixed({0, 0}, {960.4f, 540.6f}, {0, 0});
      holder->transform().SetLocalRotation(c.rotation);
      holder->AddComponent<CanvasGroup>()->alpha = c.alpha;
      Image* img = AddImage(holder, "Key", c.rect, Color(1, 0, 0));
      img->sprite = LoadSprite("sprites/white.svg", {30, 30, 30, 30});
      img->type = Image::Type::Sliced;
    });
    renderer_->background = Color::Black();
    Draw();
    // Every window pixel along lines through the middle, across every place
    // where pieces meet (2 pixels in from the rect's edges).
    const float reach = std::min(c.rect.width, c.rect.height) / 2 - 3;
    const float along = c.rotation == 0 ? c.rect.width / 2 - 3 : reach;
    int off = 0;
    for (float d = -along; d <= along; d += 1) {
      const Rgba p = AtRef(960.4f + d, 540.6f);
      if (std::abs(p.r - c.r) > 6 || p.g > 6 || p.b > 6) ++off;
    }
    for (float d = -reach; d <= reach; d += 1) {
      const Rgba p = AtRef(960.4f, 540.6f + d);
      if (std::abs(p.r - c.r) > 6 || p.g > 6 || p.b > 6) ++off;
    }
    EXPECT_EQ(off, 0);
  }
}

}  // namespace
