// Every fast blend (SSE2, AVX2 where the processor has it) must give exactly
// the scalar reference's pixels, for every row length around the register
// widths and every kind of source: clear and opaque runs (which the fast
// paths skip or copy), translucent pixels, and extremes of each channel.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/media/BlendKernels.h"

namespace {

using blend::Isa;

// The instruction sets this processor runs, the reference first.
std::vector<Isa> FastIsas() {
  std::vector<Isa> isas;
  for (Isa i : {Isa::Sse2, Isa::Avx2})
    if (blend::Upto(i) == i) isas.push_back(i);
  return isas;
}

const char* Name(Isa i) { return i == Isa::Avx2 ? "avx2" : i == Isa::Sse2 ? "sse2" : "scalar"; }

// Rows of runs: clear, opaque, translucent and extreme pixels in stretches of
// 1..12, so whole registers of each kind and mixed ones both occur.
std::vector<uint32_t> Pixels(std::mt19937& rng, int n) {
  std::vector<uint32_t> px(static_cast<size_t>(n));
  std::uniform_int_distribution<uint32_t> any, kind(0, 4), len(1, 12);
  for (int i = 0; i < n;) {
    const uint32_t k = kind(rng);
    for (int run = int(len(rng)); run > 0 && i < n; --run, ++i) {
      const uint32_t rgb = any(rng) & 0xFFFFFFu;
      px[size_t(i)] = k == 0   ? rgb
                      : k == 1 ? 0xFF000000u | rgb
                      : k == 2 ? any(rng)
                      : k == 3 ? 0xFFFFFFFFu
                               : 0x01000000u;
    }
  }
  return px;
}

// Row lengths 0..40 (every remainder of 2, 4 and 8, several times over).
constexpr int kLongest = 40;
const unsigned kMods[] = {0, 1, 77, 128, 254, 255};

TEST(BlendKernelsTest, OverAndFillMatchTheReference) {
  std::mt19937 rng(31);
  for (Isa isa : FastIsas())
    for (int n = 0; n <= kLongest; ++n) {
      const std::vector<uint32_t> src = Pixels(rng, n), under = Pixels(rng, n);
      for (unsigned mod : kMods) {
        std::vector<uint32_t> want = under, got = under;
        blend::scalar::OverRow(want.data(), src.data(), n, mod);
        blend::OverRow(got.data(), src.data(), n, mod, isa);
        ASSERT_EQ(got, want) << "over " << Name(isa) << " n=" << n << " mod=" << mod;
      }
      // A fill of alpha a over an ARGB target and over an xRGB one (whose
      // alpha lane is kept).
      for (unsigned a : {1u, 128u, 200u, 254u}) {
        const uint16_t pre[4] = {uint16_t(a * 200 / 255), uint16_t(a * 17 / 255), uint16_t(a), uint16_t(a)};
        const uint16_t keep[4] = {uint16_t(255 - a), uint16_t(255 - a), uint16_t(255 - a), uint16_t(255 - a)};
        const uint16_t keepX[4] = {keep[0], keep[1], keep[2], 255};
        const uint16_t preX[4] = {pre[0], pre[1], pre[2], 0};
        for (auto [p, k] : {std::pair{&pre, &keep}, std::pair{&preX, &keepX}}) {
          std::vector<uint32_t> want = under, got = under;
          blend::scalar::FillRow(want.data(), n, *p, *k);
          blend::FillRow(got.data(), n, *p, *k, isa);
          ASSERT_EQ(got, want) << "fill " << Name(isa) << " n=" << n << " a=" << a;
        }
      }
    }
}

TEST(BlendKernelsTest, TintAndStretchMatchTheReference) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(0, 255), weight(0, 128);
  for (Isa isa : FastIsas())
    for (int n = 0; n <= kLongest; ++n) {
      const std::vector<uint32_t> a = Pixels(rng, n), b = Pixels(rng, n);
      for (int t = 0; t < 4; ++t) {
        const auto r = uint8_t(t == 0 ? 0 : byte(rng)), g = uint8_t(t == 1 ? 255 : byte(rng)), bl = uint8_t(byte(rng));
        std::vector<uint32_t> want(static_cast<size_t>(n)), got(static_cast<size_t>(n));
        blend::scalar::TintRow(a.data(), want.data(), n, r, g, bl);
        blend::TintRow(a.data(), got.data(), n, r, g, bl, isa);
        ASSERT_EQ(got, want) << "tint " << Name(isa) << " n=" << n;
      }
      for (unsigned f : {0u, 1u, 64u, 127u, 128u, unsigned(weight(rng))}) {
        std::vector<uint32_t> want(static_cast<size_t>(n)), got(static_cast<size_t>(n));
        blend::scalar::LerpRows(want.data(), a.data(), b.data(), n, f);
        blend::LerpRows(got.data(), a.data(), b.data(), n, f, isa);
        ASSERT_EQ(got, want) << "rows " << Name(isa) << " n=" << n << " f=" << f;
      }
      // Taps into a row of m source pixels, as a stretch makes them.
      const int m = std::max(1, n);
      const std::vector<uint32_t> row = Pixels(rng, m);
      std::uniform_int_distribution<int> at(0, m - 1);
      std::vector<int> i0(static_cast<size_t>(n)), i1(static_cast<size_t>(n));
      std::vector<uint16_t> f(static_cast<size_t>(n)), w4(size_t(n) * 4);
      for (int k = 0; k < n; ++k) {
        i0[size_t(k)] = at(rng), i1[size_t(k)] = std::min(m - 1, i0[size_t(k)] + 1);
        f[size_t(k)] = uint16_t(weight(rng) & 127);
        for (int j = 0; j < 4; ++j) w4[size_t(k) * 4 + j] = f[size_t(k)];
      }
      std::vector<uint32_t> want(static_cast<size_t>(n)), got(static_cast<size_t>(n));
      blend::scalar::LerpTaps(want.data(), row.data(), i0.data(), i1.data(), f.data(), n);
      blend::LerpTaps(got.data(), row.data(), i0.data(), i1.data(), f.data(), w4.data(), n, isa);
      ASSERT_EQ(got, want) << "taps " << Name(isa) << " n=" << n;
    }
}

// The fast paths exist on every x86 build machine: a dispatcher that quietly
// fell back to the reference would pass the comparisons above.
TEST(BlendKernelsTest, FastPathsAreTakenWhereTheProcessorHasThem) {
#if ROBOTABLAS_X86_SIMD
  EXPECT_GE(blend::Best(), Isa::Sse2);
  EXPECT_EQ(blend::Upto(Isa::Sse2), Isa::Sse2);
#else
  EXPECT_EQ(blend::Best(), Isa::Scalar);
#endif
  EXPECT_EQ(blend::Upto(Isa::Scalar), Isa::Scalar);
}

}  // namespace
