#include "platform/media/AffineBlit.h"

#include <algorithm>
#include <cmath>

namespace affine {

namespace {

// Two channels at once (bits 0-7 and 16-23 of each word) mixed by an 8-bit
// weight (256 = all of b): neither lane can carry into the other.
inline uint32_t Lerp2(uint32_t a, uint32_t b, uint32_t w) { return ((a * (256 - w) + b * w) >> 8) & 0x00FF00FFu; }

inline uint32_t Bilinear(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t wx, uint32_t wy) {
  const uint32_t rb =
      Lerp2(Lerp2(a & 0x00FF00FFu, b & 0x00FF00FFu, wx), Lerp2(c & 0x00FF00FFu, d & 0x00FF00FFu, wx), wy);
  const uint32_t ag = Lerp2(Lerp2((a >> 8) & 0x00FF00FFu, (b >> 8) & 0x00FF00FFu, wx),
                            Lerp2((c >> 8) & 0x00FF00FFu, (d >> 8) & 0x00FF00FFu, wx), wy);
  return rb | ag << 8;
}

// The samples k in [lo, hi) of a row whose coordinate start + step * k can
// lie in [from, to): a pixel or so wider than exact (each one is checked).
void Span(float start, float step, float from, float to, int n, int& lo, int& hi) {
  if (std::fabs(step) < 1e-6f) {
    if (!(start >= from - 1 && start < to + 1)) lo = hi = 0;
    return;
  }
  float k0 = (from - start) / step, k1 = (to - start) / step;
  if (k0 > k1) std::swap(k0, k1);
  lo = std::max(lo, int(std::floor(k0)) - 1);
  hi = std::min(hi, int(std::ceil(k1)) + 1);
  hi = std::min(hi, n);
  lo = std::max(lo, 0);
}

}  // namespace

bool SampleRow(uint32_t* out, int x, int y, int n, const Mat2D& toTexel, const Source& src) {
  std::fill_n(out, n, 0u);
  if (src.x1 <= src.x0 || src.y1 <= src.y0 || n <= 0) return false;
  const Vec2 start = toTexel.Apply({x + 0.5f, y + 0.5f});
  const float du = toTexel.a, dv = toTexel.b;  // one pixel along the row
  int lo = 0, hi = n;
  Span(start.x, du, float(src.x0), float(src.x1), n, lo, hi);
  Span(start.y, dv, float(src.y0), float(src.y1), n, lo, hi);
  if (lo >= hi) return false;
  // 16.16 texel coordinates, stepped along the row.
  constexpr float kOne = 65536.0f;
  int32_t u = int32_t(std::lround((start.x + du * lo) * kOne)), v = int32_t(std::lround((start.y + dv * lo) * kOne));
  const int32_t su = int32_t(std::lround(du * kOne)), sv = int32_t(std::lround(dv * kOne));
  const int32_t u0 = src.x0 << 16, u1 = src.x1 << 16, v0 = src.y0 << 16, v1 = src.y1 << 16;
  const auto* base = reinterpret_cast<const uint8_t*>(src.pixels);
  bool any = false;
  for (int k = lo; k < hi; ++k, u += su, v += sv) {
    if (u < u0 || u >= u1 || v < v0 || v >= v1) continue;
    any = true;
    // Texel centres around the sample, the box's edge repeated.
    const int32_t fu = u - 0x8000, fv = v - 0x8000;
    const int iu = fu >> 16, iv = fv >> 16;
    const uint32_t wx = uint32_t(fu >> 8) & 0xFF, wy = uint32_t(fv >> 8) & 0xFF;
    const int c0 = std::max(iu, src.x0), c1 = std::min(iu + 1, src.x1 - 1);
    const auto* r0 = reinterpret_cast<const uint32_t*>(base + size_t(std::max(iv, src.y0)) * src.pitch);
    const auto* r1 = reinterpret_cast<const uint32_t*>(base + size_t(std::min(iv + 1, src.y1 - 1)) * src.pitch);
    const uint32_t a = r0[c0], b = r0[c1], c = r1[c0], d = r1[c1];
    if (((a | b | c | d) >> 24) == 0) continue;
    out[k] = Bilinear(a, b, c, d, wx, wy);
  }
  return any;
}

Mat2D ToTexel(const Mat2D& m, Rect local, float u0, float v0, float u1, float v1, int texW, int texH) {
  // Local to texels: x across from u0 to u1, y up from v1 (bottom) to v0.
  const float sx = texW * (u1 - u0) / local.width, sy = texH * (v0 - v1) / local.height;
  const Mat2D toTex{sx, 0, 0, sy, texW * u0 - sx * local.x, texH * v1 - sy * local.y};
  return toTex * m.Inverse();
}

}  // namespace affine
