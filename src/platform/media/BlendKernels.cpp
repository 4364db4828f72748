/*
 * Picks the instruction set at run time and splits rows between the kernels. The counts they
 * return add up in done, and the scalar loop takes the rest, which may be the whole row or
 * nothing. The dispatchers compare isa without asking the processor again, so it has to come from
 * Best or Upto. A fill of 23 pixels at Avx2 goes as 16, then 4, then 3.
 */
#include "platform/media/BlendKernels.h"

// Each row goes to the widest kernel allowed, and what is left of it (fewer
// pixels than a register holds) to the narrower ones.

namespace blend {

Isa Best() {
#if ROBOTABLAS_X86_SIMD
  // Asked once and kept. Sse2 is the floor here because this branch is built only when the
  // compiler already targets it.
  static const Isa best = __builtin_cpu_supports("avx2") ? Isa::Avx2 : Isa::Sse2;
  return best;
#else
  return Isa::Scalar;
#endif
}

Isa Upto(Isa cap) { return Best() < cap ? Best() : cap; }

void FillRow(uint32_t* row, int n, const uint16_t (&pre)[4], const uint16_t (&keep)[4], Isa isa) {
  int done = 0;
#if ROBOTABLAS_X86_SIMD
  if (isa >= Isa::Avx2) done = avx2::FillRow(row, n, pre, keep);
  if (isa >= Isa::Sse2) done += sse2::FillRow(row + done, n - done, pre, keep);
#else
  (void)isa;
#endif
  scalar::FillRow(row + done, n - done, pre, keep);
}

void OverRow(uint32_t* d, const uint32_t* s, int n, unsigned mod, Isa isa) {
  int done = 0;
#if ROBOTABLAS_X86_SIMD
  if (isa >= Isa::Avx2) done = avx2::OverRow(d, s, n, mod);
  if (isa >= Isa::Sse2) done += sse2::OverRow(d + done, s + done, n - done, mod);
#else
  (void)isa;
#endif
  scalar::OverRow(d + done, s + done, n - done, mod);
}

void TintRow(const uint32_t* s, uint32_t* out, int n, uint8_t r, uint8_t g, uint8_t b, Isa isa) {
  int done = 0;
#if ROBOTABLAS_X86_SIMD
  if (isa >= Isa::Avx2) done = avx2::TintRow(s, out, n, r, g, b);
  if (isa >= Isa::Sse2) done += sse2::TintRow(s + done, out + done, n - done, r, g, b);
#else
  (void)isa;
#endif
  scalar::TintRow(s + done, out + done, n - done, r, g, b);
}

void LerpRows(uint32_t* out, const uint32_t* a, const uint32_t* b, int n, unsigned f, Isa isa) {
  int done = 0;
#if ROBOTABLAS_X86_SIMD
  // Avx2 passes this test too and gets the SSE2 kernel.
  if (isa >= Isa::Sse2) done = sse2::LerpRows(out, a, b, n, f);
#else
  (void)isa;
#endif
  scalar::LerpRows(out + done, a + done, b + done, n - done, f);
}

void LerpTaps(uint32_t* out, const uint32_t* row, const int* i0, const int* i1, const uint16_t* f, const uint16_t* w4,
              int n, Isa isa) {
  int done = 0;
#if ROBOTABLAS_X86_SIMD
  if (isa >= Isa::Sse2) done = sse2::LerpTaps(out, row, i0, i1, w4, n);
#else
  (void)isa;
  (void)w4;
#endif
  // row isn't advanced by done, because i0 and i1 hold positions counted from its start.
  scalar::LerpTaps(out + done, row, i0 + done, i1 + done, f + done, n - done);
}

}  // namespace blend
