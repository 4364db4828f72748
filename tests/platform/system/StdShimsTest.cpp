#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/system/StdShims.h"

// The browser build writes saved values and their checks with the shim's
// float text: a progress file moved between a desktop and a browser verifies
// only if both write every value alike. Here the desktop's library is the
// judge.
namespace {
// The text one of the writers puts in a buffer.
template <class Write>
std::string Text(Write write) {
  char buf[64];
  const auto r = write(buf, buf + sizeof buf);
  return std::string(buf, r.ptr);
}
std::string Real(float v) {
  return Text([v](char* f, char* l) { return std::to_chars(f, l, v); });
}
std::string RealGeneral(float v, int p) {
  return Text([v, p](char* f, char* l) { return std::to_chars(f, l, v, std::chars_format::general, p); });
}
std::string Shim(float v) {
  return Text([v](char* f, char* l) { return stdshims::Shortest(f, l, v); });
}
std::string ShimGeneral(float v, int p) {
  return Text([v, p](char* f, char* l) { return stdshims::General(f, l, v, p); });
}
}  // namespace

TEST(StdShims, FloatTextMatchesTheLibrary) {
  const float cases[] = {0.0f,
                         -0.0f,
                         1.0f,
                         -1.5f,
                         0.1f,
                         0.3f,
                         2.5e-5f,
                         1e-4f,
                         1e-5f,
                         123456.0f,
                         1234567.0f,
                         1e6f,
                         1e7f,
                         1e20f,
                         3.4028235e38f,
                         1.17549435e-38f,
                         1.4e-45f,
                         100.0f,
                         1010.0f,
                         0.05f,
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         1.0f / 3.0f,
                         16777216.0f,
                         9.999999e-5f,
                         12.25f};
  for (float v : cases) {
    EXPECT_EQ(Shim(v), Real(v)) << v;
    for (int p : {1, 6, 7, 9}) EXPECT_EQ(ShimGeneral(v, p), RealGeneral(v, p)) << v << " at " << p;
  }
  // Any bit pattern at all, by the thousand (a fixed seed: a failure repeats).
  std::mt19937 gen(7);
  for (int i = 0; i < 20000; ++i) {
    const uint32_t bits = gen();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isnan(v)) continue;
    ASSERT_EQ(Shim(v), Real(v)) << bits;
    ASSERT_EQ(ShimGeneral(v, 7), RealGeneral(v, 7)) << bits;
  }
}

TEST(StdShims, FloatTextReportsAShortBuffer) {
  char buf[3];
  const auto r = stdshims::Shortest(buf, buf + sizeof buf, 1234.5f);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, buf + sizeof buf);
}
