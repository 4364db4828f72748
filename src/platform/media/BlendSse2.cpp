/*
 * Fills, blends, tints and mixes pixel rows in 128-bit registers. Bytes are widened with zeros to
 * 16-bit lanes, worked on as a low and a high half, and packed back. The row kernels take four
 * pixels a step and LerpTaps two, and the count done is returned so that the caller can finish the
 * tail. Fills, blends and tints divide by 255 through Div255, while the mixes shift by 7, as their
 * weights add up to 128.
 */
#include "platform/media/BlendKernels.h"

// Four pixels at a time, eight 16-bit lanes: every x86-64 processor has it.

#if ROBOTABLAS_X86_SIMD
#include <immintrin.h>

namespace blend::sse2 {

namespace {

// x / 255 rounded down, exact for x <= 65025.
inline __m128i Div255(__m128i x) {
  // The shifts are logical, so products above 32767 count as unsigned: 65025 + 1 + 254 = 65280,
  // and >> 8 gives 255.
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Lanes holding no source alpha at all (four clear pixels).
inline bool AllClear(__m128i v) {
  const __m128i alphas = _mm_and_si128(v, _mm_set1_epi32(int(0xFF000000u)));
  // The mask has one bit per byte, so 0xFFFF means that all four alphas compared equal to zero.
  return _mm_movemask_epi8(_mm_cmpeq_epi32(alphas, _mm_setzero_si128())) == 0xFFFF;
}

}  // namespace

int FillRow(uint32_t* row, int n, const uint16_t (&pre)[4], const uint16_t (&keep)[4]) {
  const __m128i vpre = _mm_setr_epi16(pre[0], pre[1], pre[2], pre[3], pre[0], pre[1], pre[2], pre[3]);
  const __m128i vkeep = _mm_setr_epi16(keep[0], keep[1], keep[2], keep[3], keep[0], keep[1], keep[2], keep[3]);
  const __m128i zero = _mm_setzero_si128();
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    // With d = 200, keep = 127 and pre = 50, 25400 / 255 gives 99 and the lane becomes 149.
    const __m128i lo = _mm_add_epi16(Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), vkeep)), vpre);
    const __m128i hi = _mm_add_epi16(Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), vkeep)), vpre);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
  }
  return x;
}

int OverRow(uint32_t* d, const uint32_t* s, int n, unsigned mod) {
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
  const __m128i vmod = _mm_set1_epi16(short(mod));
  const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
  auto half = [&](__m128i s16, __m128i d16) {
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
    // An alpha that mod brings down to 0 needs no special case: the target is then weighted 255 /
    // 255 and comes out unchanged.
    if (mod != 255) a = Div255(_mm_mullo_epi16(a, vmod));
    const __m128i src = _mm_or_si128(s16, alphaLanes);  // the alpha lane blends 255 in: a + d_a (255 - a) / 255
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(src, a), _mm_mullo_epi16(d16, _mm_sub_epi16(full, a)));
    return Div255(sum);
  };
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    if (AllClear(sv)) continue;
    // Only with mod at 255 does an opaque pixel keep its full alpha, and a plain copy then equals
    // the blend.
    if (mod == 255 && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, alphaMask), alphaMask)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sv);
      continue;
    }
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i lo = half(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
  }
  return i;
}

int TintRow(const uint32_t* s, uint32_t* out, int n, uint8_t r, uint8_t g, uint8_t b) {
  const __m128i zero = _mm_setzero_si128();
  // The 255 in the alpha lane makes the multiply and divide give alpha back unchanged.
  const __m128i mod = _mm_setr_epi16(b, g, r, 255, b, g, r, 255);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    if (AllClear(v)) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
      continue;
    }
    const __m128i lo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), mod));
    const __m128i hi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), mod));
    // A clear pixel among coloured ones keeps its colour too.
    const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(v, _mm_set1_epi32(int(0xFF000000u))), zero);
    const __m128i tinted = _mm_packus_epi16(lo, hi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_or_si128(_mm_and_si128(clear, v), _mm_andnot_si128(clear, tinted)));
  }
  return i;
}

int LerpRows(uint32_t* out, const uint32_t* a, const uint32_t* b, int n, unsigned f) {
  // f must lie in 0 to 128, or the weight of a goes negative. 0 gives a exactly, and 128 gives b.
  const __m128i zero = _mm_setzero_si128(), wf = _mm_set1_epi16(short(f)), wg = _mm_set1_epi16(short(128 - f));
  auto half = [&](__m128i x, __m128i y) {
    // A lane holds at most 255 * 128 = 32640 before the shift, so it can't overflow.
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, wg), _mm_mullo_epi16(y, wf)), 7);
  };
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i av = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i lo = half(_mm_unpacklo_epi8(av, zero), _mm_unpacklo_epi8(bv, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(av, zero), _mm_unpackhi_epi8(bv, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
  return i;
}

int LerpTaps(uint32_t* out, const uint32_t* row, const int* i0, const int* i1, const uint16_t* w4, int n) {
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(128);
  int k = 0;
  for (; k + 2 <= n; k += 2) {
    // The arguments run from the high lane to the low one, so k + 1 is named first and pixel k is
    // stored first.
    const __m128i av = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(row[i0[k + 1]]), int(row[i0[k]])), zero);
    const __m128i bv = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(row[i1[k + 1]]), int(row[i1[k]])), zero);
    // Eight weights are read, four per pixel, so w4 must hold 4 * n entries.
    const __m128i wf = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w4 + size_t(k) * 4));
    const __m128i v =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(av, _mm_sub_epi16(one, wf)), _mm_mullo_epi16(bv, wf)), 7);
    // Only the low eight bytes are stored, which is two pixels, so nothing past out[k + 1] is
    // written.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(v, zero));
  }
  return k;
}

}  // namespace blend::sse2
#endif
