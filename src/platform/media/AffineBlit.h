#pragma once

// A picture turned, scaled and skewed at once, sampled straight from its
// texels into rows of pixels: what SDL's software triangles do, at a small
// part of their cost and filtered like our stretches (bilinear, the edge
// texels repeated), for the robot's parts as they greet.

#include <cstdint>

#include "platform/core/Math.h"

namespace affine {

// The texels a quad reads: a box of a texture (ARGB, straight alpha).
struct Source {
  const uint32_t* pixels = nullptr;
  int pitch = 0;                       // bytes
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the box, x1 and y1 past its end
};

// Samples the n pixels of a row starting at window pixel (x, y): the centre
// of each mapped by `toTexel` into texel space (texel i's centre at i + 0.5);
// pixels whose centre falls outside the box come out clear. Returns whether
// any pixel came out inside.
bool SampleRow(uint32_t* out, int x, int y, int n, const Mat2D& toTexel, const Source& src);

// The window-to-texel map of a quad: `local` drawn by `m` (local to window)
// showing the texture fractions u0..u1 across and v1 (bottom) .. v0 (top)
// of a texture texW x texH, as the renderer's quads map them.
Mat2D ToTexel(const Mat2D& m, Rect local, float u0, float v0, float u1, float v1, int texW, int texH);

}  // namespace affine
