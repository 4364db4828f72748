#include "platform/media/PictureCaches.h"

#include <algorithm>
#include <cmath>

#include "platform/media/Fnv.h"
#include "platform/media/FontLibrary.h"

using namespace render;

namespace {

constexpr float kEps = 1e-4f;
constexpr float kPi = 3.14159265f;

size_t BytesOf(int w, int h) { return size_t(w) * h * 4; }

// startup: drops the least recently drawn entries of a cache of textures
// (width, height, lastUsed, texture) until its pixels fit `budget`; never
// what this frame drew.
template <class Cache>
void KeepWithin(RenderBackend& backend, Cache& cache, size_t budget, int64_t frame) {
  size_t bytes = 0;
  for (const auto& [k, c] : cache) bytes += BytesOf(c.width, c.height);
  while (bytes > budget) {
    auto oldest = cache.end();
    for (auto it = cache.begin(); it != cache.end(); ++it)
      if (it->second.lastUsed < frame && (oldest == cache.end() || it->second.lastUsed < oldest->second.lastUsed))
        oldest = it;
    if (oldest == cache.end()) return;  // all drawn in this frame
    bytes -= BytesOf(oldest->second.width, oldest->second.height);
    if (oldest->second.texture) backend.DestroyTexture(oldest->second.texture);
    cache.erase(oldest);
  }
}

// Erases the entries `drop` names, destroying their textures.
template <class Cache, class Drop>
void DropIf(RenderBackend& backend, Cache& cache, Drop drop) {
  for (auto it = cache.begin(); it != cache.end();) {
    if (!drop(it->second)) {
      ++it;
      continue;
    }
    if (it->second.texture) backend.DestroyTexture(it->second.texture);
    it = cache.erase(it);
  }
}

// The quad turned by the step angle, about its centre, at the turn's pixel
// size (so a copy depends on its key only, not on which request made it):
// its corners as DrawQuad orders them (top-left, top-right, bottom-right,
// bottom-left) about the copy's centre, and the copy's size.
// `toCopy`: local to the copy's pixels.
void TurnedCorners(Rect local, const TurnStep& t, Vec2 (&corners)[4], int& tw, int& th, Mat2D& toCopy) {
  const float lenX = t.w / local.width, lenY = t.h / local.height;
  const float r = float(t.deg) * kPi / 180.0f, cs = std::cos(r), sn = std::sin(r);
  const Vec2 ex{cs * lenX, sn * lenX};
  const Vec2 ey = t.mirrored ? Vec2{-sn * lenY, cs * lenY} : Vec2{sn * lenY, -cs * lenY};
  const float hw = local.width / 2, hh = local.height / 2;  // local units
  auto at = [&](float x, float y) { return Vec2{ex.x * x + ey.x * y, ex.y * x + ey.y * y}; };
  corners[0] = at(-hw, hh), corners[1] = at(hw, hh), corners[2] = at(hw, -hh), corners[3] = at(-hw, -hh);
  float ext = 0, eyt = 0;
  for (const Vec2& p : corners) ext = std::max(ext, std::fabs(p.x)), eyt = std::max(eyt, std::fabs(p.y));
  tw = int(std::ceil(2 * ext)) + 2, th = int(std::ceil(2 * eyt)) + 2;
  toCopy = {ex.x,
            ex.y,
            ey.x,
            ey.y,
            tw / 2.0f - ex.x * (local.x + hw) - ey.x * (local.y + hh),
            th / 2.0f - ex.y * (local.x + hw) - ey.y * (local.y + hh)};
}

}  // namespace

TurnStep TurnStepOf(const Mat2D& m, Rect local) {
  const float lenX = std::hypot(m.a, m.b), lenY = std::hypot(m.c, m.d);
  if (lenX < kEps || lenY < kEps) return {};
  // Only turns (with scale and mirroring): a skew keeps the triangles.
  if (std::fabs(m.a * m.c + m.b * m.d) > 0.01f * lenX * lenY) return {};
  TurnStep t;
  t.w = int(std::lround(local.width * lenX)), t.h = int(std::lround(local.height * lenY));
  if (t.w < 1 || t.h < 1 || t.w > 2048 || t.h > 2048) return {};
  // Angle in steps of a degree: motion stays smooth, copies stay few.
  t.deg = int(std::lround(std::atan2(m.b, m.a) * 180.0f / kPi));
  t.mirrored = m.a * m.d - m.b * m.c > 0 ? 1 : 0;  // the window's y points down
  return t;
}

PictureCaches::~PictureCaches() {
  for (auto& [k, r] : runs_)
    if (r.texture) backend_.DestroyTexture(r.texture);
  for (auto& [k, c] : slices_)
    if (c.texture) backend_.DestroyTexture(c.texture);
  for (auto& [k, c] : turned_)
    if (c.texture) backend_.DestroyTexture(c.texture);
}

size_t PictureCaches::Bytes() const {
  size_t n = 0;
  for (const auto& [k, c] : slices_) n += BytesOf(c.width, c.height);
  n += turnedBytes_;
  for (const auto& [k, r] : runs_) n += BytesOf(r.width, r.height);
  return n;
}

// ---------------------------------------------------------------- turned copies

const CachedPicture* PictureCaches::Turned(TextureHandle tex, int texW, int texH, const Mat2D& m, Rect local, float u0,
                                           float v0, float u1, float v1, bool& made, bool& clipReset) {
  made = clipReset = false;
  const TurnStep t = TurnStepOf(m, local);
  if (t.w <= 0) return nullptr;
  const int dims[] = {0x7e57, texW, texH, t.w, t.h, t.deg, t.mirrored};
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
  Vec2 corners[4];
  int tw = 0, th = 0;
  Mat2D toCopy;
  TurnedCorners(local, t, corners, tw, th, toCopy);
  MakeRoomForTurned(BytesOf(tw, th));
  // Sampled here where the picture can be read (software frames): SDL's
  // triangles and the read back cost many times more.
  if (TextureHandle sampled = direct_.SampledTurn(tex, toCopy, local, u0, v0, u1, v1, tw, th)) {
    CachedPicture& e = turned_[key];
    e = {sampled, tex, tw, th, frame_};
    turnedBytes_ += BytesOf(tw, th);
    made = true;
    return &e;
  }
  CachedPicture* e = ComposeTurned(key, tex, corners, tw, th, u0, v0, u1, v1);
  made = clipReset = e != nullptr;
  return e;
}

// Over the budget the copies used longest ago make room (never those of this
// frame): a picture spinning all the way round then makes a copy a frame.
void PictureCaches::MakeRoomForTurned(size_t bytes) {
  while (turnedBytes_ + bytes > kTurnedBudget) {
    auto oldest = turned_.end();
    for (auto it = turned_.begin(); it != turned_.end(); ++it)
      if (it->second.lastUsed < frame_ && (oldest == turned_.end() || it->second.lastUsed < oldest->second.lastUsed))
        oldest = it;
    if (oldest == turned_.end()) break;
    DropTurned(oldest);
  }
}

CachedPicture* PictureCaches::ComposeTurned(uint64_t key, TextureHandle tex, const Vec2 (&corners)[4], int tw, int th,
                                            float u0, float v0, float u1, float v1) {
  TextureHandle made = backend_.CreateTexture(Access::Target, tw, th);
  TextureHandle previous = backend_.Target();
  if (!made || !backend_.SetTarget(made)) {
    if (made) backend_.DestroyTexture(made);
    return nullptr;
  }
  CachedPicture& e = turned_[key];
  e = {made, tex, tw, th, frame_};
  turnedBytes_ += BytesOf(tw, th);
  backend_.SetClip(nullptr);
  backend_.SetDrawBlend(Blend::Copy);
  backend_.SetDrawColor({0, 0, 0, 0});
  backend_.Clear();
  // The texels themselves, alpha included: copied, not blended.
  backend_.SetBlend(tex, Blend::Copy);
  backend_.SetModulation(tex, {255, 255, 255, 255});
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  Vertex v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = {corners[i].x + tw / 2.0f, corners[i].y + th / 2.0f, {255, 255, 255, 255}, us[i], vs[i]};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  backend_.Geometry(tex, v, 4, idx, 6);
  backend_.SetBlend(tex, Blend::Over);
  backend_.SetDrawBlend(Blend::Over);
  backend_.SetTarget(previous);
  backend_.SetBlend(e.texture, Blend::Over);
  e.texture = direct_.ReadBack(e.texture, e.width, e.height);
  return &e;
}

PictureCaches::Pictures::iterator PictureCaches::DropTurned(Pictures::iterator it) {
  if (it->second.texture) backend_.DestroyTexture(it->second.texture);
  turnedBytes_ -= BytesOf(it->second.width, it->second.height);
  return turned_.erase(it);
}

// ---------------------------------------------------------------- composed slices

// A nine-sliced picture stretched on every frame is the software renderer's
// slowest path (scaled, tinted and blended at once). Axis-aligned slices are
// composed once per drawn pixel size into a texture that is then copied 1:1
// with the tint's alpha; the cache drops compositions not drawn for a while.
const CachedPicture* PictureCaches::Composed(TextureHandle tex, int texW, int texH, Vec2 ppu, Rect local,
                                             const SliceCell (&cells)[9], Color tint, uint64_t command, bool& made) {
  made = false;
  if (!tex) return nullptr;
  // Composed at the drawn pixel size (at rest); turned or mirrored, it is
  // then drawn as one quad, so the pieces can never show seams between them.
  const int w = int(std::lround(local.width * ppu.x)), h = int(std::lround(local.height * ppu.y));
  if (w < 1 || h < 1 || w > 4096 || h > 4096) return nullptr;
  uint64_t key = Fnv(&tex, sizeof tex);
  // The tint's colour is baked in: a tinted copy is the slow path too.
  const Rgba8 tc = ToRgba8(tint);
  const int dims[] = {w, h, tc.r, tc.g, tc.b};
  key = Fnv(dims, sizeof dims, key);
  for (const SliceCell& c : cells) {
    const float f[] = {c.local.x - local.x, c.local.y - local.y, c.local.width, c.local.height, c.u0, c.v0, c.u1, c.v1};
    key = Fnv(f, sizeof f, key);
  }
  CachedPicture& e = slices_[key];
  e.lastUsed = frame_;
  e.leftBehind = false;
  e.command = command;
  if (e.texture && e.source == tex) return &e;
  // startup: a panel growing in is composed afresh at every size; the sizes
  // it leaves behind go at the next whole frame unless drawn in it.
  for (auto& [k, other] : slices_)
    if (other.source == tex && other.lastUsed < frame_) other.leftBehind = true;
  if (e.texture) backend_.DestroyTexture(e.texture);
  e = {};
  e.lastUsed = frame_;
  e.command = command;
  e.source = tex;
  e.texture = backend_.CreateTexture(Access::Target, w, h);
  if (!e.texture) {
    slices_.erase(key);
    return nullptr;
  }
  e.width = w;
  e.height = h;
  if (!ComposeCells(e, tex, texW, texH, local, cells, tc)) {
    backend_.DestroyTexture(e.texture);
    slices_.erase(key);
    return nullptr;
  }
  made = true;
  return &e;
}

bool PictureCaches::ComposeCells(CachedPicture& e, TextureHandle tex, int texW, int texH, Rect local,
                                 const SliceCell (&cells)[9], Rgba8 tint) {
  TextureHandle previous = backend_.Target();
  if (!backend_.SetTarget(e.texture)) return false;
  backend_.SetClip(nullptr);
  backend_.SetDrawBlend(Blend::Copy);
  backend_.SetDrawColor({0, 0, 0, 0});
  backend_.Clear();
  // Cells do not overlap: copy them (alpha included) rather than blend.
  backend_.SetBlend(tex, Blend::Copy);
  backend_.SetModulation(tex, {tint.r, tint.g, tint.b, 255});
  const float sx = e.width / local.width, sy = e.height / local.height;
  for (const SliceCell& c : cells) {
    if (c.local.width <= 0 || c.local.height <= 0) continue;
    // Rounded edges shared by neighbouring cells: no seams.
    const int x0 = int(std::lround((c.local.xMin() - local.xMin()) * sx));
    const int x1 = int(std::lround((c.local.xMax() - local.xMin()) * sx));
    const int y0 = int(std::lround((local.yMax() - c.local.yMax()) * sy));
    const int y1 = int(std::lround((local.yMax() - c.local.yMin()) * sy));
    if (x1 <= x0 || y1 <= y0) continue;
    const IRect src = SourceRect(c.u0, c.v0, c.u1, c.v1, texW, texH);
    const FRect dst{float(x0), float(y0), float(x1 - x0), float(y1 - y0)};
    int flip = kFlipNone;
    if (c.u1 < c.u0) flip |= kFlipX;
    if (c.v1 < c.v0) flip |= kFlipY;
    backend_.Copy(tex, &src, dst, flip);
  }
  backend_.SetBlend(tex, Blend::Over);
  backend_.SetDrawBlend(Blend::Over);
  backend_.SetTarget(previous);
  backend_.SetBlend(e.texture, Blend::Over);
  e.texture = direct_.ReadBack(e.texture, e.width, e.height);
  return true;
}

// ---------------------------------------------------------------- text

const TextLayoutResult& PictureCaches::Layout(const TextDraw& t, const std::string& family, float ppu, bool& laidOut) {
  uint64_t h = Fnv(t.text.data(), t.text.size());
  h = Fnv(family.data(), family.size(), h);
  const float nums[] = {t.size,
                        ppu,
                        t.local.width,
                        t.local.height,
                        t.minSize,
                        t.lineSpacing,
                        t.authoredSize,
                        t.authoredMinSize,
                        t.authoredLocal.width,
                        t.authoredLocal.height};
  h = Fnv(nums, sizeof nums, h);
  const uint8_t flags[] = {uint8_t(t.align), t.wrap, t.rich, t.bold, t.autoSize, t.authoredAutoSize};
  h = Fnv(flags, sizeof flags, h);
  auto it = layouts_.find(h);
  laidOut = it == layouts_.end() || it->second.text != t.text;
  if (laidOut) {
    CachedLayout& c = layouts_[h];
    c.text.assign(t.text);
    c.layout = LayoutTextDraw(t, ppu);
    it = layouts_.find(h);
  }
  it->second.lastUsed = frame_;
  return it->second.layout;
}

const CachedRun& PictureCaches::Run(const TextRun& run, const std::string& family, int outline, Color color,
                                    bool& rasterised) {
  rasterised = false;
  const Rgba8 col = ToRgba8(color);
  uint64_t h = Fnv(run.text.data(), run.text.size());
  h = Fnv(family.data(), family.size(), h);
  const int nums[] = {run.pixelSize, run.bold, run.fallback, outline, col.r, col.g, col.b};
  h = Fnv(nums, sizeof nums, h);
  CachedRun& c = runs_[h];
  if (!c.texture || c.text != run.text) {
    if (c.texture) backend_.DestroyTexture(c.texture);
    c = {};
    c.text = run.text;
    auto& lib = FontLibrary::Get();
    TTF_Font* f = run.fallback ? lib.Fallback(run.pixelSize, run.bold, outline)
                               : lib.Open(family, run.bold, run.pixelSize, outline);
    if (f) rasterised = backend_.RasteriseText(f, run.text, {col.r, col.g, col.b, 255}, c.texture, c.width, c.height);
  }
  c.lastUsed = frame_;
  return c;
}

// ---------------------------------------------------------------- dropping

void PictureCaches::DropForSceneChange() {
  for (auto it = turned_.begin(); it != turned_.end();) it = DropTurned(it);
  DropIf(backend_, slices_, [](const CachedPicture& e) { return BytesOf(e.width, e.height) >= kBigPicture; });
}

void PictureCaches::DropUnnamed(const std::unordered_set<std::string>& texts) {
  DropIf(backend_, slices_, [&](const CachedPicture& e) { return !backend_.SpritesHold(e.source); });
  // A run is a line (or a piece of one) of a label's text.
  auto named = [&](const std::string& run) {
    for (const std::string& t : texts)
      if (t.find(run) != std::string::npos) return true;
    return false;
  };
  DropIf(backend_, runs_, [&](const CachedRun& r) { return !named(r.text); });
}

void PictureCaches::DropClosedSlices(const std::function<std::unordered_set<uint64_t>()>& live) {
  constexpr int64_t kGrace = 30;  // frames: a panel closing and opening again keeps it
  auto closing = [&](const CachedPicture& e) {
    return BytesOf(e.width, e.height) >= kBigPicture && frame_ - e.lastUsed > kGrace;
  };
  bool any = false;
  for (const auto& [k, e] : slices_) any |= closing(e);
  if (!any) return;
  const std::unordered_set<uint64_t> drawn = live();
  DropIf(backend_, slices_, [&](const CachedPicture& e) { return closing(e) && !drawn.count(e.command); });
}

void PictureCaches::Evict(int64_t keep) {
  for (auto it = turned_.begin(); it != turned_.end();)
    it = frame_ - it->second.lastUsed > keep ? DropTurned(it) : std::next(it);
  std::erase_if(layouts_, [&](auto& kv) { return frame_ - kv.second.lastUsed > keep; });
  DropIf(backend_, slices_,
         [&](const CachedPicture& e) { return frame_ - e.lastUsed > keep || (e.leftBehind && e.lastUsed < frame_); });
  KeepWithin(backend_, slices_, kSliceBudget, frame_);
  DropIf(backend_, runs_, [&](const CachedRun& r) { return frame_ - r.lastUsed > keep; });
  KeepWithin(backend_, runs_, kRunBudget, frame_);
}
