#include "platform/media/DirectDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/media/AffineBlit.h"
#include "platform/media/BlendKernels.h"

namespace render {

namespace {

// The widest blend the processor runs (four pixels at a time if the wide
// registers are switched off).
blend::Isa Widest() { return blend::Upto(DirectDraw::wideBlend ? blend::Isa::Avx2 : blend::Isa::Sse2); }

// A row of texels onto the frame at `alpha`: copied when it and they are opaque.
void PutRow(uint32_t* d, const uint32_t* s, int n, uint8_t alpha, bool opaque) {
  if (opaque && alpha == 255)
    std::memcpy(d, s, size_t(n) * 4);
  else
    blend::OverRow(d, s, n, alpha, Widest());
}

// A tinted picture's row, as the backend's colour modulation gives it.
const uint32_t* TintRow(const uint32_t* s, int n, Rgba8 tint) {
  static thread_local std::vector<uint32_t> out;
  if (out.size() < size_t(n)) out.resize(size_t(n));
  blend::TintRow(s, out.data(), n, tint.r, tint.g, tint.b, Widest());
  return out.data();
}

// Rectangle intersection as SDL counts it: false (and nothing) when either
// side or the result is empty.
bool Intersect(const IRect& a, const IRect& b, IRect& out) {
  out = {};
  if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return false;
  const int x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.w, b.x + b.w);
  const int y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.h, b.y + b.h);
  out = {x0, y0, x1 - x0, y1 - y0};
  return out.w > 0 && out.h > 0;
}

bool InsideTexture(const IRect& src, int tw, int th) {
  return src.x >= 0 && src.y >= 0 && src.w > 0 && src.h > 0 && src.x + src.w <= tw && src.y + src.h <= th;
}

const uint32_t* TexelRow(const void* pixels, int pitch, int row) {
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) + size_t(row) * pitch);
}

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

// The taps of a whole stretch, cut to what is seen: a clipped piece samples
// exactly as the whole picture would (SDL's own clipped stretch does not).
// Only the source columns [c0, c0 + across) the seen part reads are used.
struct StretchPlan {
  std::vector<int> xi0, xi1, yi0, yi1;
  std::vector<uint16_t> xf, yf, w4;
  std::vector<uint32_t> column, stretched, lastDown;
  int c0 = 0;
  size_t across = 0;

  void Make(const IRect& src, const IRect& dst, const IRect& to) {
    xi0.resize(size_t(to.w)), xi1.resize(size_t(to.w)), xf.resize(size_t(to.w)), w4.resize(size_t(to.w) * 4);
    yi0.resize(size_t(to.h)), yi1.resize(size_t(to.h)), yf.resize(size_t(to.h));
    StretchTaps(src.w, dst.w, to.x - dst.x, to.w, xi0.data(), xi1.data(), xf.data());
    StretchTaps(src.h, dst.h, to.y - dst.y, to.h, yi0.data(), yi1.data(), yf.data());
    for (int k = 0; k < to.w; ++k)
      for (int j = 0; j < 4; ++j) w4[size_t(k) * 4 + j] = xf[size_t(k)];
    c0 = xi0.front();
    const int c1 = xi1.back();
    for (int k = 0; k < to.w; ++k) xi0[size_t(k)] -= c0, xi1[size_t(k)] -= c0;
    across = size_t(c1 - c0 + 1);
    column.resize(across);
    stretched.resize(size_t(to.w));
    lastDown.resize(across);
  }
};

// Rows [x0, x1) of one row of the shine band, as far as the band reaches.
struct ShineRow {
  uint32_t* row;
  const uint32_t* silhouette;  // null: none
  int sw;
  float p0x, spanX, uvX, uvW;
  bool flipX;
};

void AddShine(const ShineRow& r, int xa, int xb, float kRow, float du, float peak, float half) {
  const float inv = 1 / half;
  for (int x = xa; x < xb; ++x) {
    const float u = (x + 0.5f - r.p0x) / r.spanX;
    const float k = std::fabs(kRow + du * u);
    if (k >= half) continue;
    float a = peak * (1 - k * inv) * 255;
    if (r.silhouette) {
      const float fu = r.flipX ? 1 - u : u;
      const int tx = std::clamp(int((r.uvX + fu * r.uvW) * r.sw), 0, r.sw - 1);
      a = a * float(r.silhouette[tx] >> 24) / 255;
    }
    const uint32_t add = uint32_t(a);
    if (!add) continue;
    const uint32_t q = r.row[x];
    auto ch = [&](int shift) { return std::min(255u, ((q >> shift) & 0xFF) + add) << shift; };
    r.row[x] = (q & 0xFF000000u) | ch(16) | ch(8) | ch(0);
  }
}

// k is affine along a row: only the stretch [xa, xb) of [x0, x1) where
// |k| < half is visited; false when the row misses the band.
bool BandSpan(int x0, int x1, float atX0, float slopeX, float half, int& xa, int& xb) {
  xa = x0, xb = x1;
  if (std::fabs(slopeX) > 1e-9f) {
    float e0 = (-half - atX0) / slopeX, e1 = (half - atX0) / slopeX;
    if (e0 > e1) std::swap(e0, e1);
    xa = std::max(x0, x0 + int(std::floor(e0)));
    xb = std::min(x1, x0 + int(std::ceil(e1)) + 1);
    return true;
  }
  return std::fabs(atX0) < half;
}

}  // namespace

IRect SourceRect(float u0, float v0, float u1, float v1, int texW, int texH) {
  const float su0 = std::min(u0, u1), su1 = std::max(u0, u1);
  const float sv0 = std::min(v0, v1), sv1 = std::max(v0, v1);
  IRect src{int(std::lround(su0 * texW)), int(std::lround(sv0 * texH)), 0, 0};
  src.w = std::max(1, int(std::lround(su1 * texW)) - src.x);
  src.h = std::max(1, int(std::lround(sv1 * texH)) - src.y);
  return src;
}

bool DirectDraw::Readable(TextureHandle texture, bool linear, int& w, int& h) {
  TextureInfo info;
  const bool ok = backend_.Describe(texture, info);
  w = info.w, h = info.h;
  return ok && info.streaming && info.argb && info.blended && (!linear || info.linear);
}

TextureHandle DirectDraw::ReadBack(TextureHandle target, int w, int h) {
  if (!on) return target;
  TextureHandle t = backend_.CreateTexture(Access::Streaming, w, h);
  if (!t) return target;
  // Read straight into the new texture's storage: no third copy.
  void* pixels = nullptr;
  int pitch = 0;
  TextureHandle previous = backend_.Target();
  bool read = backend_.Lock(t, nullptr, pixels, pitch);
  if (read) {
    read = backend_.SetTarget(target) && backend_.ReadPixels(pixels, pitch);
    backend_.Unlock(t);
  }
  backend_.SetTarget(previous);
  if (!read) {
    backend_.DestroyTexture(t);
    return target;
  }
  backend_.SetBlend(t, Blend::Over);
  backend_.DestroyTexture(target);
  return t;
}

bool DirectDraw::Visible(const PixelTarget& target, IRect& out) {
  const IRect whole{0, 0, target.w, target.h};
  IRect clip;
  if (!backend_.Clip(clip)) clip = whole;
  return Intersect(clip, whole, out);
}

// The same arithmetic as SDL's blended fill (colour pre-multiplied by alpha,
// each term divided by 255 and truncated), so a frame looks the same either
// way.
bool DirectDraw::BlendFill(const FRect& fr, Rgba8 c) {
  PixelTarget s;
  if (!Target(s)) return false;
  if (c.a == 0) return true;
  // SDL's own rounding of a float rectangle, then the clip.
  const IRect r{int(fr.x), int(fr.y), std::max(int(fr.w), 1), std::max(int(fr.h), 1)};
  IRect seen, b;
  if (!Visible(s, seen) || !Intersect(r, seen, b)) return true;
  backend_.Flush();  // what was queued before lands first
  if (c.a == 255) {
    // Opaque: plain stores (SDL's fill streams past the cache, and the
    // pictures drawn over it next read it straight back).
    const uint32_t px = 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    for (int y = b.y; y < b.y + b.h; ++y) std::fill_n(s.Row(y) + b.x, b.w, px);
    return true;
  }
  const unsigned alpha = c.a, inva = 255 - alpha;
  auto mul = [](unsigned x, unsigned y) { return x * y / 255; };
  // Lanes b, g, r, a: the alpha lane of an xRGB target is kept as it is.
  const uint16_t pre[4] = {uint16_t(mul(c.b, alpha)), uint16_t(mul(c.g, alpha)), uint16_t(mul(c.r, alpha)),
                           uint16_t(s.hasAlpha ? alpha : 0)};
  const uint16_t keep[4] = {uint16_t(inva), uint16_t(inva), uint16_t(inva), uint16_t(s.hasAlpha ? inva : 255)};
  for (int y = b.y; y < b.y + b.h; ++y) blend::FillRow(s.Row(y) + b.x, b.w, pre, keep, Widest());
  return true;
}

DirectDraw::Landing DirectDraw::Land(TextureHandle tex, bool linear, const IRect& src, const IRect& dst, uint8_t alpha,
                                     PixelTarget& target, IRect& to) {
  if (!Target(target)) return Landing::Cannot;
  if (alpha == 0) return Landing::None;
  int tw = 0, th = 0;
  if (!Readable(tex, linear, tw, th) || !InsideTexture(src, tw, th)) return Landing::Cannot;
  if (dst.w <= 0 || dst.h <= 0) return Landing::None;
  IRect seen;
  if (!Visible(target, seen) || !Intersect(dst, seen, to)) return Landing::None;
  return Landing::Some;
}

bool DirectDraw::Blit(TextureHandle tex, const IRect& src, int x, int y, Rgba8 tint, int flip, bool opaque) {
  const uint8_t alpha = tint.a;
  PixelTarget target;
  IRect to;
  const Landing land = Land(tex, false, src, {x, y, src.w, src.h}, alpha, target, to);
  if (land != Landing::Some) return land == Landing::None;
  // The part of the source that lands inside the clip (mirrored along a
  // flipped axis).
  const bool fx = flip & kFlipX, fy = flip & kFlipY;
  const int ox = to.x - x, oy = to.y - y;
  const IRect from{src.x + (fx ? src.w - ox - to.w : ox), src.y + (fy ? src.h - oy - to.h : oy), to.w, to.h};
  backend_.Flush();  // what was queued before lands first
  void* pixels = nullptr;
  int pitch = 0;
  if (!backend_.Lock(tex, &from, pixels, pitch)) return false;
  static thread_local std::vector<uint32_t> mirrored;
  if (fx) mirrored.resize(size_t(to.w));
  for (int row = 0; row < to.h; ++row) {
    uint32_t* d = target.Row(to.y + row) + to.x;
    const uint32_t* s = TexelRow(pixels, pitch, fy ? to.h - 1 - row : row);
    if (fx) {
      std::reverse_copy(s, s + to.w, mirrored.begin());
      s = mirrored.data();
    }
    if (!IsWhite(tint)) s = TintRow(s, to.w, tint);
    PutRow(d, s, to.w, alpha, opaque);
  }
  backend_.Unlock(tex);
  return true;
}

bool DirectDraw::Stretch(TextureHandle tex, const IRect& src, const IRect& dst, Rgba8 tint, bool opaque) {
  const uint8_t alpha = tint.a;
  PixelTarget target;
  IRect to;
  const Landing land = Land(tex, true, src, dst, alpha, target, to);
  if (land != Landing::Some) return land == Landing::None;
  static thread_local StretchPlan p;
  p.Make(src, dst, to);
  backend_.Flush();  // what was queued before lands first
  void* pixels = nullptr;
  int pitch = 0;
  if (!backend_.Lock(tex, &src, pixels, pitch)) return false;
  auto srcRow = [&](int r) { return TexelRow(pixels, pitch, r) + p.c0; };
  // Stretched along one axis only (a picture a little taller than drawn,
  // say), the other axis's pass is left out: its taps are the identity.
  const bool alongAsIs = src.w == dst.w;
  // A row whose source row is the one before (the flat middle of a panel
  // drawn tall) is that row again: stretched and tinted once.
  const uint32_t* out = nullptr;
  for (int row = 0; row < to.h; ++row) {
    // Down the two source rows first, then along, as SDL does.
    const uint32_t* down = srcRow(p.yi0[size_t(row)]);
    if (p.yf[size_t(row)] != 0) {
      blend::LerpRows(p.column.data(), down, srcRow(p.yi1[size_t(row)]), int(p.across), p.yf[size_t(row)], Widest());
      down = p.column.data();
    }
    if (!out || std::memcmp(down, p.lastDown.data(), p.across * 4) != 0) {
      std::memcpy(p.lastDown.data(), down, p.across * 4);
      out = down;
      if (!alongAsIs) {
        blend::LerpTaps(p.stretched.data(), down, p.xi0.data(), p.xi1.data(), p.xf.data(), p.w4.data(), to.w, Widest());
        out = p.stretched.data();
      }
      if (!IsWhite(tint)) out = TintRow(out, to.w, tint);
    }
    PutRow(target.Row(to.y + row) + to.x, out, to.w, alpha, opaque);
  }
  backend_.Unlock(tex);
  return true;
}

bool DirectDraw::Affine(TextureHandle tex, const Mat2D& m, Rect local, float u0, float v0, float u1, float v1,
                        Rgba8 tint, bool& sampled) {
  sampled = false;
  PixelTarget target;
  int tw = 0, th = 0;
  if (!Target(target) || !Readable(tex, true, tw, th) || std::fabs(m.a * m.d - m.b * m.c) < 1e-4f) return false;
  if (tint.a == 0) return true;
  const Vec2 p[4] = {m.Apply(local.min()), m.Apply({local.xMax(), local.yMin()}), m.Apply(local.max()),
                     m.Apply({local.xMin(), local.yMax()})};
  const Rect box = Rect::Around(p);
  const int bx = int(std::floor(box.x)), by = int(std::floor(box.y));
  const IRect quad{bx, by, int(std::ceil(box.xMax())) - bx, int(std::ceil(box.yMax())) - by};
  IRect seen, to;
  if (!Visible(target, seen) || !Intersect(quad, seen, to)) return true;
  backend_.Flush();  // what was queued before lands first
  void* pixels = nullptr;
  int pitch = 0;
  if (!backend_.Lock(tex, nullptr, pixels, pitch)) return false;
  const IRect src = SourceRect(u0, v0, u1, v1, tw, th);
  const affine::Source from{static_cast<const uint32_t*>(pixels), pitch, src.x, src.y, src.x + src.w, src.y + src.h};
  const Mat2D toTexel = affine::ToTexel(m, local, u0, v0, u1, v1, tw, th);
  static thread_local std::vector<uint32_t> row;
  row.resize(size_t(to.w));
  for (int y = to.y; y < to.y + to.h; ++y) {
    if (!affine::SampleRow(row.data(), to.x, y, to.w, toTexel, from)) continue;
    const uint32_t* out = IsWhite(tint) ? row.data() : TintRow(row.data(), to.w, tint);
    blend::OverRow(target.Row(y) + to.x, out, to.w, tint.a, Widest());
  }
  backend_.Unlock(tex);
  sampled = true;
  return true;
}

TextureHandle DirectDraw::SampledTurn(TextureHandle tex, const Mat2D& toCopy, Rect local, float u0, float v0, float u1,
                                      float v1, int w, int h) {
  int texW = 0, texH = 0;
  if (!on || !Readable(tex, true, texW, texH)) return nullptr;
  TextureHandle made = backend_.CreateTexture(Access::Streaming, w, h);
  if (!made) return nullptr;
  void *from = nullptr, *to = nullptr;
  int fromPitch = 0, toPitch = 0;
  if (!backend_.Lock(tex, nullptr, from, fromPitch)) {
    backend_.DestroyTexture(made);
    return nullptr;
  }
  if (!backend_.Lock(made, nullptr, to, toPitch)) {
    backend_.Unlock(tex);
    backend_.DestroyTexture(made);
    return nullptr;
  }
  const IRect src = SourceRect(u0, v0, u1, v1, texW, texH);
  const affine::Source texels{
      static_cast<const uint32_t*>(from), fromPitch, src.x, src.y, src.x + src.w, src.y + src.h};
  const Mat2D toTexel = affine::ToTexel(toCopy, local, u0, v0, u1, v1, texW, texH);
  // The texels themselves, alpha included: copied, not blended.
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(to) + size_t(y) * toPitch);
    affine::SampleRow(row, 0, y, w, toTexel, texels);
  }
  backend_.Unlock(made);
  backend_.Unlock(tex);
  backend_.SetBlend(made, Blend::Over);
  return made;
}

// Each pixel whose centre lies on the picture and within the band gets white
// added, as much as the band's strength there times the silhouette's alpha
// (SDL's additive blend of white). SDL's software triangles cost more than
// the rest of a menu frame.
bool DirectDraw::Shine(const Mat2D& m, Rect local, Rect uv, TextureHandle sil, bool flipX, bool flipY,
                       const Band& band) {
  PixelTarget target;
  if (!Target(target) || std::fabs(m.b) >= 1e-4f || std::fabs(m.c) >= 1e-4f) return false;
  TextureInfo info;
  if (sil && (!backend_.Describe(sil, info) || !info.streaming || !info.argb)) return false;
  const int sw = info.w, sh = info.h;
  const Vec2 p0 = m.Apply(local.min()), p1 = m.Apply(local.max());
  const float spanX = p1.x - p0.x, spanY = p1.y - p0.y;
  if (std::fabs(spanX) < 1e-3f || std::fabs(spanY) < 1e-3f) return true;
  IRect clip;
  if (!backend_.Clip(clip)) clip = {0, 0, target.w, target.h};
  const int x0 = std::max({clip.x, 0, int(std::ceil(std::min(p0.x, p1.x) - 0.5f))});
  const int x1 = std::min({clip.x + clip.w, target.w, int(std::ceil(std::max(p0.x, p1.x) - 0.5f))});
  const int y0 = std::max({clip.y, 0, int(std::ceil(std::min(p0.y, p1.y) - 0.5f))});
  const int y1 = std::min({clip.y + clip.h, target.h, int(std::ceil(std::max(p0.y, p1.y) - 0.5f))});
  if (x0 >= x1 || y0 >= y1) return true;
  backend_.Flush();
  void* texels = nullptr;
  int pitch = 0;
  if (sil && !backend_.Lock(sil, nullptr, texels, pitch)) return false;
  const float half = band.half, du = band.du;
  for (int y = y0; y < y1; ++y) {
    const float v = (y + 0.5f - p0.y) / spanY;
    const float fv = flipY ? 1 - v : v;
    const int ty = std::clamp(int((uv.y + (1 - fv) * uv.height) * sh), 0, std::max(0, sh - 1));
    const ShineRow r{target.Row(y), sil ? TexelRow(texels, pitch, ty) : nullptr, sw, p0.x, spanX, uv.x, uv.width,
                     flipX};
    const float kRow = band.d0 + band.dv * v;
    // k = atX0 + slopeX (x - x0)
    const float slopeX = du / spanX, atX0 = kRow + du * (x0 + 0.5f - p0.x) / spanX;
    int xa = x0, xb = x1;
    if (!BandSpan(x0, x1, atX0, slopeX, half, xa, xb)) continue;
    AddShine(r, xa, xb, kRow, du, band.peak, half);
  }
  if (sil) backend_.Unlock(sil);
  return true;
}

}  // namespace render
