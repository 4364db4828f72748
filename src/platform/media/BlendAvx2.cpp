/*
 * Fills, source-over blends and tints rows of pixels in 256-bit registers. Each kernel widens
 * bytes to 16-bit lanes, multiplies, divides through Div255 and packs back to bytes. A step needs
 * eight whole pixels, so up to seven are left to the caller, who goes on from the returned count.
 * The kernels don't test the processor themselves, so they may be called only where AVX2 is
 * present.
 */
#include "platform/media/BlendKernels.h"

// Eight pixels at a time where the processor has AVX2 (checked at run time:
// the rest of the program is built for plain x86-64). Unpacking and packing
// both work within 128-bit halves, so the pixel order comes back as it was.

#if ROBOTABLAS_X86_SIMD
#include <immintrin.h>

// The helpers need the attribute too, as the intrinsics can't be inlined into a function built
// without AVX2.
#define AVX2 __attribute__((target("avx2")))

namespace blend::avx2 {

namespace {

// (x + 1 + (x >> 8)) >> 8 is x / 255 rounded down for x up to 65025 (255 * 255): 254 gives 255 >>
// 8 = 0, and 255 gives 256 >> 8 = 1. From 65280 on the sum wraps in 16 bits, so callers must keep
// their products in range.
AVX2 inline __m256i Div255(__m256i x) {
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

AVX2 inline __m256i ClearLanes(__m256i v) {
  return _mm256_cmpeq_epi32(_mm256_and_si256(v, _mm256_set1_epi32(int(0xFF000000u))), _mm256_setzero_si256());
}

AVX2 inline __m256i Lanes(const uint16_t (&q)[4]) {
  return _mm256_setr_epi16(q[0], q[1], q[2], q[3], q[0], q[1], q[2], q[3], q[0], q[1], q[2], q[3], q[0], q[1], q[2],
                           q[3]);
}

AVX2 inline __m256i OverHalf(__m256i s16, __m256i d16, unsigned mod) {
  const __m256i alphaLanes = _mm256_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255);
  // Selector 0xFF copies word 3, the alpha, over the four words of its pixel.
  __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
  if (mod != 255) a = Div255(_mm256_mullo_epi16(a, _mm256_set1_epi16(short(mod))));
  const __m256i src = _mm256_or_si256(s16, alphaLanes);
  // The two weights add up to 255, so a lane reaches at most 65025, the limit of Div255. With s =
  // 200, d = 100 and a = 128 the sum is 38300, which gives 150.
  const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(src, a),
                                       _mm256_mullo_epi16(d16, _mm256_sub_epi16(_mm256_set1_epi16(255), a)));
  return Div255(sum);
}

}  // namespace

AVX2 int FillRow(uint32_t* row, int n, const uint16_t (&pre)[4], const uint16_t (&keep)[4]) {
  const __m256i vpre = Lanes(pre), vkeep = Lanes(keep);
  const __m256i zero = _mm256_setzero_si256();
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
    const __m256i lo = _mm256_add_epi16(Div255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), vkeep)), vpre);
    const __m256i hi = _mm256_add_epi16(Div255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), vkeep)), vpre);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm256_packus_epi16(lo, hi));
  }
  return x;
}

AVX2 int OverRow(uint32_t* d, const uint32_t* s, int n, unsigned mod) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    if (_mm256_movemask_epi8(ClearLanes(sv)) == -1) continue;
    // At alpha 255 the blend yields the source itself, so eight opaque pixels are stored without
    // reading the target.
    if (mod == 255 && _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(sv, alphaMask), alphaMask)) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), sv);
      continue;
    }
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i lo = OverHalf(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero), mod);
    const __m256i hi = OverHalf(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero), mod);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(lo, hi));
  }
  return i;
}

AVX2 int TintRow(const uint32_t* s, uint32_t* out, int n, uint8_t r, uint8_t g, uint8_t b) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i mod = _mm256_setr_epi16(b, g, r, 255, b, g, r, 255, b, g, r, 255, b, g, r, 255);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i clear = ClearLanes(v);
    // Clear pixels (most of a frame or a ring) are copied as they are.
    if (_mm256_movemask_epi8(clear) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), v);
      continue;
    }
    const __m256i lo = Div255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), mod));
    const __m256i hi = Div255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), mod));
    const __m256i tinted = _mm256_packus_epi16(lo, hi);
    // In a mixed block the mask keeps the original word where alpha is 0 and takes the tinted one
    // elsewhere.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                        _mm256_or_si256(_mm256_and_si256(clear, v), _mm256_andnot_si256(clear, tinted)));
  }
  return i;
}

}  // namespace blend::avx2
#endif
