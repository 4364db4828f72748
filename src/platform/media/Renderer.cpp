#include "platform/media/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "platform/media/DirtyRects.h"
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "platform/media/FontLibrary.h"
#include "platform/media/Screen.h"
#include "platform/media/SdlRenderBackend.h"
#include "platform/media/SpriteCache.h"

using namespace rects;
using namespace render;

// Sections: recording (the DrawList side), frame (view, clips, passes),
// sprites, quads, shine band, text.

namespace {

constexpr float kEps = 1e-4f;

// Window-pixel bounds of a local rectangle under m.
Rect BBox(const Mat2D& m, Rect local) {
  const Vec2 p[4] = {m.Apply(local.min()), m.Apply({local.xMax(), local.yMin()}), m.Apply(local.max()),
                     m.Apply({local.xMin(), local.yMax()})};
  return Rect::Around(p);
}

bool IsShine(const Material* m) { return m && m->shader == "UI/Shine"; }

void TrimMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, SDL_Surface* pixels)
    : Renderer(std::make_unique<SdlRenderBackend>(renderer, pixels)) {}

Renderer::Renderer(std::unique_ptr<RenderBackend> backend)
    : backend_(std::move(backend)), direct_(*backend_), caches_(*backend_, direct_), sprites_(backend_->Sprites()) {
  backend_->SetDrawBlend(Blend::Over);
  softwareTarget_ = backend_->Software();
  direct_.on = fastPaths_ && softwareTarget_;
}

Renderer::~Renderer() = default;

// ---------------------------------------------------------------- recording

// What a plain picture's pixels depend on once placed: upright, the whole
// pixels DrawQuad makes of its rectangle (the rounded corner of a copy at its
// own size and the cut-down one of a stretch, with whether its sides are
// whole, which decides between the two); turned, the turned copy it is drawn
// from and the pixel it lands on. A robot breathing and swaying by
// hundredths of a pixel then leaves the frame as it was instead of redrawing
// it 60 times a second. Sliced or shining pictures hash their exact placement.
bool Renderer::HashPixelPlacement(const SpriteDraw& s, const Mat2D& m, const SpriteSize& z) {
  if (!s.sprite || s.material || s.local.width <= 0 || s.local.height <= 0 || s.tint.a <= 0 || z.sliced) return false;
  const FilledPart q = FilledPartOf(s, z);
  const Rect part = q.local;
  const float uv[] = {q.u0, q.v0, q.u1, q.v1};
  if (std::fabs(m.b) < kEps && std::fabs(m.c) < kEps) {
    const Vec2 p0 = m.Apply(part.min()), p1 = m.Apply(part.max());
    // Mirrored: SDL's own flipped copy, whose rounding is its own.
    if ((p1.x < p0.x) != (uv[2] < uv[0]) || (p1.y > p0.y) != (uv[3] < uv[1])) return false;
    const float x0 = std::min(p0.x, p1.x), y0 = std::min(p0.y, p1.y);
    const float w = std::max(p0.x, p1.x) - x0, h = std::max(p0.y, p1.y) - y0;
    const int placed[] = {z.texW, z.texH, int(std::round(x0)), int(std::round(y0)), int(x0), int(y0),
                          int(w), int(h), int(w) == w,         int(h) == h};
    differ_.HashValue(placed);
  } else {
    const TurnStep t = TurnStepOf(m, part);
    if (t.w <= 0) return false;
    // The copy's corner is the centre less half the copy, rounded: an odd
    // side rounds from the half pixel.
    const Vec2 c = m.Apply({part.x + part.width / 2, part.y + part.height / 2});
    const int placed[] = {z.texW,
                          z.texH,
                          t.w,
                          t.h,
                          t.deg,
                          t.mirrored,
                          int(std::round(c.x)),
                          int(std::round(c.y)),
                          int(std::round(c.x - 0.5f)),
                          int(std::round(c.y - 0.5f))};
    differ_.HashValue(placed);
  }
  differ_.HashValue(uv);
  return true;
}

void Renderer::Draw(const SpriteDraw& s) {
  const bool shown = s.sprite && s.local.width > 0 && s.local.height > 0 && s.tint.a > 0;
  const Mat2D m = ToWindow(s.world);
  const SpriteSize z = shown ? SizeOf(s, m) : SpriteSize{};
  Command& c = differ_.RecordSprite(s, [&] { return shown && HashPixelPlacement(s, m, z); });
  // Every size is noted for the sprite cache (a picture at rest, or one
  // that grows or shrinks, is drawn from another rasterisation: Collect
  // hashes that in once the whole frame is noted).
  if (shown) {
    sprites_.NoteDrawnSize(s.sprite->path, z.texW, z.texH);
    c.pixelW = z.texW, c.pixelH = z.texH;
  }
}

Renderer::FilledPart Renderer::FilledPartOf(const SpriteDraw& s, const SpriteSize& z) {
  // Partial fill: the same fraction of the rect and of the picture, whose
  // texture fractions run v from the top.
  const Rect f = s.fill, local = z.local, tr = s.sprite->textureRect;
  const float su0 = tr.xMin(), su1 = tr.xMax();
  const float sv0 = 1 - tr.yMax(), sv1 = 1 - tr.yMin();
  auto U = [&](float k) { return su0 + (su1 - su0) * k; };
  auto V = [&](float k) { return sv1 - (sv1 - sv0) * k; };  // k from the bottom
  FilledPart q;
  q.local = {local.x + local.width * f.x, local.y + local.height * f.y, local.width * f.width, local.height * f.height};
  q.u0 = U(s.flipX ? 1 - f.xMin() : f.xMin()), q.u1 = U(s.flipX ? 1 - f.xMax() : f.xMax());
  q.v0 = V(s.flipY ? 1 - f.yMax() : f.yMax()), q.v1 = V(s.flipY ? 1 - f.yMin() : f.yMin());
  return q;
}

void Renderer::Draw(const TextDraw& t) { differ_.RecordText(t); }

void Renderer::PushClip(const Mat2D& world, Rect local) {
  differ_.RecordClip(Kind::PushClip, ClipToWindow(world, local));
}

void Renderer::PopClip() { differ_.RecordPop(); }

void Renderer::SetEntryClip(const Rect* worldClip) {
  // A world-space rect; an empty rect lifts the clip.
  differ_.RecordClip(Kind::EntryClip, worldClip ? ClipToWindow(Mat2D{}, *worldClip) : Rect{-1, -1, -1, -1});
}

bool Renderer::Collect() {
  sprites_.StartRecording();
  differ_.Begin();
  UpdateView();
  differ_.HashValue(windowSize_);
  differ_.HashValue(screenRect_);
  differ_.HashValue(background);

  if (sceneSource_) sceneSource_(*this);
  // Which rasterisation each picture comes from: when that changes (it came
  // to rest, or another sprite of the same file began to grow), its command
  // counts as changed, so a partial frame redraws it whole. Nothing moved in
  // a frame drawn only for that (the window may stay calm).
  differ_.MixInSources([&](const Command& c) { return sprites_.Source(c.sprite.sprite->path, c.pixelW, c.pixelH); });
  return differ_.Changed();
}

bool Renderer::RenderFrame(bool force) {
  if (const std::string& scene = Scenes::ActiveSceneName(); scene != scene_) {
    if (trimOnSceneChange && !scene_.empty()) {
      // The old scene's big pictures go at once, so that they and the new
      // scene's are never held together, and so do its turned copies (a
      // robot's parts at the angles it took there); small ones (buttons, the
      // curtains, often shared) wait for the new scene's first frame to show
      // which it uses.
      sprites_.DropLarge(kBigPicture);
      caches_.DropForSceneChange();
      TrimCachesAfterNextFrame();
    }
    scene_ = scene;
  }
  const bool changed = Collect();
  if (trimPending_) DropWhatTheNewSceneDoesNotDraw();
  if (!changed && !force) return false;
  refinedOnly_ = differ_.TakeRefinedOnly(force);
  Draw();
  return true;
}

// The new scene's recording names what it draws: what the old scene left
// that it does not name goes before the new scene's first frame is drawn,
// so that the two scenes' pictures are never held together.
void Renderer::DropWhatTheNewSceneDoesNotDraw() {
  std::unordered_set<std::string> paths, texts;  // texts: each label once
  for (size_t i = 0; i < differ_.count(); ++i) {
    const Command& c = differ_[i];
    if (c.kind == Kind::Sprite && c.sprite.sprite) paths.insert(c.sprite.sprite->path);
    if (c.kind == Kind::Text) texts.insert(c.textStorage);
  }
  sprites_.DropAllBut(paths);
  caches_.DropUnnamed(texts);
  TrimMemory();
}

// ---------------------------------------------------------------- frame

void Renderer::UpdateView() {
  int w = 0, h = 0;
  backend_->OutputSize(w, h);
  windowSize_ = {float(w), float(h)};
  // Reference units to window pixels, read off the letterbox itself so the
  // drawing and the pointer always agree.
  const Vec2 o = Screen::ReferenceToWindow({0, 0});
  const Vec2 ex = Screen::ReferenceToWindow({1, 0}) - o;
  const Vec2 ey = Screen::ReferenceToWindow({0, 1}) - o;
  view_ = {ex.x, ex.y, ey.x, ey.y, o.x, o.y};
  const Vec2 ref = Screen::referenceSize();
  const Vec2 a = Screen::ReferenceToWindow({0, ref.y}), b = Screen::ReferenceToWindow({ref.x, 0});
  screenRect_ = {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

Rect Renderer::ClipToWindow(const Mat2D& world, Rect local) const { return BBox(ToWindow(world), local); }

void Renderer::ApplyClip() {
  Rect r = screenRect_;
  if (hasPartialClip_) r = Intersect(r, partialClip_);
  if (hasEntryClip_) r = Intersect(r, entryClip_);
  for (const Rect& c : clipStack_) r = Intersect(r, c);
  // Whole pixels that the clip covers at least half of.
  const int x0 = int(std::lround(r.xMin())), y0 = int(std::lround(r.yMin()));
  const int x1 = int(std::lround(r.xMax())), y1 = int(std::lround(r.yMax()));
  IRect sr{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  if (sr.w == 0 || sr.h == 0) sr = {-10, -10, 1, 1};  // nothing visible (an empty clip means none)
  backend_->SetClip(&sr);
}

Rect Renderer::CommandBounds(const Command& c) {
  Rect r;
  if (c.kind == Kind::Sprite) {
    const SpriteDraw& sd = c.sprite;
    if (sd.local.width <= 0 || sd.local.height <= 0 || sd.tint.a <= 0) return {};
    // Everything a sprite draws (slices, fill, shine) lies inside its rectangle.
    r = ClipToWindow(sd.world, sd.local);
  } else if (c.kind == Kind::Text) {
    // Runs can reach past the label's rectangle (overflow, outline, shadow):
    // lay them out and measure what would be placed.
    const RenderStats keep = stats_;
    measuring_ = true;
    measuredAny_ = false;
    DrawText(c.Text());
    measuring_ = false;
    // Layouts and glyphs made to measure are made for the frame all the same.
    const int layouts = stats_.layouts, made = stats_.textRasterisations;
    stats_ = keep;
    stats_.layouts = layouts, stats_.textRasterisations = made;
    if (!measuredAny_) return {};
    r = measured_;
  } else {
    return {};
  }
  // Filtering and rounding reach a pixel or so further.
  return {r.x - 2, r.y - 2, r.width + 4, r.height + 4};
}

void Renderer::DrawBackdrop(bool partial) {
  // Black letterbox bars, then the reference screen: plain copies, not blends.
  backend_->SetDrawBlend(Blend::Copy);
  const bool bars = screenRect_.x > 0.5f || screenRect_.y > 0.5f || screenRect_.width < windowSize_.x - 0.5f ||
                    screenRect_.height < windowSize_.y - 0.5f;
  if (bars && !partial) {  // (the bars do not change within a partial run)
    backend_->SetDrawColor({0, 0, 0, 255});
    backend_->Clear();
  }
  if (covering_ == differ_.count()) {  // nothing covers the screen: fill it
    const Rgba8 bg = ToRgba8(background);
    backend_->SetDrawColor({bg.r, bg.g, bg.b, 255});
    backend_->FillRect({screenRect_.x, screenRect_.y, screenRect_.width, screenRect_.height});
  }
  backend_->SetDrawBlend(Blend::Over);
}

void Renderer::DrawCommand(size_t i, bool partial, Rect dirty) {
  const Command& c = differ_[i];
  const bool hidden =
      (covering_ < differ_.count() && i < covering_) || (partial && !Overlap(differ_.bounds()[i], dirty));
  switch (c.kind) {
    case Kind::Sprite:
      if (hidden) break;
      drawingCommand_ = c.hash;
      DrawSprite(c.sprite);
      break;
    case Kind::Text:
      if (!hidden) DrawText(c.Text());
      break;
    case Kind::PushClip:
      clipStack_.push_back(c.clip);
      ++stats_.clips;
      ApplyClip();
      break;
    case Kind::PopClip:
      if (!clipStack_.empty()) clipStack_.pop_back();
      ApplyClip();
      break;
    case Kind::EntryClip:
      hasEntryClip_ = c.clip.width >= 0;
      entryClip_ = c.clip;
      ApplyClip();
      break;
  }
}

void Renderer::DrawPass(bool partial, Rect dirty) {
  hasPartialClip_ = partial;
  partialClip_ = dirty;
  partialCutStretch_ = false;
  if (partial) {
    const IRect r{int(dirty.x), int(dirty.y), int(dirty.width), int(dirty.height)};
    backend_->SetClip(&r);
  } else {
    backend_->SetClip(nullptr);
  }
  DrawBackdrop(partial);
  clipStack_.clear();
  hasEntryClip_ = false;
  ApplyClip();
  for (size_t i = 0; i < differ_.count(); ++i) DrawCommand(i, partial, dirty);
  backend_->SetClip(nullptr);
  hasPartialClip_ = false;
}

bool Renderer::DrawPartial(float& area, Rect& all) {
  // A stretched copy cut by a rectangle samples its texture a little
  // differently from the same copy drawn whole: the rectangle then grows
  // over it and the pass is drawn again (a few times at most, then whole).
  // Rectangles may overlap after growing: a pass repaints its rectangle
  // from the screen's background up, so twice is the same as once.
  const float limit = 0.6f * windowSize_.x * windowSize_.y;
  for (Rect dirty : differ_.dirty()) {
    for (int pass = 0;; ++pass) {
      DrawPass(true, dirty);
      if (!partialCutStretch_) break;
      dirty = Snap(Union(dirty, cutStretch_), windowSize_);
      if (pass == 3 || area + Area(dirty) > limit) {
        ++stats_.partialFallbacks;
        return false;
      }
    }
    area += Area(dirty);
    all = Union(all, dirty);
  }
  return true;
}

void Renderer::Draw() {
  stats_ = {};
  const int64_t frame = caches_.NextFrame();
  const bool track = partialRedraw_ && softwareTarget_;
  covering_ = fastPaths_
                  ? differ_.CoveringCommand(view_, screenRect_,
                                            [&](const SpriteDraw& sd, const Mat2D& m) {
                                              // The very texture DrawSprite will draw is asked for
                                              // (and made) here, and only for such a picture.
                                              const SpriteSize z = SizeOf(sd, m);
                                              const SpriteTexture& tex = sprites_.Get(sd.sprite->path, z.texW, z.texH);
                                              return tex.opaque && !tex.placeholder;
                                            })
                  : differ_.count();
  const FrameDiffer::Bounds bounds = [&](const Command& c) { return CommandBounds(c); };
  bool partial = track && differ_.PlanPartial(frame, windowSize_, bounds);
  if (track && !partial) differ_.MeasureAll(bounds);
  float area = 0;
  Rect all;
  if (partial) partial = DrawPartial(area, all);
  if (!partial) DrawPass(false, {});
  lastRedrawn_ = partial ? all : Rect{0, 0, windowSize_.x, windowSize_.y};
  lastRedrawnArea_ = partial ? area : windowSize_.x * windowSize_.y;
  hasPartialClip_ = false;
  differ_.Drawn(track);
  caches_.DropClosedSlices([&] {
    std::unordered_set<uint64_t> live;
    for (size_t i = 0; i < differ_.count(); ++i)
      if (differ_[i].kind == Kind::Sprite && differ_[i].sprite.mode == SpriteDrawMode::Sliced)
        live.insert(differ_[i].hash);
    return live;
  });
  EndFrame(partial);
}

void Renderer::EndFrame(bool partial) {
  // Partial frames skip the commands outside their rectangle, which would
  // then look unused: the caches age on every frame but evict on whole ones.
  FontLibrary::Get().EndFrame();
  if (partial) {
    sprites_.EndFrame(std::numeric_limits<int>::max());
    return;
  }
  const bool trim = trimPending_;
  trimPending_ = false;
  sprites_.EndFrame(trim ? 1 : cacheFrames);
  caches_.Evict(trim ? 0 : cacheFrames);
  if (trim) {
    FontLibrary::Get().CloseAll();
    TrimMemory();
  }
}

// ---------------------------------------------------------------- sprites

Renderer::SpriteSize Renderer::SizeOf(const SpriteDraw& s, const Mat2D& m) {
  SpriteSize z;
  const Sprite& sp = *s.sprite;
  z.local = s.local;
  const Vec2 ppu = m.ScaleLengths();  // window pixels per local unit
  z.native = SpriteNativeSize(sp);
  const Vec2 native = z.native;
  Rect& local = z.local;
  if (s.mode == SpriteDrawMode::PreserveAspect && native.x > 0 && native.y > 0) {
    const float k = std::min(local.width / native.x, local.height / native.y);
    const Vec2 size{native.x * k, native.y * k};
    local = {local.x + (local.width - size.x) / 2, local.y + (local.height - size.y) / 2, size.x, size.y};
  }
  const Rect tr = sp.textureRect;
  z.sliced =
      s.mode == SpriteDrawMode::Sliced && (sp.border.x > 0 || sp.border.y > 0 || sp.border.z > 0 || sp.border.w > 0);
  // A sliced panel whose scale moves (popping in or out) is made once at its
  // size at rest and drawn scaled: made afresh at every size, each would be
  // a render target and its readable copy, with the size before still held.
  const Vec2 moving = s.movingScale;
  const bool popping = z.sliced && (moving.x != 1 || moving.y != 1) && moving.x > 0.01f && moving.y > 0.01f;
  z.restPpu = popping ? Vec2{ppu.x / moving.x, ppu.y / moving.y} : ppu;
  // Pixel size of the whole file as drawn.
  if (z.sliced) {
    const float k = std::max(z.restPpu.x, z.restPpu.y);
    z.texW = int(std::ceil(native.x * k / tr.width));
    z.texH = int(std::ceil(native.y * k / tr.height));
  } else {
    z.texW = int(std::ceil(local.width * ppu.x / tr.width));
    z.texH = int(std::ceil(local.height * ppu.y / tr.height));
  }
  return z;
}

void Renderer::DrawSprite(const SpriteDraw& s) {
  const Mat2D m = ToWindow(s.world);
  if (s.local.width <= 0 || s.local.height <= 0 || s.tint.a <= 0) return;
  if (!s.sprite) {
    ++stats_.rects;
    DrawQuad(nullptr, 0, 0, m, s.local, 0, 0, 1, 1, s.tint);
    if (IsShine(s.material)) DrawShine(s, m, s.local, {0, 0, 1, 1}, nullptr);
    return;
  }
  ++stats_.sprites;
  const Sprite& sp = *s.sprite;
  const SpriteSize size = SizeOf(s, m);
  const Rect local = size.local;
  const Rect tr = sp.textureRect;
  // Tinted while drawn (a GPU's colour, or our own blends into a software
  // frame): a copy rasterised in each colour would be made afresh on every
  // frame of a colour that moves, a pulsing frame. Sliced ones are composed
  // with the tint.
  const SpriteTexture& tex = sprites_.Get(sp.path, size.texW, size.texH);
  const TextureHandle picture = backend_->Picture(tex);
  if (tex.placeholder) {
    DrawQuad(picture, tex.width, tex.height, m, local, 0, 0, 1, 1, Color::White().WithAlpha(s.tint.a));
    return;
  }
  if (size.sliced) {
    DrawSliced(s, m, size, tex);
  } else {
    const FilledPart q = FilledPartOf(s, size);
    DrawQuad(picture, tex.width, tex.height, m, q.local, q.u0, q.v0, q.u1, q.v1, s.tint, tex.opaque);
  }
  if (IsShine(s.material)) {
    const SpriteTexture& sil = sprites_.GetSilhouette(sp.path, tex.width, tex.height);
    const float su0 = tr.xMin(), su1 = tr.xMax(), sv0 = 1 - tr.yMax(), sv1 = 1 - tr.yMin();  // v from the top
    const Rect uv{su0, sv0, su1 - su0, sv1 - sv0};
    DrawShine(s, m, local, uv, sil.placeholder ? nullptr : backend_->Picture(sil));
  }
}

void Renderer::DrawSliced(const SpriteDraw& s, const Mat2D& m, const SpriteSize& size, const SpriteTexture& tex) {
  const Sprite& sp = *s.sprite;
  const Rect local = size.local;
  const Vec2 native = size.native;
  // Texture fractions of the sprite's own rectangle (v from the top).
  const Rect tr = sp.textureRect;
  const float su0 = tr.xMin(), su1 = tr.xMax();
  const float sv0 = 1 - tr.yMax(), sv1 = 1 - tr.yMin();
  auto U = [&](float f) { return su0 + (su1 - su0) * f; };
  auto V = [&](float f) { return sv1 - (sv1 - sv0) * f; };  // f from the bottom
  // Borders in local units, shrunk together when the rect is too small.
  float l = sp.border.x, b = sp.border.y, r = sp.border.z, t = sp.border.w;
  const float kx = l + r > local.width ? local.width / (l + r) : 1;
  const float ky = b + t > local.height ? local.height / (b + t) : 1;
  const float xs[4] = {local.xMin(), local.xMin() + l * kx, local.xMax() - r * kx, local.xMax()};
  const float ys[4] = {local.yMin(), local.yMin() + b * ky, local.yMax() - t * ky, local.yMax()};
  const float us[4] = {0, l / native.x, 1 - r / native.x, 1};
  const float vs[4] = {0, b / native.y, 1 - t / native.y, 1};
  SliceCell cells[9];
  for (int iy = 0; iy < 3; ++iy)
    for (int ix = 0; ix < 3; ++ix) {
      SliceCell& c = cells[iy * 3 + ix];
      c.local = {xs[ix], ys[iy], xs[ix + 1] - xs[ix], ys[iy + 1] - ys[iy]};
      c.u0 = U(us[ix]), c.u1 = U(us[ix + 1]);
      if (s.flipX) c.u0 = U(1 - us[ix]), c.u1 = U(1 - us[ix + 1]);
      c.v0 = V(vs[iy + 1]), c.v1 = V(vs[iy]);
      if (s.flipY) c.v0 = V(1 - vs[iy + 1]), c.v1 = V(1 - vs[iy]);
    }
  const TextureHandle picture = backend_->Picture(tex);
  const Color tint = s.tint;
  if (DirectSlices(picture, m, xs, ys, cells, tint)) return;  // drawn straight into the frame, cell by cell
  bool made = false;
  const CachedPicture* composed =
      caches_.Composed(picture, tex.width, tex.height, size.restPpu, local, cells, tint, drawingCommand_, made);
  if (made) {
    ApplyClip();
    ++stats_.sliceCompositions;
  }
  if (composed) {
    // The tint's colour is in the composition; only its alpha is left.
    const Color alphaOnly = Color::White().WithAlpha(tint.a);
    DrawQuad(composed->texture, composed->width, composed->height, m, local, 0, 0, 1, 1, alphaOnly);
    return;
  }
  for (const SliceCell& c : cells) DrawQuad(picture, tex.width, tex.height, m, c.local, c.u0, c.v0, c.u1, c.v1, tint);
}

// A big panel in a software frame, at rest or popping, is drawn cell by
// cell straight into it (our stretch repeats a flat middle's row rather than
// making it again), not composed: its composition would hold megabytes (the
// experience screen's panel, 6.7 MB) for what costs about the same to draw.
// Cell edges are rounded once in window pixels, so neighbours meet exactly.
bool Renderer::DirectSlices(TextureHandle tex, const Mat2D& m, const float (&xs)[4], const float (&ys)[4],
                            const SliceCell (&cells)[9], Color tint) {
  PixelTarget target;
  if (!tex || !direct_.Target(target) || std::fabs(m.b) >= kEps || std::fabs(m.c) >= kEps || m.a <= 0 || m.d >= 0)
    return false;
  const float w = (xs[3] - xs[0]) * m.a, h = (ys[3] - ys[0]) * -m.d;
  if (w * h * 4 < float(kDirectSliceBytes)) return false;
  int tw = 0, th = 0;
  if (!direct_.Readable(tex, true, tw, th)) return false;
  for (const SliceCell& c : cells)
    if (c.u1 < c.u0 || c.v1 < c.v0) return false;  // mirrored: composed
  int wx[4], wy[4];
  for (int i = 0; i < 4; ++i) {
    wx[i] = int(std::lround(m.Apply({xs[i], 0}).x));
    wy[i] = int(std::lround(m.Apply({0, ys[i]}).y));  // window y grows down: ys[3] is the top
  }
  const Rgba8 col = ToRgba8(tint);
  for (int iy = 0; iy < 3; ++iy)
    for (int ix = 0; ix < 3; ++ix) {
      const SliceCell& c = cells[iy * 3 + ix];
      const IRect dst{wx[ix], wy[iy + 1], wx[ix + 1] - wx[ix], wy[iy] - wy[iy + 1]};
      if (dst.w <= 0 || dst.h <= 0) continue;
      const IRect src = SourceRect(c.u0, c.v0, c.u1, c.v1, tw, th);
      if (src.w == dst.w && src.h == dst.h)
        direct_.Blit(tex, src, dst.x, dst.y, col, kFlipNone, false);
      else
        direct_.Stretch(tex, src, dst, col, false);
    }
  return true;
}

// ---------------------------------------------------------------- quads

void Renderer::DrawQuad(TextureHandle tex, int texW, int texH, const Mat2D& m, Rect local, float u0, float v0, float u1,
                        float v1, Color color, bool opaque) {
  if (local.width <= 0 || local.height <= 0 || color.a <= 0) return;
  if (measuring_) {
    measured_ = measuredAny_ ? Union(measured_, BBox(m, local)) : BBox(m, local);
    measuredAny_ = true;
    return;
  }
  const Rgba8 col = ToRgba8(color);
  const bool axisAligned = std::fabs(m.b) < kEps && std::fabs(m.c) < kEps;
  if (axisAligned && !tex) return DrawFill(m, local, col);
  if (axisAligned) return DrawAligned(tex, texW, texH, m, local, u0, v0, u1, v1, col, opaque);
  if (tex && DrawTurned(tex, texW, texH, m, local, u0, v0, u1, v1, col)) return;
  // Skewed: sampled straight into the frame where it can be.
  bool sampled = false;
  if (tex && direct_.Affine(tex, m, local, u0, v0, u1, v1, col, sampled)) {
    if (sampled) ++stats_.affineQuads;
    return;
  }
  // Otherwise (or a solid fill) two triangles.
  DrawTriangles(tex, m, local, u0, v0, u1, v1, col);
}

void Renderer::DrawFill(const Mat2D& m, Rect local, Rgba8 col) {
  // Window y grows downwards: the local top edge is the smaller window y.
  const Vec2 p0 = m.Apply(local.min()), p1 = m.Apply(local.max());
  const float x0 = std::min(p0.x, p1.x), x1 = std::max(p0.x, p1.x);
  const float y0 = std::min(p0.y, p1.y), y1 = std::max(p0.y, p1.y);
  backend_->SetDrawColor(col);
  const FRect r{x0, y0, x1 - x0, y1 - y0};
  // An opaque fill is a plain copy: the software renderer's blended fill
  // costs several times more per pixel (a full-screen dim ~10 ms), so a
  // translucent one is blended here when the target allows.
  if (direct_.BlendFill(r, col)) return;
  if (col.a == 255) backend_->SetDrawBlend(Blend::Copy);
  backend_->FillRect(r);
  if (col.a == 255) backend_->SetDrawBlend(Blend::Over);
}

void Renderer::NoteCutStretch(const FRect& dst) {
  if (!hasPartialClip_ || (dst.x >= partialClip_.xMin() && dst.y >= partialClip_.yMin() &&
                           dst.x + dst.w <= partialClip_.xMax() && dst.y + dst.h <= partialClip_.yMax()))
    return;
  const Rect r{dst.x, dst.y, dst.w, dst.h};
  cutStretch_ = partialCutStretch_ ? Union(cutStretch_, r) : r;
  partialCutStretch_ = true;
}

void Renderer::DrawAligned(TextureHandle tex, int texW, int texH, const Mat2D& m, Rect local, float u0, float v0,
                           float u1, float v1, Rgba8 col, bool opaque) {
  // Window y grows downwards: the local top edge is the smaller window y.
  const Vec2 p0 = m.Apply(local.min()), p1 = m.Apply(local.max());
  const float x0 = std::min(p0.x, p1.x), x1 = std::max(p0.x, p1.x);
  const float y0 = std::min(p0.y, p1.y), y1 = std::max(p0.y, p1.y);
  int flip = kFlipNone;
  if ((p1.x < p0.x) != (u1 < u0)) flip |= kFlipX;
  // With m.d < 0 (the usual y flip) the local top (p1) is on top already.
  if ((p1.y > p0.y) != (v1 < v0)) flip |= kFlipY;
  const IRect src = SourceRect(u0, v0, u1, v1, texW, texH);
  // Pixel-snap: a texture drawn at its own size stays sharp.
  FRect dst{x0, y0, x1 - x0, y1 - y0};
  if (std::fabs(dst.w - src.w) < 1.0f && std::fabs(dst.h - src.h) < 1.0f) {
    dst = {std::round(x0), std::round(y0), float(src.w), float(src.h)};
  }
  const bool stretched = dst.w != float(src.w) || dst.h != float(src.h);
  // Whole pixels the way SDL's software renderer makes them of the rectangle.
  if (fastPaths_ && stretched && flip == kFlipNone &&
      direct_.Stretch(tex, src, {int(dst.x), int(dst.y), int(dst.w), int(dst.h)}, col, opaque))
    return;
  if (stretched) NoteCutStretch(dst);
  if (fastPaths_ && !stretched && dst.x == std::floor(dst.x) && dst.y == std::floor(dst.y) &&
      direct_.Blit(tex, src, int(dst.x), int(dst.y), col, flip, opaque))
    return;
  backend_->SetModulation(tex, col);
  // An opaque picture at full white (a backdrop) is a plain copy: blending
  // it tests every pixel's alpha, about ten times the cost.
  const bool copy = fastPaths_ && opaque && IsWhite(col) && col.a == 255;
  if (copy) backend_->SetBlend(tex, Blend::Copy);
  backend_->Copy(tex, &src, dst, flip);
  if (copy) backend_->SetBlend(tex, Blend::Over);
}

// A plain copy is many times cheaper than SDL's software triangles, which
// cost as much as a screen of plain copies for a handful of an idle robot's
// parts.
bool Renderer::DrawTurned(TextureHandle tex, int texW, int texH, const Mat2D& m, Rect local, float u0, float v0,
                          float u1, float v1, Rgba8 col) {
  bool made = false, clipReset = false;
  const CachedPicture* t = caches_.Turned(tex, texW, texH, m, local, u0, v0, u1, v1, made, clipReset);
  if (clipReset) ApplyClip();
  if (made) ++stats_.turnCompositions;
  if (!t) return false;
  const Vec2 c = m.Apply({local.x + local.width / 2, local.y + local.height / 2});
  const FRect dst{std::round(c.x - t->width / 2.0f), std::round(c.y - t->height / 2.0f), float(t->width),
                  float(t->height)};
  ++stats_.turnedCopies;
  if (fastPaths_ &&
      direct_.Blit(t->texture, {0, 0, t->width, t->height}, int(dst.x), int(dst.y), col, kFlipNone, false))
    return true;
  backend_->SetModulation(t->texture, col);
  backend_->Copy(t->texture, nullptr, dst);
  return true;
}

void Renderer::DrawTriangles(TextureHandle tex, const Mat2D& m, Rect local, float u0, float v0, float u1, float v1,
                             Rgba8 col) {
  ++stats_.geometryQuads;
  const Vec2 pts[4] = {m.Apply({local.xMin(), local.yMax()}), m.Apply(local.max()),
                       m.Apply({local.xMax(), local.yMin()}), m.Apply(local.min())};
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {pts[i].x, pts[i].y, col, us[i], vs[i]};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  if (tex) backend_->SetModulation(tex, {255, 255, 255, 255});
  backend_->Geometry(tex, v, 4, idx, 6);
}

// ---------------------------------------------------------------- shine band

namespace {

// A corner of the band's strip: picture fractions (u, v from the bottom-left)
// and k, the signed distance from the centre line along u.
struct BandPoint {
  float u, v, k;
};

// The unit square clipped to a <= k <= b (Sutherland-Hodgman, two planes);
// `corners`: k at (0, 0), (1, 0), (1, 1), (0, 1).
std::vector<BandPoint> Strip(const float (&corners)[4], float a, float b) {
  std::vector<BandPoint> poly{{0, 0, corners[0]}, {1, 0, corners[1]}, {1, 1, corners[2]}, {0, 1, corners[3]}};
  auto clip = [&](auto inside, float edge) {
    std::vector<BandPoint> res;
    for (size_t i = 0; i < poly.size(); ++i) {
      const BandPoint& c = poly[i];
      const BandPoint& n = poly[(i + 1) % poly.size()];
      const bool ci = inside(c.k), ni = inside(n.k);
      if (ci) res.push_back(c);
      if (ci != ni) {
        const float t = (edge - c.k) / (n.k - c.k);
        res.push_back({c.u + (n.u - c.u) * t, c.v + (n.v - c.v) * t, edge});
      }
    }
    poly.swap(res);
  };
  clip([&](float k) { return k >= a; }, a);
  clip([&](float k) { return k <= b; }, b);
  return poly;
}

}  // namespace

// The band is a strip across the picture in the space of "_Rect" (the
// picture's rectangle inside its texture, as fractions: left, bottom, right,
// top), as a shader working on texture coordinates would see it: a texture
// point maps to b = (t - rect.min) / rect.size, the band's centre line is
// b.u = percentage + slope * (b.v - 0.5) and it is `width` wide along b.u,
// brightest on the centre line and fading linearly to its edges. An empty
// "_Rect" (not set up yet) counts as the picture's own rectangle. It is drawn
// additively with the picture's silhouette, so it lights only the picture's
// opaque pixels. The sweep runs from -0.5 to 1.5, outside on both ends.
void Renderer::DrawShine(const SpriteDraw& s, const Mat2D& m, Rect local, Rect uv, TextureHandle sil) {
  const Material& mat = *s.material;
  if (mat.GetFloat("_ShowShine", 0) < 0.5f) return;
  const float p = mat.GetFloat("_ShinePercentage", 0.5f);
  const float width = std::max(0.001f, mat.GetFloat("_ShineWidth", 0.343f));
  const float slope = mat.GetFloat("_Slope", 1.54f);
  const float peak = 0.75f * s.tint.a;
  // Picture fractions (u, v from the bottom-left, flips applied) to band space.
  const Rect tr = s.sprite ? s.sprite->textureRect : Rect{0, 0, 1, 1};
  const Vec4 rect = mat.GetVector("_Rect", {0, 0, 0, 0});
  const bool ownRect = !(rect.z - rect.x > 1e-6f && rect.w - rect.y > 1e-6f);
  auto band = [&](float u, float v) {
    const float fu = s.flipX ? 1 - u : u, fv = s.flipY ? 1 - v : v;
    const float tu = tr.x + fu * tr.width, tv = tr.y + fv * tr.height;
    if (ownRect) return Vec2{(tu - tr.x) / tr.width, (tv - tr.y) / tr.height};
    return Vec2{(tu - rect.x) / (rect.z - rect.x), (tv - rect.y) / (rect.w - rect.y)};
  };
  auto dist = [&](float u, float v) {
    const Vec2 b = band(u, v);
    return b.x - p - slope * (b.y - 0.5f);
  };
  const float half = width / 2;
  // dist is affine in (u, v): on a software target the band is added here.
  const float d0 = dist(0, 0), du = dist(1, 0) - d0, dv = dist(0, 1) - d0;
  if (direct_.Shine(m, local, uv, sil, s.flipX, s.flipY, {d0, du, dv, peak, half})) return;
  const float corners[4] = {dist(0, 0), dist(1, 0), dist(1, 1), dist(0, 1)};
  std::vector<Vertex> verts;
  std::vector<int> idx;
  for (int side = 0; side < 2; ++side) {
    const std::vector<BandPoint> poly = Strip(corners, side == 0 ? -half : 0, side == 0 ? 0 : half);
    if (poly.size() < 3) continue;
    const int base = int(verts.size());
    for (const BandPoint& q : poly) {
      const Vec2 w = m.Apply({local.x + q.u * local.width, local.y + q.v * local.height});
      const float a = peak * (1 - std::fabs(q.k) / half);
      // The silhouette's texture space (v downwards), flips included.
      const float fu = s.flipX ? 1 - q.u : q.u, fv = s.flipY ? 1 - q.v : q.v;
      verts.push_back({w.x,
                       w.y,
                       {255, 255, 255, uint8_t(std::lround(Clamp01(a) * 255))},
                       uv.x + fu * uv.width,
                       uv.y + (1 - fv) * uv.height});
    }
    for (size_t i = 1; i + 1 < poly.size(); ++i) idx.insert(idx.end(), {base, base + int(i), base + int(i) + 1});
  }
  if (verts.empty()) return;
  if (sil) {
    backend_->SetModulation(sil, {255, 255, 255, 255});
    backend_->Geometry(sil, verts.data(), int(verts.size()), idx.data(), int(idx.size()));
  } else {
    // A solid rect (or a missing picture): an additive band of its own.
    backend_->SetDrawBlend(Blend::Add);
    backend_->Geometry(nullptr, verts.data(), int(verts.size()), idx.data(), int(idx.size()));
    backend_->SetDrawBlend(Blend::Over);
  }
}

// ---------------------------------------------------------------- text

void Renderer::DrawText(const TextDraw& t) {
  if (t.text.empty() || t.color.a <= 0 || t.local.width <= 0 || t.local.height <= 0) return;
  ++stats_.texts;
  const Mat2D m = ToWindow(t.world);
  // A label whose scale moves (a card popping in or out, a pressed button)
  // is laid out and rasterised at its size at rest and drawn scaled: at every
  // size it would be laid out and its glyphs rasterised again, every frame.
  const Vec2 k = t.movingScale;
  const bool popping = k.x > 0.01f && std::fabs(k.x - k.y) < 1e-3f && k.x != 1;
  const float ppu = std::max(0.01f, m.ScaleLengths().y / (popping ? k.y : 1));
  const std::string family = FontLibrary::Get().FamilyOfAsset(t.font);
  bool laidOut = false;
  const TextLayoutResult& lay = caches_.Layout(t, family, ppu, laidOut);
  if (laidOut) ++stats_.layouts;

  const Material* mat = t.material;
  const bool outline = mat && mat->shader == "Text/Outline";
  const bool shadow = mat && mat->shader == "Text/Shadow";
  const Rect& L = t.local;
  // A run's texture placed at pixel offset (dx, dy) from the run's layout spot.
  // Glyphs are rendered in their colour (tinting while drawing is the slow
  // path in software); only the alpha is applied per draw.
  auto place = [&](const TextRun& run, int outlinePx, float dx, float dy, Color c) {
    if (c.a <= 0) return;
    bool rasterised = false;
    const CachedRun& tex = caches_.Run(run, family, outlinePx, c, rasterised);
    if (rasterised) ++stats_.textRasterisations;
    if (!tex.texture) return;
    const Rect r{L.x + (run.x + dx) / ppu, L.yMax() - (run.y + dy + tex.height) / ppu, tex.width / ppu,
                 tex.height / ppu};
    DrawQuad(tex.texture, tex.width, tex.height, m, r, 0, 0, 1, 1, Color::White().WithAlpha(c.a));
  };
  for (const TextRun& run : lay.runs) {
    ++stats_.textRuns;
    // A <color> tag replaces the label's colour; its alpha still fades with the label.
    const Color base = !t.rich        ? t.color
                       : run.colorTag ? Color{run.color.r, run.color.g, run.color.b, run.color.a * t.color.a}
                                      : t.color.WithAlpha(run.color.a * t.color.a);
    if (shadow) {
      const Vec4 off = mat->GetVector("_ShadowOffset", {0.06f, -0.06f, 0, 0});
      Color sc = mat->GetColor("_ShadowColor", Color(0, 0, 0, 0.5f));
      sc.a *= base.a;
      place(run, 0, off.x * run.pixelSize, -off.y * run.pixelSize, sc);
    }
    if (outline) {
      const int o = std::max(1, int(std::lround(mat->GetFloat("_OutlineWidth", 0.2f) * run.pixelSize * 0.25f)));
      Color oc = mat->GetColor("_OutlineColor", Color::Black());
      oc.a *= base.a;
      place(run, o, float(-o), float(-o), oc);
    }
    place(run, 0, 0, 0, base);
  }
}
