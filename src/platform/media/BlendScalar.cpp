/*
 * Computes fills, blends, tints and 7-bit mixes one pixel at a time in integer arithmetic.
 * FillRow, OverRow and TintRow divide by 255 and drop the remainder, while both Lerp loops go
 * through Lerp7. The dispatchers also end here for leftover pixels, so a change in rounding has to
 * be made in the vector kernels as well, or a row would show a seam.
 */
#include "platform/media/BlendKernels.h"

// The reference every fast path is tested against: plain per-pixel loops,
// also what processors without SSE2 (arm tablets) run.

namespace blend::scalar {

void FillRow(uint32_t* row, int n, const uint16_t (&pre)[4], const uint16_t (&keep)[4]) {
  for (int x = 0; x < n; ++x) {
    const uint32_t p = row[x];
    uint32_t out = 0;
    // pre[ch] + keep[ch] may not exceed 255, or the sum could carry into the next channel.
    for (int ch = 0; ch < 4; ++ch) out |= (((p >> (8 * ch)) & 0xFF) * keep[ch] / 255 + pre[ch]) << (8 * ch);
    row[x] = out;
  }
}

void OverRow(uint32_t* d, const uint32_t* s, int n, unsigned mod) {
  for (int i = 0; i < n; ++i) {
    const uint32_t p = s[i], q = d[i];
    const unsigned a = mod == 255 ? p >> 24 : (p >> 24) * mod / 255;
    if (a == 0) continue;
    uint32_t out = 0;
    for (int ch = 0; ch < 24; ch += 8) out |= (((p >> ch) & 0xFF) * a + ((q >> ch) & 0xFF) * (255 - a)) / 255 << ch;
    out |= uint32_t(a + (q >> 24) * (255 - a) / 255) << 24;
    d[i] = out;
  }
}

void TintRow(const uint32_t* s, uint32_t* out, int n, uint8_t r, uint8_t g, uint8_t b) {
  for (int i = 0; i < n; ++i) {
    const uint32_t p = s[i];
    out[i] = (p >> 24) == 0 ? p
                            : (p & 0xFF000000u) | (((p >> 16) & 0xFF) * r / 255) << 16 |
                                  (((p >> 8) & 0xFF) * g / 255) << 8 | (p & 0xFF) * b / 255;
  }
}

namespace {
// Two channels per multiply.
uint32_t Lerp7(uint32_t a, uint32_t b, unsigned f) {
  const unsigned g = 128 - f;
  // A channel's sum is at most 255 * 128 = 32640, so it fits the 16 bits it has, and the mask
  // drops the upper channel's fraction bits. Mixing 10 and 20 with f = 32 gives 1600 >> 7 = 12.
  const uint32_t rb = (((a & 0xFF00FF) * g + (b & 0xFF00FF) * f) >> 7) & 0xFF00FF;
  const uint32_t ag = ((((a >> 8) & 0xFF00FF) * g + ((b >> 8) & 0xFF00FF) * f) >> 7) & 0xFF00FF;
  return rb | ag << 8;
}
}  // namespace

void LerpRows(uint32_t* out, const uint32_t* a, const uint32_t* b, int n, unsigned f) {
  for (int i = 0; i < n; ++i) out[i] = Lerp7(a[i], b[i], f);
}

void LerpTaps(uint32_t* out, const uint32_t* row, const int* i0, const int* i1, const uint16_t* f, int n) {
  for (int k = 0; k < n; ++k) out[k] = Lerp7(row[i0[k]], row[i1[k]], f[k]);
}

}  // namespace blend::scalar
