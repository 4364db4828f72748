// The software fast paths (opaque pictures copied instead of blended,
// nothing drawn under a full-screen opaque picture, mirrored pictures,
// translucent fills, tinted pictures and pictures drawn at their own size or
// stretched blended by the renderer itself) must give the pixels of SDL's
// general paths: the same
// frame is drawn both ways, over pictures, faded, turned and under clips,
// and compared pixel for pixel.

#include <SDL_image.h>

#include <cstring>

#include "MediaFixture.h"
#include "platform/core/World.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"

namespace {

// An opaque picture with detail (no flat colour hides a misplaced copy).
const char* kBackdrop =
    "<svg xmlns='http://www.w3.org/2000/svg' width='192' height='108'>"
    "<rect width='192' height='108' fill='#3a8fd0'/><circle cx='50' cy='40' r='30' fill='#ffd23f'/>"
    "<rect x='100' y='60' width='80' height='40' fill='#40c060'/></svg>";
// Translucent edges and a hole.
const char* kBadge =
    "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
    "<circle cx='50' cy='50' r='45' fill='#ff7eb6' fill-opacity='0.8'/>"
    "<circle cx='50' cy='50' r='15' fill='#000000' fill-opacity='0'/></svg>";

struct Drawn {
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
};

class RendererFastPathTest : public MediaFixture {
 protected:
  // `held`: what the renderer keeps composed after the frame.
  Drawn DrawWith(bool fast, size_t* held = nullptr) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    Drawn d;
    {
      Renderer r(sdl, surface);
      r.SetFastPaths(fast);
      r.RenderFrame(true);
      SDL_RenderFlush(sdl);
      if (held) *held = r.cachedBytes();
      d.w = surface->w, d.h = surface->h;
      d.pixels.resize(size_t(d.w) * d.h);
      for (int y = 0; y < d.h; ++y)
        std::memcpy(&d.pixels[size_t(y) * d.w], static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                    size_t(d.w) * 4);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    return d;
  }
  // Colours within `tol` of SDL's (its blend divides by 256, the renderer's
  // by 255); never more transparent than SDL's (whose blend leaves 254 now
  // and then where the fast paths keep an opaque picture opaque).
  static void ExpectSame(const Drawn& fast, const Drawn& general, int tol) {
    ASSERT_EQ(fast.pixels.size(), general.pixels.size());
    int differing = 0, translucent = 0;
    size_t first = 0, firstTranslucent = 0;
    for (size_t i = 0; i < fast.pixels.size(); ++i) {
      const uint32_t p = fast.pixels[i], q = general.pixels[i];
      bool off = false;
      for (int ch = 0; ch < 24; ch += 8) off |= std::abs(int((p >> ch) & 0xFF) - int((q >> ch) & 0xFF)) > tol;
      if (off && differing++ == 0) first = i;
      if (p >> 24 < std::min(q >> 24, 0xFEu) && translucent++ == 0) firstTranslucent = i;
    }
    EXPECT_EQ(differing, 0) << "first at (" << first % fast.w << "," << first / fast.w << "): " << std::hex
                            << fast.pixels[first] << " instead of " << general.pixels[first];
    EXPECT_EQ(translucent, 0) << "first at (" << firstTranslucent % fast.w << "," << firstTranslucent / fast.w
                              << "): " << std::hex << fast.pixels[firstTranslucent];
  }
};

TEST_F(RendererFastPathTest, OpaqueBackdropsAndTranslucentFillsMatchTheGeneralPaths) {
  WriteAsset("sprites/backdrop.svg", kBackdrop);
  WriteAsset("sprites/badge.svg", kBadge);
  struct Fill {
    Rect rect;
    Color color;
  };
  // Alphas at both ends and between, odd edges and sizes, fills over
  // pictures and over each other, one across the screen's edge.
  const Fill fills[] = {
      {{0, 0, 1920, 1080}, Color::Hex(0x1D2B53).WithAlpha(0.55f)},
      {{101.5f, 203.25f, 333.3f, 97.7f}, Color(1, 1, 1, 1.0f / 255)},
      {{300, 150, 401, 303}, Color(0.9f, 0.1f, 0.3f, 254.0f / 255)},
      {{350, 200, 3, 1}, Color(0, 1, 0, 0.5f)},
      {{1700, 900, 400, 400}, Color(0.2f, 0.4f, 1, 0.3f)},
  };
  Build([&](SceneObject* root) {
    // Hidden under the backdrop: never drawn on the fast path, never seen either way.
    AddImage(root, "Sky", {0, 0, 1920, 1080}, Color(0.3f, 0.7f, 0.9f));
    AddImage(root, "UnderBadge", {10, 10, 300, 300}, Color(1, 0, 0, 0.5f));
    Image* back = AddImage(root, "Backdrop", {0, 0, 1920, 1080});
    back->sprite = LoadSprite("sprites/backdrop.svg");
    Image* small = AddImage(root, "SmallCopy", {1200, 100, 301, 170});  // stretched, not 1:1
    small->sprite = back->sprite;
    Image* badge = AddImage(root, "Badge", {320, 180, 200, 200});
    badge->sprite = LoadSprite("sprites/badge.svg");
    // Faded, sliced, half off the screen, and a faded label (turned ones are
    // sampled, filtered: the test below).
    Image* faded = AddImage(root, "FadedBadge", {600, 600, 150, 150}, Color(1, 1, 1, 0.4f));
    faded->sprite = badge->sprite;
    Image* sliced = AddImage(root, "SlicedBadge", {1300, 500, 420, 160}, Color(1, 1, 1, 0.8f));
    sliced->sprite = LoadSprite("sprites/badge.svg", {30, 30, 30, 30});
    sliced->type = Image::Type::Sliced;
    Image* off = AddImage(root, "OffScreen", {-70, -40, 200, 200});
    off->sprite = badge->sprite;
    // Mirrored either way, one of them cut by the screen's edge.
    Image* mirrored = AddImage(root, "MirroredX", {1500, 750, 100, 100});
    mirrored->sprite = badge->sprite;
    mirrored->transform().SetLocalScale({-1, 1, 1});
    Image* upside = AddImage(root, "MirroredY", {1830, 300, 120, 120}, Color(1, 1, 1, 0.6f));
    upside->sprite = badge->sprite;
    upside->transform().SetLocalScale({1, -1, 1});
    SceneObject* label = SceneObject::CreateUI("Label", root);
    label->transform().SetFixed({0, 0}, {80, 850}, {900, 150}, {0, 0});
    Text* text = label->AddComponent<Text>();
    text->SetText("7 × 8 = 56");
    text->fontSize = 110;
    text->color = Color(1, 1, 1, 0.7f);
    for (size_t i = 0; i < std::size(fills); ++i)
      AddImage(root, ("Fill" + std::to_string(i)).c_str(), fills[i].rect, fills[i].color);
    // A clip cutting through a fill and a picture.
    SceneObject* masked = SceneObject::CreateUI("Masked", root);
    masked->transform().SetFixed({0, 0}, {800, 500}, {333, 211}, {0, 0});
    masked->AddComponent<RectMask>();
    Image* inside = AddImage(masked, "Inside", {-100, -50, 600, 400}, Color(1, 0.8f, 0, 0.6f));
    inside->raycastTarget = false;
    Image* copy = AddImage(masked, "InsideCopy", {50, 50, 500, 300});
    copy->sprite = back->sprite;
  });
  const Drawn general = DrawWith(false);
  ExpectSame(DrawWith(true), general, 1);
  // Four pixels at a time (processors without the wide registers) too.
  Renderer::wideBlend = false;
  ExpectSame(DrawWith(true), general, 1);
  Renderer::wideBlend = true;
}

TEST_F(RendererFastPathTest, FadedOrTintedOpaquePicturesStillBlend) {
  WriteAsset("sprites/backdrop.svg", kBackdrop);
  Build([&](SceneObject* root) {
    AddImage(root, "Under", {0, 0, 1920, 1080}, Color(1, 0, 0));
    Image* faded = AddImage(root, "Faded", {100, 100, 800, 450}, Color(1, 1, 1, 0.5f));
    faded->sprite = LoadSprite("sprites/backdrop.svg");
    Image* tinted = AddImage(root, "Tinted", {1000, 100, 30, 20}, Color(0.5f, 1, 1, 1));
    tinted->sprite = faded->sprite;
  });
  const Drawn fast = DrawWith(true);
  ExpectSame(fast, DrawWith(false), 1);
  // The red under the half-faded picture shows through it.
  const uint32_t p = fast.pixels[size_t(1080 - 300) * fast.w + 500];
  EXPECT_GT(int((p >> 16) & 0xFF), 100) << std::hex << p;
}

TEST_F(RendererFastPathTest, GlintBandsMatchSdlsTrianglesToTheirEdges) {
  WriteAsset("sprites/backdrop.svg", kBackdrop);
  WriteAsset("sprites/badge.svg", kBadge);
  // Bands on a picture (lit through its silhouette), mirrored, faded, on a
  // solid rectangle, steep and flat, half off the screen.
  struct Band {
    Rect rect;
    const char* sprite;
    float percentage, width, slope, alpha;
    bool mirrored;
  };
  const Band bands[] = {
      {{100, 100, 660, 180}, "sprites/badge.svg", 0.4f, 0.343f, 1.54f, 1, false},
      {{900, 100, 400, 400}, "sprites/badge.svg", 0.6f, 0.2f, 0.0f, 0.6f, true},
      {{100, 500, 500, 200}, nullptr, 0.5f, 0.3f, -0.8f, 1, false},
      {{1700, 700, 400, 300}, "sprites/backdrop.svg", 0.3f, 0.5f, 1.0f, 1, false},
  };
  std::vector<std::shared_ptr<Material>> mats;
  Build([&](SceneObject* root) {
    AddImage(root, "Under", {0, 0, 1920, 1080}, Color(0.2f, 0.3f, 0.5f));
    for (size_t i = 0; i < std::size(bands); ++i) {
      const Band& b = bands[i];
      Image* img = AddImage(root, ("Shiny" + std::to_string(i)).c_str(), b.rect, Color(1, 1, 1, b.alpha));
      if (b.sprite) img->sprite = LoadSprite(b.sprite);
      if (b.mirrored) img->transform().SetLocalScale({-1, 1, 1});
      auto mat = std::make_shared<Material>("UI/Shine");
      mat->SetFloat("_ShinePercentage", b.percentage);
      mat->SetFloat("_ShineWidth", b.width);
      mat->SetFloat("_Slope", b.slope);
      mat->SetFloat("_ShowShine", 1);
      img->material = mat;
      mats.push_back(mat);
    }
  });
  const Drawn fast = DrawWith(true), general = DrawWith(false);
  for (auto& m : mats) m->SetFloat("_ShowShine", 0);
  const Drawn unlit = DrawWith(false);
  // Triangles and pixel centres meet the band's edges a pixel apart now and
  // then, and SDL spreads the band's strength along its triangles: inside,
  // the two agree within a few levels.
  int lit = 0, apart = 0, far = 0;
  for (size_t i = 0; i < fast.pixels.size(); ++i) {
    const uint32_t p = fast.pixels[i], q = general.pixels[i];
    int worst = 0;
    for (int ch = 0; ch < 24; ch += 8) worst = std::max(worst, std::abs(int((p >> ch) & 0xFF) - int((q >> ch) & 0xFF)));
    if (q != unlit.pixels[i]) ++lit;
    if (worst > 8) ++apart;
    if (worst > 64) ++far;
  }
  EXPECT_GT(lit, 20000) << "no band was drawn";
  EXPECT_LT(apart, lit / 100) << "pixels more than 8 levels apart";
  EXPECT_LT(far, lit / 1000) << "pixels more than 64 levels apart";
}

// A PNG is drawn from its one picture at any size: stretched, never made again.
void WritePng(const std::string& path, int w, int h, bool opaque) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Stripes, a ramp and a ring of clear pixels: every filter tap shows.
      const uint32_t a = opaque ? 255 : ((x / 7 + y / 5) % 4 == 0 ? 0 : 60 + (x * 3 + y) % 196);
      const uint32_t r = (x * 255 / w) & 0xFF, g = (y * 255 / h) & 0xFF, b = ((x ^ y) * 37) & 0xFF;
      static_cast<uint32_t*>(s->pixels)[size_t(y) * (s->pitch / 4) + x] = a << 24 | r << 16 | g << 8 | b;
    }
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
}

// Pictures filtered linearly when stretched, as the game's display asks.
struct LinearFiltering {
  LinearFiltering() { SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear"); }
  ~LinearFiltering() { SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest"); }
};

TEST_F(RendererFastPathTest, StretchedAndTintedPicturesMatchSdlsLinearStretch) {
  LinearFiltering linear;
  WritePng((dir_ / "sprites/art.png").string(), 300, 180, false);
  WritePng((dir_ / "sprites/wall.png").string(), 97, 61, true);
  struct Pic {
    const char* sprite;
    Rect rect;
    Color color;
  };
  // Down, up, along one axis only, at odd places and sizes; tinted, faded,
  // both, and tinted at its own size; an opaque one copied after stretching.
  const Pic pics[] = {
      {"sprites/art.png", {40.3f, 60.7f, 121.4f, 70.2f}, Color::White()},
      {"sprites/art.png", {200, 100, 701.6f, 402.5f}, Color::White()},
      {"sprites/art.png", {950.5f, 80, 300, 517}, Color(1, 1, 1, 0.6f)},
      {"sprites/art.png", {1300, 620.2f, 333.3f, 180}, Color(0.5f, 1, 0.8f)},
      {"sprites/art.png", {1300, 100, 300, 180}, Color(0.9f, 0.3f, 0.6f, 0.7f)},
      {"sprites/art.png", {100, 600, 255.5f, 155.5f}, Color(0.2f, 0.6f, 1, 0.45f)},
      {"sprites/wall.png", {600, 700, 290, 183}, Color::White()},
      {"sprites/wall.png", {1700, 20, 160, 900}, Color(1, 0.7f, 0.7f)},
  };
  Build([&](SceneObject* root) {
    AddImage(root, "Under", {0, 0, 1920, 1080}, Color(0.15f, 0.35f, 0.3f));
    for (size_t i = 0; i < std::size(pics); ++i)
      AddImage(root, ("Pic" + std::to_string(i)).c_str(), pics[i].rect, pics[i].color)->sprite =
          LoadSprite(pics[i].sprite);
  });
  // SDL rounds down twice for a tinted picture (the tint, then the blend):
  // two levels apart at most.
  const Drawn general = DrawWith(false);
  ExpectSame(DrawWith(true), general, 2);
  Renderer::wideBlend = false;
  ExpectSame(DrawWith(true), general, 2);
  Renderer::wideBlend = true;
}

// Big panels, at rest or popping in by scale, are drawn cell by cell into the
// frame rather than composed (a screen-sized panel's composition held
// megabytes): the pixels are those of the composition, and nothing is held.
TEST_F(RendererFastPathTest, BigPanelsDrawnCellByCellLookComposedAndHoldNothing) {
  LinearFiltering linear;
  WriteAsset("sprites/panel.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='120'>"
             "<rect x='4' y='4' width='112' height='112' rx='30' fill='#fff3dc' stroke='#2d5d8a' "
             "stroke-width='8'/></svg>");
  // A middle that is not flat: every row of it differs.
  WriteAsset("sprites/ticket.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='120'>"
             "<defs><linearGradient id='g' x2='0' y2='1'><stop offset='0' stop-color='#ff7eb6'/>"
             "<stop offset='1' stop-color='#3a8fd0'/></linearGradient></defs>"
             "<rect width='120' height='120' rx='24' fill='url(#g)'/>"
             "<rect x='58' y='10' width='4' height='100' fill='#ffffff'/></svg>");
  Build([&](SceneObject* root) {
    AddImage(root, "Under", {0, 0, 1920, 1080}, Color(0.15f, 0.35f, 0.3f));
    auto sliced = [](Image* i, const char* path) {
      i->sprite = LoadSprite(path, {40, 40, 40, 40});
      i->type = Image::Type::Sliced;
    };
    sliced(AddImage(root, "Rest", {100, 100, 1400, 680}), "sprites/panel.svg");
    sliced(AddImage(root, "Faded", {1550, 50, 320, 980}, Color(0.5f, 1, 0.8f, 0.7f)), "sprites/ticket.svg");
    SceneObject* pop = SceneObject::CreateUI("Pop", root);
    pop->transform().SetFixed({0, 0}, {800, 700}, {0, 0}, {0.5f, 0.5f});
    pop->transform().SetLocalScale({0.8f, 0.8f, 1});
    sliced(AddImage(pop, "Popping", {-600, -250, 1200, 500}, Color(1, 0.9f, 0.9f)), "sprites/ticket.svg");
  });
  const Drawn general = DrawWith(false);
  size_t held = 1;
  ExpectSame(DrawWith(true, &held), general, 2);
  EXPECT_EQ(held, 0u) << "no composition kept";
}

// SDL samples a stretched picture cut by a clip afresh for the cut piece, so
// its pixels move a little; the renderer's own stretch samples the piece as
// the whole picture, which is what a partly redrawn frame relies on.
TEST_F(RendererFastPathTest, AStretchedPictureCutByAClipKeepsItsPixels) {
  LinearFiltering linear;
  WritePng((dir_ / "sprites/art.png").string(), 300, 180, false);
  auto scene = [&](bool masked) {
    World::Get().Reset();
    Build([&](SceneObject* root) {
      AddImage(root, "Under", {0, 0, 1920, 1080}, Color(0.15f, 0.35f, 0.3f));
      SceneObject* parent = root;
      Rect r{700.4f, 450.2f, 613.3f, 401.7f};
      if (masked) {
        parent = SceneObject::CreateUI("Mask", root);
        parent->transform().SetFixed({0, 0}, {800, 500}, {333, 211}, {0, 0});
        parent->AddComponent<RectMask>();
        r.x -= 800, r.y -= 500;
      }
      AddImage(parent, "Art", r, Color(0.8f, 1, 0.9f, 0.9f))->sprite = LoadSprite("sprites/art.png");
    });
    return DrawWith(true);
  };
  const Drawn whole = scene(false), cut = scene(true);
  int differing = 0, seen = 0;
  for (int y = 1080 - 711; y < 1080 - 500; ++y)
    for (int x = 800; x < 1133; ++x) {
      const size_t i = size_t(y) * whole.w + x;
      differing += whole.pixels[i] != cut.pixels[i];
      seen += cut.pixels[i] != whole.pixels[0];
    }
  EXPECT_GT(seen, 333 * 211 / 2) << "the picture was not drawn inside the clip";
  EXPECT_EQ(differing, 0);
}

// A turned picture (from its turned copy) and a part squashed inside a
// turned parent (skewed, straight into the frame) are sampled from their
// texels, filtered as our stretches are: they cover what SDL's software
// triangles cover, in the same colours (tinted and translucent too), without
// the triangles.
TEST_F(RendererFastPathTest, TurnedAndSkewedPicturesAreSampledAsTheTrianglesDrawThem) {
  LinearFiltering linear;
  WritePng((dir_ / "sprites/art.png").string(), 300, 180, true);
  WriteAsset("sprites/badge.svg", kBadge);
  struct Case {
    const char* sprite;
    Vec2 parentScale;
    float turn;
    Color tint;
  } cases[] = {
      {"sprites/art.png", {1.3f, 0.7f}, -40, Color::White()},
      {"sprites/art.png", {1.3f, 0.7f}, -40, Color(1, 0.8f, 0.6f, 0.85f)},
      {"sprites/art.png", {1, 1}, 33, Color::White()},
      {"sprites/badge.svg", {1, 1}, 33, Color(1, 1, 1, 0.7f)},
      {"sprites/badge.svg", {0.8f, 1.2f}, 71, Color::White()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sprite) + " turned " + std::to_string(c.turn));
    const bool skewed = c.parentScale.x != c.parentScale.y;
    World::Get().Reset();
    Build([&](SceneObject* root) {
      SceneObject* arm = SceneObject::CreateUI("Arm", root);
      arm->transform().SetFixed({0, 0}, {600, 500}, {10, 10}, {0.5f, 0.5f});
      arm->transform().SetLocalScale({c.parentScale.x, c.parentScale.y, 1});
      Image* part = AddImage(arm, "Part", {-150, -90, 300, 180}, c.tint);
      part->sprite = LoadSprite(c.sprite);
      part->transform().SetLocalRotation(c.turn);
    });
    auto frame = [&](bool fast) {
      MakeTarget(1920, 1080);  // nothing cached from the other way
      renderer_->background = Color(0.1f, 0.3f, 0.2f);
      renderer_->SetFastPaths(fast);
      renderer_->RenderFrame(true);
      const auto* p = static_cast<const uint32_t*>(surface_->pixels);
      return std::vector<uint32_t>(p, p + size_t(surface_->pitch / 4) * surface_->h);
    };
    // The general path: SDL's triangles, straight into the frame or (turned
    // only) into the turned copy.
    const std::vector<uint32_t> triangles = frame(false);
    ASSERT_EQ(renderer_->stats().geometryQuads, skewed ? 1 : 0);
    const std::vector<uint32_t> sampled = frame(true);
    EXPECT_EQ(renderer_->stats().geometryQuads, 0) << "no software triangles";
    EXPECT_EQ(renderer_->stats().affineQuads, skewed ? 1 : 0);
    EXPECT_EQ(renderer_->stats().turnedCopies, skewed ? 0 : 1);
    EXPECT_EQ(renderer_->stats().turnCompositions, skewed ? 0 : 1);
    int covered = 0, apart = 0;
    for (size_t i = 0; i < sampled.size(); ++i) {
      const uint32_t a = triangles[i], b = sampled[i];
      if (a != triangles[0] || b != triangles[0]) ++covered;
      int worst = 0;
      // Red across and green down the picture (blue is noise, which nearest
      // and linear sampling pick apart).
      for (int sh : {8, 16}) worst = std::max(worst, std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF)));
      if (worst > 24) ++apart;
    }
    EXPECT_GT(covered, 25000) << "the picture is there";
    EXPECT_LT(apart, covered / 25) << "apart only along the edges";
  }
}

}  // namespace
