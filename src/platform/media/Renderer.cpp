#include "platform/media/Renderer.h"

#include "platform/media/AffineBlit.h"
#include "platform/media/BlendKernels.h"
#include "platform/media/DirtyRects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "platform/media/FontLibrary.h"
#include "platform/media/Screen.h"

using namespace rects;

// Sections: recording (DrawList side, hash), frame (view, clips), sprites,
// shine band, text.

namespace {

constexpr float kEps = 1e-4f;

SDL_Color ToSdl(Color c) {
  auto b = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Window-pixel bounds of a local rectangle under m.
Rect BBox(const Mat2D& m, Rect local) {
  const Vec2 p[4] = {m.Apply(local.min()), m.Apply({local.xMax(), local.yMin()}), m.Apply(local.max()),
                     m.Apply({local.xMin(), local.yMax()})};
  return Rect::Around(p);
}

// The widest blend the processor runs (four pixels at a time if the wide
// registers are switched off).
blend::Isa Widest() { return blend::Upto(Renderer::wideBlend ? blend::Isa::Avx2 : blend::Isa::Sse2); }

// Turned copies kept at most: a picture that spins all the way round would
// otherwise keep 360 of them (one every degree).
constexpr size_t kTurnedBudget = 4u << 20;
// startup: composed slices kept beyond what a frame draws, at most (the
// least recently drawn go first; a hidden panel's last sizes are big).
constexpr size_t kSliceBudget = 6u << 20;
// startup: text runs kept beyond what a frame draws, at most (a countdown
// and a score make a run for every value they show).
constexpr size_t kRunBudget = 2u << 20;
// startup: pictures this big are let go as soon as their scene is left.
constexpr size_t kBigPicture = 1u << 20;
// Panels whose composition would hold this much are drawn cell by cell.
constexpr size_t kDirectSliceBytes = 1u << 20;

// startup: drops the least recently drawn entries of a cache of textures
// (width, height, lastUsed, texture) until its pixels fit `budget`; never
// what this frame drew.
template <class Cache>
void KeepWithin(Cache& cache, size_t budget, int64_t frame) {
  size_t bytes = 0;
  for (const auto& [k, c] : cache) bytes += size_t(c.width) * c.height * 4;
  while (bytes > budget) {
    auto oldest = cache.end();
    for (auto it = cache.begin(); it != cache.end(); ++it)
      if (it->second.lastUsed < frame &&
          (oldest == cache.end() || it->second.lastUsed < oldest->second.lastUsed))
        oldest = it;
    if (oldest == cache.end()) return;  // all drawn in this frame
    bytes -= size_t(oldest->second.width) * oldest->second.height * 4;
    if (oldest->second.texture) SDL_DestroyTexture(oldest->second.texture);
    cache.erase(oldest);
  }
}

// A whole redraw at least this often (2 s at 60 frames a second) during a
// run of partial ones: only whole frames use every visible picture, so only
// they may evict what was not used lately.
constexpr int kFullRedrawEvery = 120;

uint64_t Fnv(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, SDL_Surface* pixels)
    : sdl_(renderer), pixels_(pixels), sprites_(renderer) {
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  // Only a software target is sure to keep its pixels after a present.
  SDL_RendererInfo info{};
  softwareTarget_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (softwareTarget_ && !pixels_) window_ = SDL_RenderGetWindow(sdl_);
}

Renderer::~Renderer() {
  for (auto& [k, r] : runs_)
    if (r.texture) SDL_DestroyTexture(r.texture);
  for (auto& [k, c] : slices_)
    if (c.texture) SDL_DestroyTexture(c.texture);
  for (auto& [k, c] : turned_)
    if (c.texture) SDL_DestroyTexture(c.texture);
}

// ---------------------------------------------------------------- recording

void Renderer::Hash(const void* data, size_t n) {
  hash_ = Fnv(data, n, hash_);
  if (commandCount_ == 0)
    prologueHash_ = Fnv(data, n, prologueHash_);
  else
    commands_[commandCount_ - 1].hash = Fnv(data, n, commands_[commandCount_ - 1].hash);
}

Renderer::Command& Renderer::NewCommand(Kind k) {
  if (commandCount_ == commands_.size()) commands_.emplace_back();
  Command& c = commands_[commandCount_++];
  c.kind = k;
  c.hash = 1469598103934665603ull;
  HashValue(k);
  return c;
}

// What a plain picture's pixels depend on once placed: upright, the whole
// pixels DrawQuad makes of its rectangle (the rounded corner of a copy at its
// own size and the cut-down one of a stretch, with whether its sides are
// whole, which decides between the two); turned, the turned copy it is drawn
// from and the pixel it lands on. A robot breathing and swaying by
// hundredths of a pixel then leaves the frame as it was instead of redrawing
// it 60 times a second. Sliced or shining pictures hash their exact placement.
bool Renderer::HashPixelPlacement(const SpriteDraw& s) {
  if (!s.sprite || s.material || s.local.width <= 0 || s.local.height <= 0 || s.tint.a <= 0) return false;
  const Mat2D m = ToWindow(s.world);
  const SpriteSize z = SizeOf(s, m);
  if (z.sliced) return false;
  const Rect f = s.fill, local = z.local;
  const Rect part{local.x + local.width * f.x, local.y + local.height * f.y, local.width * f.width,
                  local.height * f.height};
  const Rect tr = s.sprite->textureRect;
  const float su0 = tr.xMin(), su1 = tr.xMax(), sv0 = 1 - tr.yMax(), sv1 = 1 - tr.yMin();
  auto U = [&](float k) { return su0 + (su1 - su0) * k; };
  auto V = [&](float k) { return sv1 - (sv1 - sv0) * k; };
  const float uv[] = {U(s.flipX ? 1 - f.xMin() : f.xMin()), V(s.flipY ? 1 - f.yMax() : f.yMax()),
                      U(s.flipX ? 1 - f.xMax() : f.xMax()), V(s.flipY ? 1 - f.yMin() : f.yMin())};
  if (std::fabs(m.b) < kEps && std::fabs(m.c) < kEps) {
    const Vec2 p0 = m.Apply(part.min()), p1 = m.Apply(part.max());
    // Mirrored: SDL's own flipped copy, whose rounding is its own.
    if ((p1.x < p0.x) != (uv[2] < uv[0]) || (p1.y > p0.y) != (uv[3] < uv[1])) return false;
    const float x0 = std::min(p0.x, p1.x), y0 = std::min(p0.y, p1.y);
    const float w = std::max(p0.x, p1.x) - x0, h = std::max(p0.y, p1.y) - y0;
    const int placed[] = {z.texW, z.texH, int(std::round(x0)), int(std::round(y0)), int(x0), int(y0), int(w), int(h),
                          int(w) == w, int(h) == h};
    HashValue(placed);
  } else {
    const TurnStep t = TurnStepOf(m, part);
    if (t.w <= 0) return false;
    // The copy's corner is the centre less half the copy, rounded: an odd
    // side rounds from the half pixel.
    const Vec2 c = m.Apply({part.x + part.width / 2, part.y + part.height / 2});
    const int placed[] = {z.texW, z.texH, t.w, t.h, t.deg, t.mirrored, int(std::round(c.x)), int(std::round(c.y)),
                          int(std::round(c.x - 0.5f)), int(std::round(c.y - 0.5f))};
    HashValue(placed);
  }
  HashValue(uv);
  return true;
}

void Renderer::Draw(const SpriteDraw& s) {
  Command& c = NewCommand(Kind::Sprite);
  c.sprite = s;
  if (!HashPixelPlacement(s)) {
    HashValue(s.world);
    HashValue(s.local);
  }
  HashValue(s.tint);
  HashValue(s.mode);
  HashValue(s.fill);
  HashValue(s.flipX);
  HashValue(s.flipY);
  HashValue(s.movingScale);
  if (s.sprite) {
    Hash(s.sprite->path.data(), s.sprite->path.size());
    HashValue(s.sprite->border);
    HashValue(s.sprite->textureRect);
    // Every size is noted for the sprite cache (a picture at rest, or one
    // that grows or shrinks, is drawn from another rasterisation: Collect
    // hashes that in once the whole frame is noted).
    c.pixelW = c.pixelH = 0;
    if (s.local.width > 0 && s.local.height > 0 && s.tint.a > 0) {
      const SpriteSize z = SizeOf(s, ToWindow(s.world));
      sprites_.NoteDrawnSize(s.sprite->path, z.texW, z.texH);
      c.pixelW = z.texW, c.pixelH = z.texH;
    }
  }
  if (s.material) {
    Hash(s.material->shader.data(), s.material->shader.size());
    if (s.material->shader == "UI/Shine") {
      // Only what shows: a band parked outside the picture between sweeps
      // (or hidden) draws nothing, whatever its numbers say.
      const Material& mat = *s.material;
      const bool shown = mat.GetFloat("_ShowShine", 0) >= 0.5f && ShineBandTouches(s);
      HashValue(shown);
      if (shown) {
        const float band[] = {mat.GetFloat("_ShinePercentage", 0.5f), mat.GetFloat("_ShineWidth", 0.343f),
                              mat.GetFloat("_Slope", 1.54f)};
        HashValue(band);
        HashValue(mat.GetVector("_Rect", {0, 0, 0, 0}));
      }
    } else {
      HashValue(s.material->version());
    }
    const void* m = s.material;
    HashValue(m);
  }
}

// Whether any of the band lies on the picture (the same mapping as DrawShine).
bool Renderer::ShineBandTouches(const SpriteDraw& s) {
  const Material& mat = *s.material;
  const float p = mat.GetFloat("_ShinePercentage", 0.5f);
  const float half = std::max(0.001f, mat.GetFloat("_ShineWidth", 0.343f)) / 2;
  const float slope = mat.GetFloat("_Slope", 1.54f);
  const Rect tr = s.sprite ? s.sprite->textureRect : Rect{0, 0, 1, 1};
  const Vec4 rect = mat.GetVector("_Rect", {0, 0, 0, 0});
  const bool ownRect = !(rect.z - rect.x > 1e-6f && rect.w - rect.y > 1e-6f);
  float lo = std::numeric_limits<float>::max(), hi = -lo;
  for (const Vec2 c : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) {
    const float fu = s.flipX ? 1 - c.x : c.x, fv = s.flipY ? 1 - c.y : c.y;
    const float tu = tr.x + fu * tr.width, tv = tr.y + fv * tr.height;
    const Vec2 b = ownRect ? Vec2{(tu - tr.x) / tr.width, (tv - tr.y) / tr.height}
                           : Vec2{(tu - rect.x) / (rect.z - rect.x), (tv - rect.y) / (rect.w - rect.y)};
    const float d = b.x - p - slope * (b.y - 0.5f);
    lo = std::min(lo, d), hi = std::max(hi, d);
  }
  return hi > -half && lo < half;
}

void Renderer::Draw(const TextDraw& t) {
  Command& c = NewCommand(Kind::Text);
  // Keep copies: a graphic may hand over views of temporaries.
  c.textStorage.assign(t.text);
  c.fontStorage.assign(t.font);
  c.text = t;
  c.text.text = {};
  c.text.font = {};
  Hash(t.text.data(), t.text.size());
  Hash(t.font.data(), t.font.size());
  HashValue(t.size);
  HashValue(t.color);
  HashValue(t.align);
  const uint8_t flags =
      uint8_t(t.wrap) | uint8_t(t.rich) << 1 | uint8_t(t.bold) << 2 | uint8_t(t.autoSize) << 3;
  HashValue(flags);
  HashValue(t.minSize);
  HashValue(t.lineSpacing);
  HashValue(t.world);
  HashValue(t.local);
  HashValue(t.movingScale);
  if (t.material) {
    Hash(t.material->shader.data(), t.material->shader.size());
    HashValue(t.material->version());
    const void* m = t.material;
    HashValue(m);
  }
}

void Renderer::PushClip(const Mat2D& world, Rect local) {
  Command& c = NewCommand(Kind::PushClip);
  c.clip = ClipToWindow(world, local);
  HashValue(c.clip);
}

void Renderer::PopClip() { NewCommand(Kind::PopClip); }

bool Renderer::Collect() {
  sprites_.StartRecording();
  commandCount_ = 0;
  hash_ = 1469598103934665603ull;
  prologueHash_ = hash_;
  UpdateView();
  HashValue(windowSize_);
  HashValue(screenRect_);
  HashValue(background);

  if (sceneSource_) sceneSource_(*this);
  // Which rasterisation each picture comes from: when that changes (it came
  // to rest, or another sprite of the same file began to grow), its command
  // counts as changed, so a partial frame redraws it whole. Nothing moved in
  // a frame drawn only for that (the window may stay calm).
  motionHash_ = hash_;
  for (size_t i = 0; i < commandCount_; ++i) {
    Command& c = commands_[i];
    if (c.kind != Kind::Sprite || !c.sprite.sprite || c.pixelW <= 0) continue;
    const uint8_t from = sprites_.Source(c.sprite.sprite->path, c.pixelW, c.pixelH);
    c.hash = Fnv(&from, 1, c.hash);
    hash_ = Fnv(&from, 1, hash_);
  }
  return hash_ != lastHash_;
}

void Renderer::SetEntryClip(const Rect* worldClip) {
  Command& c = NewCommand(Kind::EntryClip);
  // A world-space rect; an empty rect lifts the clip.
  c.clip = worldClip ? ClipToWindow(Mat2D{}, *worldClip) : Rect{-1, -1, -1, -1};
  HashValue(c.clip);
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
      for (auto it = turned_.begin(); it != turned_.end();) it = DropTurned(it);
      for (auto it = slices_.begin(); it != slices_.end();) {
        if (size_t(it->second.width) * it->second.height * 4 >= kBigPicture) {
          if (it->second.texture) SDL_DestroyTexture(it->second.texture);
          it = slices_.erase(it);
        } else {
          ++it;
        }
      }
      TrimCachesAfterNextFrame();
    }
    scene_ = scene;
  }
  const bool changed = Collect();
  if (trimPending_) DropWhatTheNewSceneDoesNotDraw();
  if (!changed && !force) return false;
  refinedOnly_ = !force && motionHash_ == lastMotionHash_;
  lastMotionHash_ = motionHash_;
  Draw();
  return true;
}

// The new scene's recording names what it draws: what the old scene left
// that it does not name goes before the new scene's first frame is drawn,
// so that the two scenes' pictures are never held together.
void Renderer::DropWhatTheNewSceneDoesNotDraw() {
  std::unordered_set<std::string> paths, texts;  // texts: each label once
  for (size_t i = 0; i < commandCount_; ++i) {
    const Command& c = commands_[i];
    if (c.kind == Kind::Sprite && c.sprite.sprite) paths.insert(c.sprite.sprite->path);
    if (c.kind == Kind::Text) texts.insert(c.textStorage);
  }
  sprites_.DropAllBut(paths);
  for (auto it = slices_.begin(); it != slices_.end();) {
    if (sprites_.Holds(it->second.source)) {
      ++it;
      continue;
    }
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    it = slices_.erase(it);
  }
  // A run is a line (or a piece of one) of a label's text.
  auto named = [&](const std::string& run) {
    for (const std::string& t : texts)
      if (t.find(run) != std::string::npos) return true;
    return false;
  };
  for (auto it = runs_.begin(); it != runs_.end();) {
    if (named(it->second.text)) {
      ++it;
      continue;
    }
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    it = runs_.erase(it);
  }
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

// ---------------------------------------------------------------- frame

void Renderer::UpdateView() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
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
  SDL_Rect sr{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  if (sr.w == 0 || sr.h == 0) sr = {-10, -10, 1, 1};  // nothing visible (an empty clip means none)
  SDL_RenderSetClipRect(sdl_, &sr);
}

// Most scenes start with an opaque full-screen background (a solid colour, a
// backdrop picture, often both): the screen need not be filled first, nor
// anything drawn under the last of them (a full-screen fill or copy is a
// large part of a software frame).
size_t Renderer::CoveringCommand() {
  size_t found = commandCount_;
  if (!fastPaths_) return found;
  int depth = 0;
  bool entryClip = false;
  for (size_t i = 0; i < commandCount_; ++i) {
    const Command& c = commands_[i];
    if (c.kind == Kind::EntryClip) entryClip = c.clip.width >= 0;
    if (c.kind == Kind::PushClip) ++depth;
    if (c.kind == Kind::PopClip && depth > 0) --depth;
    if (c.kind != Kind::Sprite || depth > 0 || entryClip) continue;
    const SpriteDraw& sd = c.sprite;
    if (sd.material || sd.tint.a < 1) continue;
    const Mat2D m = ToWindow(sd.world);
    if (std::fabs(m.b) >= kEps || std::fabs(m.c) >= kEps) continue;
    if (sd.sprite && (sd.mode != SpriteDrawMode::Simple || !(sd.tint.r >= 1 && sd.tint.g >= 1 && sd.tint.b >= 1)))
      continue;
    const Rect l{sd.local.x + sd.local.width * sd.fill.x, sd.local.y + sd.local.height * sd.fill.y,
                 sd.local.width * sd.fill.width, sd.local.height * sd.fill.height};
    const Vec2 p0 = m.Apply(l.min()), p1 = m.Apply(l.max());
    if (!(std::min(p0.x, p1.x) <= screenRect_.x + 0.5f && std::min(p0.y, p1.y) <= screenRect_.y + 0.5f &&
          std::max(p0.x, p1.x) >= screenRect_.xMax() - 0.5f && std::max(p0.y, p1.y) >= screenRect_.yMax() - 0.5f))
      continue;
    if (sd.sprite) {
      // An opaque picture stretched over the screen, untinted: the very
      // texture DrawSprite will draw is asked for (and made) here, and only
      // for such a picture (asking for every sprite made the moving ones).
      const SpriteSize z = SizeOf(sd, m);
      const SpriteTexture& tex = sprites_.Get(sd.sprite->path, z.texW, z.texH);
      if (!tex.opaque || tex.placeholder) continue;
    }
    found = i;
  }
  return found;
}

size_t Renderer::cachedBytes() const {
  size_t n = 0;
  for (const auto& [k, c] : slices_) n += size_t(c.width) * c.height * 4;
  n += turnedBytes_;
  for (const auto& [k, r] : runs_) n += size_t(r.width) * r.height * 4;
  return n;
}

// ---------------------------------------------------------------- partial redraw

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
    TextDraw t = c.text;
    t.text = c.textStorage;
    t.font = c.fontStorage;
    const RenderStats keep = stats_;
    measuring_ = true;
    measuredAny_ = false;
    DrawText(t);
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

// Whether this frame can be drawn over the last one inside dirty_ only; on
// true, bounds_ holds every command's bounds for the next frame.
bool Renderer::PlanPartial() {
  dirty_.clear();
  if (!drawnValid_ || prologueHash_ != drawnPrologue_ || drawn_.size() != commandCount_) return false;
  if (frame_ % kFullRedrawEvery == 0) return false;
  for (size_t i = 0; i < commandCount_; ++i) {
    const Command& c = commands_[i];
    const DrawnCommand& d = drawn_[i];
    if (c.kind != d.kind) return false;
    if (c.hash == d.hash) {
      bounds_[i] = d.bounds;
      continue;
    }
    // A clip that moved changes what everything after it shows.
    if (c.kind != Kind::Sprite && c.kind != Kind::Text) return false;
    bounds_[i] = CommandBounds(c);
    // Where it was and where it is: apart when it moved far.
    AddMove(dirty_, d.bounds, bounds_[i], windowSize_);
  }
  float area = 0;
  for (const Rect& r : dirty_) area += Area(r);
  // Most of the screen changed: one plain pass is as cheap.
  return area <= 0.6f * windowSize_.x * windowSize_.y;
}

void Renderer::DrawPass(bool partial, Rect dirty) {
  hasPartialClip_ = partial;
  partialClip_ = dirty;
  partialCutStretch_ = false;
  if (partial) {
    const SDL_Rect r{int(dirty.x), int(dirty.y), int(dirty.width), int(dirty.height)};
    SDL_RenderSetClipRect(sdl_, &r);
  } else {
    SDL_RenderSetClipRect(sdl_, nullptr);
  }
  // Black letterbox bars, then the reference screen: plain copies, not blends.
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
  const bool bars = screenRect_.x > 0.5f || screenRect_.y > 0.5f ||
                    screenRect_.width < windowSize_.x - 0.5f || screenRect_.height < windowSize_.y - 0.5f;
  if (bars && !partial) {  // (the bars do not change within a partial run)
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
  }
  if (covering_ == commandCount_) {  // nothing covers the screen: fill it
    const SDL_Color bg = ToSdl(background);
    SDL_SetRenderDrawColor(sdl_, bg.r, bg.g, bg.b, 255);
    const SDL_FRect screen{screenRect_.x, screenRect_.y, screenRect_.width, screenRect_.height};
    SDL_RenderFillRectF(sdl_, &screen);
  }
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);

  clipStack_.clear();
  hasEntryClip_ = false;
  ApplyClip();
  for (size_t i = 0; i < commandCount_; ++i) {
    const Command& c = commands_[i];
    switch (c.kind) {
      case Kind::Sprite:
        if ((covering_ < commandCount_ && i < covering_) || (partial && !Overlap(bounds_[i], dirty))) break;
        drawingCommand_ = c.hash;
        DrawSprite(c.sprite);
        break;
      case Kind::Text: {
        if ((covering_ < commandCount_ && i < covering_) || (partial && !Overlap(bounds_[i], dirty))) break;
        // The views are re-pointed here: the command list may have grown
        // (and moved its strings) since they were recorded.
        TextDraw t = c.text;
        t.text = c.textStorage;
        t.font = c.fontStorage;
        DrawText(t);
        break;
      }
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
  SDL_RenderSetClipRect(sdl_, nullptr);
  hasPartialClip_ = false;
}

void Renderer::Draw() {
  stats_ = {};
  ++frame_;
  const bool track = partialRedraw_ && softwareTarget_;
  bounds_.resize(commandCount_);
  covering_ = CoveringCommand();
  bool partial = track && PlanPartial();
  if (track && !partial)
    for (size_t i = 0; i < commandCount_; ++i) bounds_[i] = CommandBounds(commands_[i]);
  float area = 0;
  Rect all;
  if (partial) {
    // A stretched copy cut by a rectangle samples its texture a little
    // differently from the same copy drawn whole: the rectangle then grows
    // over it and the pass is drawn again (a few times at most, then whole).
    // Rectangles may overlap after growing: a pass repaints its rectangle
    // from the screen's background up, so twice is the same as once.
    for (size_t k = 0; k < dirty_.size() && partial; ++k) {
      Rect dirty = dirty_[k];
      for (int pass = 0;; ++pass) {
        DrawPass(true, dirty);
        if (!partialCutStretch_) break;
        dirty = Snap(Union(dirty, cutStretch_), windowSize_);
        if (pass == 3 || area + Area(dirty) > 0.6f * windowSize_.x * windowSize_.y) {
          partial = false;
          ++stats_.partialFallbacks;
          break;
        }
      }
      area += Area(dirty);
      all = Union(all, dirty);
    }
  }
  if (!partial) DrawPass(false, {});
  lastRedrawn_ = partial ? all : Rect{0, 0, windowSize_.x, windowSize_.y};
  lastRedrawnArea_ = partial ? area : windowSize_.x * windowSize_.y;
  hasPartialClip_ = false;
  lastHash_ = hash_;
  if (track) {
    drawn_.resize(commandCount_);
    for (size_t i = 0; i < commandCount_; ++i) drawn_[i] = {commands_[i].kind, commands_[i].hash, bounds_[i]};
    drawnPrologue_ = prologueHash_;
    drawnValid_ = true;
  }
  DropClosedSlices();
  // Partial frames skip the commands outside their rectangle, which would
  // then look unused: the caches age on every frame but evict on whole ones.
  FontLibrary::Get().EndFrame();
  if (!partial) {
    const bool trim = trimPending_;
    trimPending_ = false;
    sprites_.EndFrame(trim ? 1 : cacheFrames);
    EvictText(trim ? 0 : cacheFrames);
    if (trim) {
      FontLibrary::Get().CloseAll();
#ifdef __GLIBC__
      malloc_trim(0);
#endif
    }
  } else {
    sprites_.EndFrame(std::numeric_limits<int>::max());
  }
}

// ---------------------------------------------------------------- sprites

SDL_Surface* Renderer::DirectTarget() {
  if (!fastPaths_ || !softwareTarget_ || SDL_GetRenderTarget(sdl_)) return nullptr;
  SDL_Surface* s = pixels_ ? pixels_ : window_ ? SDL_GetWindowSurface(window_) : nullptr;
  if (!s || s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) return nullptr;
  const uint32_t f = s->format->format;
  if (f != SDL_PIXELFORMAT_ARGB8888 && f != SDL_PIXELFORMAT_RGB888) return nullptr;
  return s;
}

// The same arithmetic as SDL's blended fill (colour pre-multiplied by alpha,
// each term divided by 255 and truncated), so a frame looks the same either
// way.

bool Renderer::BlendFillDirect(const SDL_FRect& fr, SDL_Color c) {
  SDL_Surface* s = DirectTarget();
  if (!s || c.a == 0) return s != nullptr;
  // SDL's own rounding of a float rectangle, then the clip.
  SDL_Rect r{int(fr.x), int(fr.y), std::max(int(fr.w), 1), std::max(int(fr.h), 1)};
  SDL_Rect clip;
  SDL_RenderGetClipRect(sdl_, &clip);
  if (!SDL_RenderIsClipEnabled(sdl_)) clip = {0, 0, s->w, s->h};
  const SDL_Rect whole{0, 0, s->w, s->h};
  SDL_Rect a, b;
  if (!SDL_IntersectRect(&r, &clip, &a) || !SDL_IntersectRect(&a, &whole, &b)) return true;
  SDL_RenderFlush(sdl_);  // what was queued before lands first
  if (c.a == 255) {
    // Opaque: plain stores (SDL's fill streams past the cache, and the
    // pictures drawn over it next read it straight back).
    const uint32_t px = 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    for (int y = b.y; y < b.y + b.h; ++y)
      std::fill_n(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch) + b.x, b.w, px);
    return true;
  }
  const unsigned alpha = c.a, inva = 255 - alpha;
  auto mul = [](unsigned x, unsigned y) { return x * y / 255; };
  const bool hasAlpha = s->format->format == SDL_PIXELFORMAT_ARGB8888;
  // Lanes b, g, r, a: the alpha lane of an xRGB target is kept as it is.
  const uint16_t pre[4] = {uint16_t(mul(c.b, alpha)), uint16_t(mul(c.g, alpha)), uint16_t(mul(c.r, alpha)),
                           uint16_t(hasAlpha ? alpha : 0)};
  const uint16_t keep[4] = {uint16_t(inva), uint16_t(inva), uint16_t(inva), uint16_t(hasAlpha ? inva : 255)};
  for (int y = b.y; y < b.y + b.h; ++y)
    blend::FillRow(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch) + b.x, b.w, pre,
                   keep, Widest());
  return true;
}

namespace {

void BlendRow(uint32_t* d, const uint32_t* s, int n, unsigned mod) { blend::OverRow(d, s, n, mod, Widest()); }

// A tinted picture's row, as SDL's colour modulation gives it.
const uint32_t* TintRow(const uint32_t* s, int n, SDL_Color tint) {
  static thread_local std::vector<uint32_t> out;
  if (out.size() < size_t(n)) out.resize(size_t(n));
  blend::TintRow(s, out.data(), n, tint.r, tint.g, tint.b, Widest());
  return out.data();
}

bool IsWhite(SDL_Color c) { return c.r == 255 && c.g == 255 && c.b == 255; }

// A texture our own blends can read: streaming ARGB8888 drawn blended (and,
// for a stretch, filtered linearly as SDL would); its size in `w`, `h`.
bool DirectReadable(SDL_Texture* tex, bool linear, int& w, int& h) {
  Uint32 format = 0;
  int access = 0;
  SDL_BlendMode mode;
  SDL_ScaleMode scale;
  return SDL_QueryTexture(tex, &format, &access, &w, &h) == 0 && access == SDL_TEXTUREACCESS_STREAMING &&
         format == SDL_PIXELFORMAT_ARGB8888 && SDL_GetTextureBlendMode(tex, &mode) == 0 &&
         mode == SDL_BLENDMODE_BLEND &&
         (!linear || (SDL_GetTextureScaleMode(tex, &scale) == 0 && scale == SDL_ScaleModeLinear));
}

// The whole texels of a texture's part given as fractions (either way round).
SDL_Rect SourceRect(float u0, float v0, float u1, float v1, int texW, int texH) {
  const float su0 = std::min(u0, u1), su1 = std::max(u0, u1);
  const float sv0 = std::min(v0, v1), sv1 = std::max(v0, v1);
  SDL_Rect src{int(std::lround(su0 * texW)), int(std::lround(sv0 * texH)), 0, 0};
  src.w = std::max(1, int(std::lround(su1 * texW)) - src.x);
  src.h = std::max(1, int(std::lround(sv1 * texH)) - src.y);
  return src;
}

}  // namespace

bool Renderer::BlitDirect(SDL_Texture* tex, const SDL_Rect& src, int x, int y, SDL_Color tint, int flip,
                          bool opaque) {
  const uint8_t alpha = tint.a;
  SDL_Surface* target = DirectTarget();
  if (!target || alpha == 0) return target != nullptr;
  int tw = 0, th = 0;
  if (!DirectReadable(tex, false, tw, th)) return false;
  if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > tw || src.y + src.h > th) return false;
  // The target's clip; then the part of the source that lands inside it
  // (mirrored along a flipped axis).
  SDL_Rect clip;
  SDL_RenderGetClipRect(sdl_, &clip);
  if (!SDL_RenderIsClipEnabled(sdl_)) clip = {0, 0, target->w, target->h};
  const SDL_Rect whole{0, 0, target->w, target->h}, to0{x, y, src.w, src.h};
  SDL_Rect c, to;
  if (!SDL_IntersectRect(&clip, &whole, &c) || !SDL_IntersectRect(&to0, &c, &to)) return true;
  const bool fx = flip & SDL_FLIP_HORIZONTAL, fy = flip & SDL_FLIP_VERTICAL;
  const int ox = to.x - x, oy = to.y - y;
  const SDL_Rect from{src.x + (fx ? src.w - ox - to.w : ox), src.y + (fy ? src.h - oy - to.h : oy), to.w, to.h};
  SDL_RenderFlush(sdl_);  // what was queued before lands first
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(tex, &from, &pixels, &pitch) != 0) return false;
  static thread_local std::vector<uint32_t> mirrored;
  if (fx) mirrored.resize(size_t(to.w));
  for (int row = 0; row < to.h; ++row) {
    auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + size_t(to.y + row) * target->pitch) + to.x;
    const int srow = fy ? to.h - 1 - row : row;
    const auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) + size_t(srow) * pitch);
    if (fx) {
      std::reverse_copy(s, s + to.w, mirrored.begin());
      s = mirrored.data();
    }
    if (!IsWhite(tint)) s = TintRow(s, to.w, tint);
    if (opaque && alpha == 255)
      std::memcpy(d, s, size_t(to.w) * 4);
    else
      BlendRow(d, s, to.w, alpha);
  }
  SDL_UnlockTexture(tex);
  return true;
}

namespace {

// One axis of a linear stretch of n source pixels over m target pixels: for
// target pixels [from, from + count) the two source pixels and the 7-bit
// weight of the second. Pixel centres and edges as SDL's linear stretch puts
// them (16.16 steps, the first centre rounded as it rounds it, the edges
// clamped), so a picture looks the same stretched here or there.
void StretchTaps(int n, int m, int from, int count, int* i0, int* i1, uint16_t* f) {
  const int step = int((int64_t(n) << 16) / m);
  int64_t fp = ((int64_t(step) * 0x8000 + 0x8000) >> 16) - 0x8000 + int64_t(step) * from;
  for (int k = 0; k < count; ++k, fp += step) {
    const int64_t idx = fp >> 16;
    if (fp < 0) {
      i0[k] = i1[k] = 0, f[k] = 0;
    } else if (idx > n - 2) {
      i0[k] = i1[k] = n - 1, f[k] = 0;
    } else {
      i0[k] = int(idx), i1[k] = int(idx) + 1, f[k] = uint16_t((fp >> 9) & 127);
    }
  }
}

}  // namespace

bool Renderer::StretchDirect(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color tint,
                             bool opaque) {
  const uint8_t alpha = tint.a;
  SDL_Surface* target = DirectTarget();
  if (!target || alpha == 0) return target != nullptr;
  int tw = 0, th = 0;
  if (!DirectReadable(tex, true, tw, th)) return false;
  if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > tw || src.y + src.h > th) return false;
  if (dst.w <= 0 || dst.h <= 0) return true;
  SDL_Rect clip;
  SDL_RenderGetClipRect(sdl_, &clip);
  if (!SDL_RenderIsClipEnabled(sdl_)) clip = {0, 0, target->w, target->h};
  const SDL_Rect whole{0, 0, target->w, target->h};
  SDL_Rect c, to;
  if (!SDL_IntersectRect(&clip, &whole, &c) || !SDL_IntersectRect(&dst, &c, &to)) return true;
  // Taps of the whole stretch, cut to what is seen: a clipped piece samples
  // exactly as the whole picture would (SDL's own clipped stretch does not).
  static thread_local std::vector<int> xi0, xi1, yi0, yi1;
  static thread_local std::vector<uint16_t> xf, yf, w4;
  static thread_local std::vector<uint32_t> column, stretched;
  xi0.resize(size_t(to.w)), xi1.resize(size_t(to.w)), xf.resize(size_t(to.w)), w4.resize(size_t(to.w) * 4);
  yi0.resize(size_t(to.h)), yi1.resize(size_t(to.h)), yf.resize(size_t(to.h));
  StretchTaps(src.w, dst.w, to.x - dst.x, to.w, xi0.data(), xi1.data(), xf.data());
  StretchTaps(src.h, dst.h, to.y - dst.y, to.h, yi0.data(), yi1.data(), yf.data());
  for (int k = 0; k < to.w; ++k)
    for (int j = 0; j < 4; ++j) w4[size_t(k) * 4 + j] = xf[size_t(k)];
  // Only the source columns the seen part reads.
  const int c0 = xi0.front(), c1 = xi1.back();
  for (int k = 0; k < to.w; ++k) xi0[size_t(k)] -= c0, xi1[size_t(k)] -= c0;
  column.resize(size_t(c1 - c0 + 1));
  stretched.resize(size_t(to.w));
  SDL_RenderFlush(sdl_);  // what was queued before lands first
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(tex, &src, &pixels, &pitch) != 0) return false;
  auto srcRow = [&](int r) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) + size_t(r) * pitch) + c0;
  };
  // Stretched along one axis only (a picture a little taller than drawn,
  // say), the other axis's pass is left out: its taps are the identity.
  const bool alongAsIs = src.w == dst.w;
  // A row whose source row is the one before (the flat middle of a panel
  // drawn tall) is that row again: stretched and tinted once.
  static thread_local std::vector<uint32_t> lastDown;
  const size_t across = size_t(c1 - c0 + 1);
  lastDown.resize(across);
  const uint32_t* out = nullptr;
  for (int row = 0; row < to.h; ++row) {
    // Down the two source rows first, then along, as SDL does.
    const uint32_t* down = srcRow(yi0[size_t(row)]);
    if (yf[size_t(row)] != 0) {
      blend::LerpRows(column.data(), down, srcRow(yi1[size_t(row)]), c1 - c0 + 1, yf[size_t(row)], Widest());
      down = column.data();
    }
    if (!out || std::memcmp(down, lastDown.data(), across * 4) != 0) {
      std::memcpy(lastDown.data(), down, across * 4);
      out = down;
      if (!alongAsIs) {
        blend::LerpTaps(stretched.data(), down, xi0.data(), xi1.data(), xf.data(), w4.data(), to.w, Widest());
        out = stretched.data();
      }
      if (!IsWhite(tint)) out = TintRow(out, to.w, tint);
    }
    auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + size_t(to.y + row) * target->pitch) + to.x;
    if (opaque && alpha == 255)
      std::memcpy(d, out, size_t(to.w) * 4);
    else
      BlendRow(d, out, to.w, alpha);
  }
  SDL_UnlockTexture(tex);
  return true;
}

SDL_Texture* Renderer::Readable(SDL_Texture* target, int w, int h) {
  if (!fastPaths_ || !softwareTarget_) return target;
  SDL_Texture* t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!t) return target;
  // Read straight into the new texture's storage: no third copy.
  void* pixels = nullptr;
  int pitch = 0;
  SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
  bool read = SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0;
  if (read) {
    read = SDL_SetRenderTarget(sdl_, target) == 0 &&
           SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
    SDL_UnlockTexture(t);
  }
  SDL_SetRenderTarget(sdl_, previous);
  if (!read) {
    SDL_DestroyTexture(t);
    return target;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_DestroyTexture(target);
  return t;
}

void Renderer::DrawQuad(SDL_Texture* tex, int texW, int texH, const Mat2D& m, Rect local, float u0, float v0,
                        float u1, float v1, Color color, bool opaque) {
  if (local.width <= 0 || local.height <= 0 || color.a <= 0) return;
  if (measuring_) {
    measured_ = measuredAny_ ? Union(measured_, BBox(m, local)) : BBox(m, local);
    measuredAny_ = true;
    return;
  }
  const SDL_Color col = ToSdl(color);
  const bool axisAligned = std::fabs(m.b) < kEps && std::fabs(m.c) < kEps;
  if (axisAligned) {
    // Window y grows downwards: the local top edge is the smaller window y.
    const Vec2 p0 = m.Apply(local.min()), p1 = m.Apply(local.max());
    float x0 = std::min(p0.x, p1.x), x1 = std::max(p0.x, p1.x);
    float y0 = std::min(p0.y, p1.y), y1 = std::max(p0.y, p1.y);
    if (!tex) {
      SDL_SetRenderDrawColor(sdl_, col.r, col.g, col.b, col.a);
      const SDL_FRect r{x0, y0, x1 - x0, y1 - y0};
      // An opaque fill is a plain copy: the software renderer's blended fill
      // costs several times more per pixel (a full-screen dim ~10 ms), so a
      // translucent one is blended here when the target allows.
      if (BlendFillDirect(r, col)) return;
      if (col.a == 255) SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
      SDL_RenderFillRectF(sdl_, &r);
      if (col.a == 255) SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
      return;
    }
    int flip = SDL_FLIP_NONE;
    if ((p1.x < p0.x) != (u1 < u0)) flip |= SDL_FLIP_HORIZONTAL;
    // With m.d < 0 (the usual y flip) the local top (p1) is on top already.
    if ((p1.y > p0.y) != (v1 < v0)) flip |= SDL_FLIP_VERTICAL;
    const SDL_Rect src = SourceRect(u0, v0, u1, v1, texW, texH);
    // Pixel-snap: a texture drawn at its own size stays sharp.
    SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    if (std::fabs(dst.w - src.w) < 1.0f && std::fabs(dst.h - src.h) < 1.0f) {
      dst = {std::round(x0), std::round(y0), float(src.w), float(src.h)};
    }
    const bool stretched = dst.w != float(src.w) || dst.h != float(src.h);
    // Whole pixels the way SDL's software renderer makes them of the rectangle.
    if (fastPaths_ && stretched && flip == SDL_FLIP_NONE &&
        StretchDirect(tex, src, {int(dst.x), int(dst.y), int(dst.w), int(dst.h)}, col, opaque))
      return;
    if (hasPartialClip_ && stretched &&
        (dst.x < partialClip_.xMin() || dst.y < partialClip_.yMin() || dst.x + dst.w > partialClip_.xMax() ||
         dst.y + dst.h > partialClip_.yMax())) {
      cutStretch_ = partialCutStretch_ ? Union(cutStretch_, {dst.x, dst.y, dst.w, dst.h})
                                       : Rect{dst.x, dst.y, dst.w, dst.h};
      partialCutStretch_ = true;
    }
    if (fastPaths_ && !stretched && dst.x == std::floor(dst.x) && dst.y == std::floor(dst.y) &&
        BlitDirect(tex, src, int(dst.x), int(dst.y), col, flip, opaque))
      return;
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    // An opaque picture at full white (a backdrop) is a plain copy: blending
    // it tests every pixel's alpha, about ten times the cost.
    const bool copy = fastPaths_ && opaque && col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255;
    if (copy) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    if (flip == SDL_FLIP_NONE)
      SDL_RenderCopyF(sdl_, tex, &src, &dst);
    else
      SDL_RenderCopyExF(sdl_, tex, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
    if (copy) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return;
  }
  // Turned: from a copy turned once per angle (a plain copy is many times
  // cheaper than SDL's software triangles, which cost as much as a screen of
  // plain copies for a handful of an idle robot's parts).
  if (tex) {
    if (const CachedSlice* t = TurnedTexture(tex, texW, texH, m, local, u0, v0, u1, v1)) {
      const Vec2 c = m.Apply({local.x + local.width / 2, local.y + local.height / 2});
      const SDL_FRect dst{std::round(c.x - t->width / 2.0f), std::round(c.y - t->height / 2.0f),
                          float(t->width), float(t->height)};
      ++stats_.turnedCopies;
      if (fastPaths_ &&
          BlitDirect(t->texture, {0, 0, t->width, t->height}, int(dst.x), int(dst.y), col, SDL_FLIP_NONE, false))
        return;
      SDL_SetTextureColorMod(t->texture, col.r, col.g, col.b);
      SDL_SetTextureAlphaMod(t->texture, col.a);
      SDL_RenderCopyF(sdl_, t->texture, nullptr, &dst);
      return;
    }
  }
  // Skewed: sampled straight into the frame where it can be.
  if (tex && AffineDirect(tex, m, local, u0, v0, u1, v1, col)) return;
  // Otherwise two triangles.
  ++stats_.geometryQuads;
  const Vec2 pts[4] = {m.Apply({local.xMin(), local.yMax()}), m.Apply(local.max()),
                       m.Apply({local.xMax(), local.yMin()}), m.Apply(local.min())};
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    v[i].position = {pts[i].x, pts[i].y};
    v[i].color = col;
    v[i].tex_coord = {us[i], vs[i]};
  }
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  if (tex) {
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  }
  SDL_RenderGeometry(sdl_, tex, v, 4, idx, 6);
}

bool Renderer::AffineDirect(SDL_Texture* tex, const Mat2D& m, Rect local, float u0, float v0, float u1, float v1,
                            SDL_Color tint) {
  SDL_Surface* target = DirectTarget();
  int tw = 0, th = 0;
  if (!target || !DirectReadable(tex, true, tw, th) || std::fabs(m.a * m.d - m.b * m.c) < kEps) return false;
  if (tint.a == 0) return true;
  const Rect box = BBox(m, local);
  SDL_Rect clip;
  SDL_RenderGetClipRect(sdl_, &clip);
  if (!SDL_RenderIsClipEnabled(sdl_)) clip = {0, 0, target->w, target->h};
  const SDL_Rect whole{0, 0, target->w, target->h};
  const SDL_Rect quad{int(std::floor(box.x)), int(std::floor(box.y)), int(std::ceil(box.xMax())) - int(std::floor(box.x)),
                      int(std::ceil(box.yMax())) - int(std::floor(box.y))};
  SDL_Rect c, to;
  if (!SDL_IntersectRect(&clip, &whole, &c) || !SDL_IntersectRect(&quad, &c, &to)) return true;
  SDL_RenderFlush(sdl_);  // what was queued before lands first
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return false;
  const SDL_Rect src = SourceRect(u0, v0, u1, v1, tw, th);
  const affine::Source from{static_cast<const uint32_t*>(pixels), pitch, src.x, src.y, src.x + src.w, src.y + src.h};
  const Mat2D toTexel = affine::ToTexel(m, local, u0, v0, u1, v1, tw, th);
  static thread_local std::vector<uint32_t> row;
  row.resize(size_t(to.w));
  for (int y = to.y; y < to.y + to.h; ++y) {
    if (!affine::SampleRow(row.data(), to.x, y, to.w, toTexel, from)) continue;
    const uint32_t* out = IsWhite(tint) ? row.data() : TintRow(row.data(), to.w, tint);
    BlendRow(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + size_t(y) * target->pitch) + to.x, out,
             to.w, tint.a);
  }
  SDL_UnlockTexture(tex);
  ++stats_.affineQuads;
  return true;
}

SDL_Texture* Renderer::SampledTurn(SDL_Texture* tex, const Mat2D& toCopy, Rect local, float u0, float v0, float u1,
                                   float v1, int w, int h) {
  int texW = 0, texH = 0;
  if (!fastPaths_ || !softwareTarget_ || !DirectReadable(tex, true, texW, texH)) return nullptr;
  SDL_Texture* made = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!made) return nullptr;
  void *from = nullptr, *to = nullptr;
  int fromPitch = 0, toPitch = 0;
  if (SDL_LockTexture(tex, nullptr, &from, &fromPitch) != 0) {
    SDL_DestroyTexture(made);
    return nullptr;
  }
  if (SDL_LockTexture(made, nullptr, &to, &toPitch) != 0) {
    SDL_UnlockTexture(tex);
    SDL_DestroyTexture(made);
    return nullptr;
  }
  const SDL_Rect src = SourceRect(u0, v0, u1, v1, texW, texH);
  const affine::Source texels{static_cast<const uint32_t*>(from), fromPitch, src.x, src.y, src.x + src.w,
                              src.y + src.h};
  const Mat2D toTexel = affine::ToTexel(toCopy, local, u0, v0, u1, v1, texW, texH);
  // The texels themselves, alpha included: copied, not blended.
  for (int y = 0; y < h; ++y)
    affine::SampleRow(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(to) + size_t(y) * toPitch), 0, y, w, toTexel,
                      texels);
  SDL_UnlockTexture(made);
  SDL_UnlockTexture(tex);
  SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
  return made;
}

Renderer::TurnStep Renderer::TurnStepOf(const Mat2D& m, Rect local) {
  const float lenX = std::hypot(m.a, m.b), lenY = std::hypot(m.c, m.d);
  if (lenX < kEps || lenY < kEps) return {};
  // Only turns (with scale and mirroring): a skew keeps the triangles.
  if (std::fabs(m.a * m.c + m.b * m.d) > 0.01f * lenX * lenY) return {};
  TurnStep t;
  t.w = int(std::lround(local.width * lenX)), t.h = int(std::lround(local.height * lenY));
  if (t.w < 1 || t.h < 1 || t.w > 2048 || t.h > 2048) return {};
  // Angle in steps of a degree: motion stays smooth, copies stay few.
  t.deg = int(std::lround(std::atan2(m.b, m.a) * 180.0f / 3.14159265f));
  t.mirrored = m.a * m.d - m.b * m.c > 0 ? 1 : 0;  // the window's y points down
  return t;
}

const Renderer::CachedSlice* Renderer::TurnedTexture(SDL_Texture* tex, int texW, int texH, const Mat2D& m,
                                                     Rect local, float u0, float v0, float u1, float v1) {
  const TurnStep step = TurnStepOf(m, local);
  if (step.w <= 0) return nullptr;
  const int w = step.w, h = step.h, deg = step.deg, mirrored = step.mirrored;
  const int dims[] = {0x7e57, texW, texH, w, h, deg, mirrored};
  const float uv[] = {u0, v0, u1, v1};
  uint64_t key = Fnv(&tex, sizeof tex);
  key = Fnv(dims, sizeof dims, key);
  key = Fnv(uv, sizeof uv, key);
  if (auto it = turned_.find(key); it != turned_.end()) {
    if (it->second.source == tex) {
      it->second.lastUsed = frame_;
      return &it->second;
    }
    DropTurned(it);
  }
  // The quad turned by the step angle, about its centre, at the key's pixel
  // size (so a copy depends on its key only, not on which request made it).
  const float lenX = w / local.width, lenY = h / local.height;
  const float r = float(deg) * 3.14159265f / 180.0f, cs = std::cos(r), sn = std::sin(r);
  const Vec2 ex{cs * lenX, sn * lenX};
  const Vec2 ey = mirrored ? Vec2{-sn * lenY, cs * lenY} : Vec2{sn * lenY, -cs * lenY};
  const float hw = local.width / 2, hh = local.height / 2;  // local units
  auto at = [&](float x, float y) { return Vec2{ex.x * x + ey.x * y, ex.y * x + ey.y * y}; };
  // Corners as DrawQuad orders them: top-left, top-right, bottom-right, bottom-left.
  const Vec2 corners[4] = {at(-hw, hh), at(hw, hh), at(hw, -hh), at(-hw, -hh)};
  float ext = 0, eyt = 0;
  for (const Vec2& p : corners) ext = std::max(ext, std::fabs(p.x)), eyt = std::max(eyt, std::fabs(p.y));
  const int tw = int(std::ceil(2 * ext)) + 2, th = int(std::ceil(2 * eyt)) + 2;
  const size_t bytes = size_t(tw) * th * 4;
  // Over the budget the copies used longest ago make room (never those of this
  // frame): a picture spinning all the way round then makes a copy a frame.
  while (turnedBytes_ + bytes > kTurnedBudget) {
    auto oldest = turned_.end();
    for (auto it = turned_.begin(); it != turned_.end(); ++it)
      if (it->second.lastUsed < frame_ &&
          (oldest == turned_.end() || it->second.lastUsed < oldest->second.lastUsed))
        oldest = it;
    if (oldest == turned_.end()) break;
    DropTurned(oldest);
  }
  // Sampled here where the picture can be read (software frames): SDL's
  // triangles and the read back cost many times more.
  const Mat2D toCopy{ex.x, ex.y, ey.x, ey.y, tw / 2.0f - ex.x * (local.x + hw) - ey.x * (local.y + hh),
                     th / 2.0f - ex.y * (local.x + hw) - ey.y * (local.y + hh)};
  if (SDL_Texture* sampled = SampledTurn(tex, toCopy, local, u0, v0, u1, v1, tw, th)) {
    CachedSlice& e = turned_[key];
    e = {sampled, tex, tw, th, frame_};
    turnedBytes_ += bytes;
    ++stats_.turnCompositions;
    return &e;
  }
  SDL_Texture* made = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
  SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
  if (!made || SDL_SetRenderTarget(sdl_, made) != 0) {
    if (made) SDL_DestroyTexture(made);
    return nullptr;
  }
  CachedSlice& e = turned_[key];
  e = {made, tex, tw, th, frame_};
  turnedBytes_ += bytes;
  SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
  SDL_RenderClear(sdl_);
  // The texels themselves, alpha included: copied, not blended.
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    v[i].position = {corners[i].x + tw / 2.0f, corners[i].y + th / 2.0f};
    v[i].color = {255, 255, 255, 255};
    v[i].tex_coord = {us[i], vs[i]};
  }
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(sdl_, tex, v, 4, idx, 6);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(sdl_, previous);
  SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  e.texture = Readable(e.texture, e.width, e.height);
  ApplyClip();
  ++stats_.turnCompositions;
  return &e;
}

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
  z.sliced = s.mode == SpriteDrawMode::Sliced &&
             (sp.border.x > 0 || sp.border.y > 0 || sp.border.z > 0 || sp.border.w > 0);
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
  Rect local = s.local;
  if (local.width <= 0 || local.height <= 0 || s.tint.a <= 0) return;
  if (!s.sprite) {
    ++stats_.rects;
    DrawQuad(nullptr, 0, 0, m, local, 0, 0, 1, 1, s.tint);
    if (s.material && s.material->shader == "UI/Shine") DrawShine(s, m, local, {0, 0, 1, 1}, nullptr);
    return;
  }
  ++stats_.sprites;
  const Sprite& sp = *s.sprite;
  const SpriteSize size = SizeOf(s, m);
  local = size.local;
  const Vec2 native = size.native;
  const Rect tr = sp.textureRect;
  const bool sliced = size.sliced;
  const Vec2 restPpu = size.restPpu;
  const int texW = size.texW, texH = size.texH;
  // Tinted while drawn (a GPU's colour, or our own blends into a software
  // frame): a copy rasterised in each colour would be made afresh on every
  // frame of a colour that moves, a pulsing frame. Sliced ones are composed
  // with the tint below.
  const SpriteTexture& tex = sprites_.Get(sp.path, texW, texH);
  // Texture fractions of the sprite's own rectangle (v from the top).
  const float su0 = tr.xMin(), su1 = tr.xMax();
  const float sv0 = 1 - tr.yMax(), sv1 = 1 - tr.yMin();
  auto U = [&](float f) { return su0 + (su1 - su0) * f; };
  auto V = [&](float f) { return sv1 - (sv1 - sv0) * f; };  // f from the bottom

  if (tex.placeholder) {
    DrawQuad(tex.texture, tex.width, tex.height, m, local, 0, 0, 1, 1, Color::White().WithAlpha(s.tint.a));
    return;
  }
  const Color tint = s.tint;
  if (sliced) {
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
    if (DirectSlices(tex, m, xs, ys, cells, tint)) {
      // Drawn straight into the frame, cell by cell.
    } else if (const CachedSlice* composed = ComposedSlice(tex, restPpu, local, cells, tint)) {
      // The tint's colour is in the composition; only its alpha is left.
      const Color alphaOnly = Color::White().WithAlpha(tint.a);
      DrawQuad(composed->texture, composed->width, composed->height, m, local, 0, 0, 1, 1, alphaOnly);
    } else {
      for (const SliceCell& c : cells)
        DrawQuad(tex.texture, tex.width, tex.height, m, c.local, c.u0, c.v0, c.u1, c.v1, tint);
    }
  } else {
    // Partial fill: the same fraction of the rect and of the picture.
    const Rect f = s.fill;
    const Rect part{local.x + local.width * f.x, local.y + local.height * f.y, local.width * f.width,
                    local.height * f.height};
    float a0 = U(f.xMin()), a1 = U(f.xMax());
    if (s.flipX) a0 = U(1 - f.xMin()), a1 = U(1 - f.xMax());
    float top = V(f.yMax()), bottom = V(f.yMin());
    if (s.flipY) top = V(1 - f.yMax()), bottom = V(1 - f.yMin());
    DrawQuad(tex.texture, tex.width, tex.height, m, part, a0, top, a1, bottom, tint, tex.opaque);
  }
  if (s.material && s.material->shader == "UI/Shine") {
    const SpriteTexture& sil = sprites_.GetSilhouette(sp.path, tex.width, tex.height);
    DrawShine(s, m, local, {su0, sv0, su1 - su0, sv1 - sv0}, sil.placeholder ? nullptr : &sil);
  }
}

// A big panel in a software frame, at rest or popping, is drawn cell by
// cell straight into it (our stretch repeats a flat middle's row rather than
// making it again), not composed: its composition would hold megabytes (the
// experience screen's panel, 6.7 MB) for what costs about the same to draw.
// Cell edges are rounded once in window pixels, so neighbours meet exactly.
bool Renderer::DirectSlices(const SpriteTexture& tex, const Mat2D& m, const float (&xs)[4], const float (&ys)[4],
                            const SliceCell (&cells)[9], Color tint) {
  if (!tex.texture || !DirectTarget() || std::fabs(m.b) >= kEps || std::fabs(m.c) >= kEps || m.a <= 0 || m.d >= 0)
    return false;
  const float w = (xs[3] - xs[0]) * m.a, h = (ys[3] - ys[0]) * -m.d;
  if (w * h * 4 < float(kDirectSliceBytes)) return false;
  int tw = 0, th = 0;
  if (!DirectReadable(tex.texture, true, tw, th)) return false;
  for (const SliceCell& c : cells)
    if (c.u1 < c.u0 || c.v1 < c.v0) return false;  // mirrored: composed
  int wx[4], wy[4];
  for (int i = 0; i < 4; ++i) {
    wx[i] = int(std::lround(m.Apply({xs[i], 0}).x));
    wy[i] = int(std::lround(m.Apply({0, ys[i]}).y));  // window y grows down: ys[3] is the top
  }
  const SDL_Color col = ToSdl(tint);
  for (int iy = 0; iy < 3; ++iy)
    for (int ix = 0; ix < 3; ++ix) {
      const SliceCell& c = cells[iy * 3 + ix];
      const SDL_Rect dst{wx[ix], wy[iy + 1], wx[ix + 1] - wx[ix], wy[iy] - wy[iy + 1]};
      if (dst.w <= 0 || dst.h <= 0) continue;
      const SDL_Rect src = SourceRect(c.u0, c.v0, c.u1, c.v1, tw, th);
      if (src.w == dst.w && src.h == dst.h)
        BlitDirect(tex.texture, src, dst.x, dst.y, col, SDL_FLIP_NONE, false);
      else
        StretchDirect(tex.texture, src, dst, col, false);
    }
  return true;
}

// A nine-sliced picture stretched on every frame is the software renderer's
// slowest path (scaled, tinted and blended at once). Axis-aligned slices are
// composed once per drawn pixel size into a texture that is then copied 1:1
// with the tint's alpha; the cache drops compositions not drawn for a while.
const Renderer::CachedSlice* Renderer::ComposedSlice(const SpriteTexture& tex, Vec2 ppu, Rect local,
                                                     const SliceCell (&cells)[9], Color tint) {
  if (!tex.texture) return nullptr;
  // Composed at the drawn pixel size (at rest); turned or mirrored, it is
  // then drawn as one quad, so the pieces can never show seams between them.
  const int w = int(std::lround(local.width * ppu.x)), h = int(std::lround(local.height * ppu.y));
  if (w < 1 || h < 1 || w > 4096 || h > 4096) return nullptr;
  uint64_t key = Fnv(&tex.texture, sizeof tex.texture);
  // The tint's colour is baked in: a tinted copy is the slow path too.
  const SDL_Color tc = ToSdl(tint);
  const int dims[] = {w, h, tc.r, tc.g, tc.b};
  key = Fnv(dims, sizeof dims, key);
  for (const SliceCell& c : cells) {
    const float f[] = {
        c.local.x - local.x, c.local.y - local.y, c.local.width, c.local.height, c.u0, c.v0, c.u1, c.v1};
    key = Fnv(f, sizeof f, key);
  }
  CachedSlice& e = slices_[key];
  e.lastUsed = frame_;
  e.leftBehind = false;
  e.command = drawingCommand_;
  if (e.texture && e.source == tex.texture) return &e;
  // startup: a panel growing in is composed afresh at every size; the sizes
  // it leaves behind go at the next whole frame unless drawn in it.
  for (auto& [k, other] : slices_)
    if (other.source == tex.texture && other.lastUsed < frame_) other.leftBehind = true;
  if (e.texture) SDL_DestroyTexture(e.texture);
  e = {};
  e.lastUsed = frame_;
  e.command = drawingCommand_;
  e.source = tex.texture;
  e.texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!e.texture) {
    slices_.erase(key);
    return nullptr;
  }
  e.width = w;
  e.height = h;
  SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
  if (SDL_SetRenderTarget(sdl_, e.texture) != 0) {
    SDL_DestroyTexture(e.texture);
    slices_.erase(key);
    return nullptr;
  }
  SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
  SDL_RenderClear(sdl_);
  // Cells do not overlap: copy them (alpha included) rather than blend.
  SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(tex.texture, tc.r, tc.g, tc.b);
  SDL_SetTextureAlphaMod(tex.texture, 255);
  const float sx = w / local.width, sy = h / local.height;
  for (const SliceCell& c : cells) {
    if (c.local.width <= 0 || c.local.height <= 0) continue;
    // Rounded edges shared by neighbouring cells: no seams.
    const int x0 = int(std::lround((c.local.xMin() - local.xMin()) * sx));
    const int x1 = int(std::lround((c.local.xMax() - local.xMin()) * sx));
    const int y0 = int(std::lround((local.yMax() - c.local.yMax()) * sy));
    const int y1 = int(std::lround((local.yMax() - c.local.yMin()) * sy));
    if (x1 <= x0 || y1 <= y0) continue;
    const SDL_Rect src = SourceRect(c.u0, c.v0, c.u1, c.v1, tex.width, tex.height);
    const SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
    int flip = SDL_FLIP_NONE;
    if (c.u1 < c.u0) flip |= SDL_FLIP_HORIZONTAL;
    if (c.v1 < c.v0) flip |= SDL_FLIP_VERTICAL;
    if (flip == SDL_FLIP_NONE)
      SDL_RenderCopy(sdl_, tex.texture, &src, &dst);
    else
      SDL_RenderCopyEx(sdl_, tex.texture, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
  }
  SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(sdl_, previous);
  SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  e.texture = Readable(e.texture, e.width, e.height);
  ApplyClip();
  ++stats_.sliceCompositions;
  return &e;
}

// ---------------------------------------------------------------- shine band

// The band is a strip across the picture in the space of "_Rect" (the
// picture's rectangle inside its texture, as fractions: left, bottom, right,
// top), as a shader working on texture coordinates would see it: a texture
// point maps to b = (t - rect.min) / rect.size, the band's centre line is
// b.u = percentage + slope * (b.v - 0.5) and it is `width` wide along b.u,
// brightest on the centre line and fading linearly to its edges. An empty
// "_Rect" (not set up yet) counts as the picture's own rectangle. It is drawn
// additively with the picture's silhouette, so it lights only the picture's
// opaque pixels. The sweep runs from -0.5 to 1.5, outside on both ends.
void Renderer::DrawShine(const SpriteDraw& s, const Mat2D& m, Rect local, Rect uv, const SpriteTexture* sil) {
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
  struct P {
    float u, v, k;
  };  // k: signed distance from the centre line along u
  auto dist = [&](float u, float v) {
    const Vec2 b = band(u, v);
    return b.x - p - slope * (b.y - 0.5f);
  };
  {
    // dist is affine in (u, v): on a software target the band is added here.
    const float d0 = dist(0, 0), du = dist(1, 0) - d0, dv = dist(0, 1) - d0;
    if (ShineDirect(m, local, uv, sil, s.flipX, s.flipY, d0, du, dv, peak, width / 2)) return;
  }
  // Clip the unit square to a <= dist <= b (Sutherland-Hodgman, two planes).
  auto strip = [&](float a, float b, std::vector<P>& out) {
    std::vector<P> poly{{0, 0, dist(0, 0)}, {1, 0, dist(1, 0)}, {1, 1, dist(1, 1)}, {0, 1, dist(0, 1)}};
    auto clip = [&](auto inside, float edge) {
      std::vector<P> res;
      for (size_t i = 0; i < poly.size(); ++i) {
        const P& c = poly[i];
        const P& n = poly[(i + 1) % poly.size()];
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
    out = poly;
  };
  std::vector<P> poly;
  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
  const float half = width / 2;
  for (int side = 0; side < 2; ++side) {
    strip(side == 0 ? -half : 0, side == 0 ? 0 : half, poly);
    if (poly.size() < 3) continue;
    const int base = int(verts.size());
    for (const P& q : poly) {
      const Vec2 w = m.Apply({local.x + q.u * local.width, local.y + q.v * local.height});
      const float a = peak * (1 - std::fabs(q.k) / half);
      SDL_Vertex v;
      v.position = {w.x, w.y};
      v.color = {255, 255, 255, Uint8(std::lround(Clamp01(a) * 255))};
      // The silhouette's texture space (v downwards), flips included.
      const float fu = s.flipX ? 1 - q.u : q.u, fv = s.flipY ? 1 - q.v : q.v;
      v.tex_coord = {uv.x + fu * uv.width, uv.y + (1 - fv) * uv.height};
      verts.push_back(v);
    }
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
      idx.push_back(base);
      idx.push_back(base + int(i));
      idx.push_back(base + int(i) + 1);
    }
  }
  if (verts.empty()) return;
  if (sil) {
    SDL_SetTextureColorMod(sil->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(sil->texture, 255);
    SDL_RenderGeometry(sdl_, sil->texture, verts.data(), int(verts.size()), idx.data(), int(idx.size()));
  } else {
    // A solid rect (or a missing picture): an additive band of its own.
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_ADD);
    SDL_RenderGeometry(sdl_, nullptr, verts.data(), int(verts.size()), idx.data(), int(idx.size()));
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  }
}

// The band over an axis-aligned picture, straight into the target: each
// pixel whose centre lies on the picture and within the band gets white
// added, as much as the band's strength there times the silhouette's alpha
// (SDL's additive blend of white). SDL's software triangles cost more than
// the rest of a menu frame.
bool Renderer::ShineDirect(const Mat2D& m, Rect local, Rect uv, const SpriteTexture* sil, bool flipX, bool flipY,
                           float d0, float du, float dv, float peak, float half) {
  SDL_Surface* target = DirectTarget();
  if (!target || std::fabs(m.b) >= kEps || std::fabs(m.c) >= kEps) return false;
  void* texels = nullptr;
  int pitch = 0, sw = 0, sh = 0, access = 0;
  Uint32 format = 0;
  if (sil && (SDL_QueryTexture(sil->texture, &format, &access, &sw, &sh) != 0 ||
              access != SDL_TEXTUREACCESS_STREAMING || format != SDL_PIXELFORMAT_ARGB8888))
    return false;
  const Vec2 p0 = m.Apply(local.min()), p1 = m.Apply(local.max());
  const float spanX = p1.x - p0.x, spanY = p1.y - p0.y;
  if (std::fabs(spanX) < 1e-3f || std::fabs(spanY) < 1e-3f) return true;
  SDL_Rect clip;
  SDL_RenderGetClipRect(sdl_, &clip);
  if (!SDL_RenderIsClipEnabled(sdl_)) clip = {0, 0, target->w, target->h};
  const int x0 = std::max({clip.x, 0, int(std::ceil(std::min(p0.x, p1.x) - 0.5f))});
  const int x1 = std::min({clip.x + clip.w, target->w, int(std::ceil(std::max(p0.x, p1.x) - 0.5f))});
  const int y0 = std::max({clip.y, 0, int(std::ceil(std::min(p0.y, p1.y) - 0.5f))});
  const int y1 = std::min({clip.y + clip.h, target->h, int(std::ceil(std::max(p0.y, p1.y) - 0.5f))});
  if (x0 >= x1 || y0 >= y1) return true;
  SDL_RenderFlush(sdl_);
  if (sil && SDL_LockTexture(sil->texture, nullptr, &texels, &pitch) != 0) return false;
  const float inv = 1 / half;
  for (int y = y0; y < y1; ++y) {
    const float v = (y + 0.5f - p0.y) / spanY;
    const float fv = flipY ? 1 - v : v;
    const int ty = std::clamp(int((uv.y + (1 - fv) * uv.height) * sh), 0, std::max(0, sh - 1));
    const auto* srow = sil ? reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(texels) + size_t(ty) * pitch)
                           : nullptr;
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + size_t(y) * target->pitch);
    const float kRow = d0 + dv * v;
    // k is affine along the row: only the stretch where |k| < half is visited.
    int xa = x0, xb = x1;
    const float slopeX = du / spanX, atX0 = kRow + du * (x0 + 0.5f - p0.x) / spanX;  // k = atX0 + slopeX (x - x0)
    if (std::fabs(slopeX) > 1e-9f) {
      float e0 = (-half - atX0) / slopeX, e1 = (half - atX0) / slopeX;
      if (e0 > e1) std::swap(e0, e1);
      xa = std::max(x0, x0 + int(std::floor(e0)));
      xb = std::min(x1, x0 + int(std::ceil(e1)) + 1);
    } else if (std::fabs(atX0) >= half) {
      continue;
    }
    for (int x = xa; x < xb; ++x) {
      const float u = (x + 0.5f - p0.x) / spanX;
      const float k = std::fabs(kRow + du * u);
      if (k >= half) continue;
      float a = peak * (1 - k * inv) * 255;
      if (srow) {
        const float fu = flipX ? 1 - u : u;
        const int tx = std::clamp(int((uv.x + fu * uv.width) * sw), 0, sw - 1);
        a = a * float(srow[tx] >> 24) / 255;
      }
      const uint32_t add = uint32_t(a);
      if (!add) continue;
      const uint32_t q = row[x];
      auto ch = [&](int shift) { return std::min(255u, ((q >> shift) & 0xFF) + add) << shift; };
      row[x] = (q & 0xFF000000u) | ch(16) | ch(8) | ch(0);
    }
  }
  if (sil) SDL_UnlockTexture(sil->texture);
  return true;
}

// ---------------------------------------------------------------- text

const TextLayoutResult& Renderer::Layout(const TextDraw& t, const std::string& family, float ppu) {
  uint64_t h = Fnv(t.text.data(), t.text.size());
  h = Fnv(family.data(), family.size(), h);
  const float nums[] = {t.size,         ppu,         t.local.width,         t.local.height,
                        t.minSize,      t.lineSpacing, t.authoredSize,      t.authoredMinSize,
                        t.authoredLocal.width, t.authoredLocal.height};
  h = Fnv(nums, sizeof nums, h);
  const uint8_t flags[] = {uint8_t(t.align), t.wrap, t.rich, t.bold, t.autoSize, t.authoredAutoSize};
  h = Fnv(flags, sizeof flags, h);
  auto it = layouts_.find(h);
  if (it == layouts_.end() || it->second.text != t.text) {
    CachedLayout& c = layouts_[h];
    c.text.assign(t.text);
    c.layout = LayoutTextDraw(t, ppu);
    ++stats_.layouts;
    it = layouts_.find(h);
  }
  it->second.lastUsed = frame_;
  return it->second.layout;
}

const Renderer::CachedRun& Renderer::RunTexture(const TextRun& run, const std::string& family, int outline,
                                                Color color) {
  const SDL_Color col = ToSdl(color);
  uint64_t h = Fnv(run.text.data(), run.text.size());
  h = Fnv(family.data(), family.size(), h);
  const int nums[] = {run.pixelSize, run.bold, run.fallback, outline, col.r, col.g, col.b};
  h = Fnv(nums, sizeof nums, h);
  CachedRun& c = runs_[h];
  if (!c.texture || c.text != run.text) {
    if (c.texture) SDL_DestroyTexture(c.texture);
    c = {};
    c.text = run.text;
    auto& lib = FontLibrary::Get();
    TTF_Font* f = run.fallback ? lib.Fallback(run.pixelSize, run.bold, outline)
                               : lib.Open(family, run.bold, run.pixelSize, outline);
    if (f) {
      if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, run.text.c_str(), SDL_Color{col.r, col.g, col.b, 255})) {
        c.texture = MakeReadableTexture(sdl_, s);
        c.width = s->w;
        c.height = s->h;
        SDL_FreeSurface(s);
        if (c.texture) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        ++stats_.textRasterisations;
      }
    }
  }
  c.lastUsed = frame_;
  return c;
}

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
  const TextLayoutResult& lay = Layout(t, family, ppu);

  const Material* mat = t.material;
  const bool outline = mat && mat->shader == "Text/Outline";
  const bool shadow = mat && mat->shader == "Text/Shadow";
  const Rect& L = t.local;
  // A run's texture placed at pixel offset (dx, dy) from the run's layout spot.
  // Glyphs are rendered in their colour (tinting while drawing is the slow
  // path in software); only the alpha is applied per draw.
  auto place = [&](const TextRun& run, int outlinePx, float dx, float dy, Color c) {
    if (c.a <= 0) return;
    const CachedRun& tex = RunTexture(run, family, outlinePx, c);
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
      const int o =
          std::max(1, int(std::lround(mat->GetFloat("_OutlineWidth", 0.2f) * run.pixelSize * 0.25f)));
      Color oc = mat->GetColor("_OutlineColor", Color::Black());
      oc.a *= base.a;
      place(run, o, float(-o), float(-o), oc);
    }
    place(run, 0, 0, 0, base);
  }
}

std::unordered_map<uint64_t, Renderer::CachedSlice>::iterator Renderer::DropTurned(
    std::unordered_map<uint64_t, CachedSlice>::iterator it) {
  if (it->second.texture) SDL_DestroyTexture(it->second.texture);
  turnedBytes_ -= size_t(it->second.width) * it->second.height * 4;
  return turned_.erase(it);
}

void Renderer::DropClosedSlices() {
  constexpr size_t kBig = 1u << 20;
  constexpr int64_t kGrace = 30;  // frames: a panel closing and opening again keeps it
  bool any = false;
  for (const auto& [k, e] : slices_) any |= size_t(e.width) * e.height * 4 >= kBig && frame_ - e.lastUsed > kGrace;
  if (!any) return;
  std::unordered_set<uint64_t> live;
  for (size_t i = 0; i < commandCount_; ++i)
    if (commands_[i].kind == Kind::Sprite && commands_[i].sprite.mode == SpriteDrawMode::Sliced)
      live.insert(commands_[i].hash);
  for (auto it = slices_.begin(); it != slices_.end();) {
    const CachedSlice& e = it->second;
    if (size_t(e.width) * e.height * 4 >= kBig && frame_ - e.lastUsed > kGrace && !live.count(e.command)) {
      if (e.texture) SDL_DestroyTexture(e.texture);
      it = slices_.erase(it);
    } else {
      ++it;
    }
  }
}

void Renderer::EvictText(int64_t keep) {
  for (auto it = turned_.begin(); it != turned_.end();)
    it = frame_ - it->second.lastUsed > keep ? DropTurned(it) : std::next(it);
  std::erase_if(layouts_, [&](auto& kv) { return frame_ - kv.second.lastUsed > keep; });
  for (auto it = slices_.begin(); it != slices_.end();) {
    if (frame_ - it->second.lastUsed > keep || (it->second.leftBehind && it->second.lastUsed < frame_)) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = slices_.erase(it);
    } else {
      ++it;
    }
  }
  KeepWithin(slices_, kSliceBudget, frame_);
  for (auto it = runs_.begin(); it != runs_.end();) {
    if (frame_ - it->second.lastUsed > keep) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = runs_.erase(it);
    } else {
      ++it;
    }
  }
  KeepWithin(runs_, kRunBudget, frame_);
}
