#pragma once
// The 64-bit FNV-1a hash the renderer keys its recordings and caches by
// (`h`: a hash to go on from).

#include <cstddef>
#include <cstdint>

constexpr uint64_t kFnvStart = 1469598103934665603ull;

inline uint64_t Fnv(const void* data, size_t n, uint64_t h = kFnvStart) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}
