#include "platform/media/AffineBlit.h"

#include <algorithm>
#include <cmath>

namespace affine {

namespace {

// One channel lane of four texels mixed by 8-bit weights (256 = whole).
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t c, uint32_t d, unsigned wx, unsigned wy, int shift) {
  const unsigned ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF, cc = (c >> shift) & 0xFF,
                 cd = (d >> shift) & 0xFF;
  const unsigned top = ca * (256 - wx) + cb * wx, bottom = cc * (256 - wx) + cd * wx;
  return ((top * (256 - wy) + bottom * wy + (1u << 15)) >> 16) << shift;
}

}  // namespace

bool SampleRow(uint32_t* out, int x, int y, int n, const Mat2D& toTexel, const Source& src) {
  if (src.x1 <= src.x0 || src.y1 <= src.y0) {
    std::fill_n(out, n, 0u);
    return false;
  }
  const Vec2 start = toTexel.Apply({x + 0.5f, y + 0.5f});
  const float du = toTexel.a, dv = toTexel.b;  // one pixel along the row
  bool any = false;
  for (int k = 0; k < n; ++k) {
    const float tu = start.x + du * k, tv = start.y + dv * k;
    if (!(tu >= float(src.x0) && tu < float(src.x1) && tv >= float(src.y0) && tv < float(src.y1))) {
      out[k] = 0;
      continue;
    }
    any = true;
    // Texel centres around the sample, the box's edge repeated.
    const float fu = tu - 0.5f, fv = tv - 0.5f;
    const int iu = int(std::floor(fu)), iv = int(std::floor(fv));
    const unsigned wx = unsigned((fu - float(iu)) * 256.0f), wy = unsigned((fv - float(iv)) * 256.0f);
    const int u0 = std::clamp(iu, src.x0, src.x1 - 1), u1 = std::clamp(iu + 1, src.x0, src.x1 - 1);
    const int v0 = std::clamp(iv, src.y0, src.y1 - 1), v1 = std::clamp(iv + 1, src.y0, src.y1 - 1);
    auto row = [&](int v) {
      return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(src.pixels) + size_t(v) * src.pitch);
    };
    const uint32_t a = row(v0)[u0], b = row(v0)[u1], c = row(v1)[u0], d = row(v1)[u1];
    if ((a | b | c | d) >> 24 == 0) {
      out[k] = 0;
      continue;
    }
    out[k] = Mix(a, b, c, d, wx, wy, 0) | Mix(a, b, c, d, wx, wy, 8) | Mix(a, b, c, d, wx, wy, 16) |
             Mix(a, b, c, d, wx, wy, 24);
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
