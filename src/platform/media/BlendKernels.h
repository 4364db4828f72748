#pragma once

// The software blends behind the renderer's direct drawing: one scalar
// reference (BlendScalar.cpp) and the same arithmetic per instruction set
// (BlendSse2.cpp, BlendAvx2.cpp). Every fast path gives exactly the
// reference's pixels, so a frame looks the same on every processor.
//
// Pixels are 32-bit words, blue in the low byte, alpha in the high one.

#include <cstdint>

#if defined(__SSE2__)
#define ROBOTABLAS_X86_SIMD 1
#endif

namespace blend {

// The widest a row may be done; each kernel falls back to narrower ones
// (and finally the reference) for what is left of a row.
enum class Isa { Scalar, Sse2, Avx2 };

// The widest this processor runs.
Isa Best();
// Best(), but no wider than `cap`.
Isa Upto(Isa cap);

// row = row * keep / 255 + pre per channel (lanes b, g, r, a), each product
// rounded down: a translucent fill as the software renderer blends it.
void FillRow(uint32_t* row, int n, const uint16_t (&pre)[4], const uint16_t (&keep)[4], Isa isa);

// Straight-alpha "over" of n source pixels onto n target pixels, the source
// alpha scaled by `mod` first: c = (s * a + d * (255 - a)) / 255, and the
// target alpha a + d_a * (255 - a) / 255. Clear source pixels leave the
// target as it is.
void OverRow(uint32_t* d, const uint32_t* s, int n, unsigned mod, Isa isa);

// out = s with every colour channel times the tint's / 255 rounded down
// (colour modulation), alpha kept; clear pixels are copied as they are.
void TintRow(const uint32_t* s, uint32_t* out, int n, uint8_t r, uint8_t g, uint8_t b, Isa isa);

// out[i] = (a[i] * (128 - f) + b[i] * f) >> 7 per channel, f in [0, 128].
void LerpRows(uint32_t* out, const uint32_t* a, const uint32_t* b, int n, unsigned f, Isa isa);

// out[k] = the same mix of row[i0[k]] and row[i1[k]] with weight f[k];
// `w4` holds each f four times (one per channel).
void LerpTaps(uint32_t* out, const uint32_t* row, const int* i0, const int* i1, const uint16_t* f, const uint16_t* w4,
              int n, Isa isa);

// Each instruction set's kernels do a leading part of the row and return how
// many pixels they did; the dispatchers above finish the rest narrower.
namespace scalar {
void FillRow(uint32_t* row, int n, const uint16_t (&pre)[4], const uint16_t (&keep)[4]);
void OverRow(uint32_t* d, const uint32_t* s, int n, unsigned mod);
void TintRow(const uint32_t* s, uint32_t* out, int n, uint8_t r, uint8_t g, uint8_t b);
void LerpRows(uint32_t* out, const uint32_t* a, const uint32_t* b, int n, unsigned f);
void LerpTaps(uint32_t* out, const uint32_t* row, const int* i0, const int* i1, const uint16_t* f, int n);
}  // namespace scalar

#if ROBOTABLAS_X86_SIMD
namespace sse2 {
int FillRow(uint32_t* row, int n, const uint16_t (&pre)[4], const uint16_t (&keep)[4]);
int OverRow(uint32_t* d, const uint32_t* s, int n, unsigned mod);
int TintRow(const uint32_t* s, uint32_t* out, int n, uint8_t r, uint8_t g, uint8_t b);
int LerpRows(uint32_t* out, const uint32_t* a, const uint32_t* b, int n, unsigned f);
int LerpTaps(uint32_t* out, const uint32_t* row, const int* i0, const int* i1, const uint16_t* w4, int n);
}  // namespace sse2

namespace avx2 {
int FillRow(uint32_t* row, int n, const uint16_t (&pre)[4], const uint16_t (&keep)[4]);
int OverRow(uint32_t* d, const uint32_t* s, int n, unsigned mod);
int TintRow(const uint32_t* s, uint32_t* out, int n, uint8_t r, uint8_t g, uint8_t b);
}  // namespace avx2
#endif

}  // namespace blend
