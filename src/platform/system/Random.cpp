#include "platform/system/Random.h"

#include <chrono>
#include <random>

namespace {
std::mt19937_64& Engine() {
  static std::mt19937_64 e(0x5EEDu);
  return e;
}
}  // namespace

void Random::Seed(uint64_t seed) { Engine().seed(seed); }

void Random::SeedFromEntropy() {
  try {
    std::random_device device;  // the kernel's getrandom on Linux
    std::seed_seq seq{device(), device(), device(), device()};
    Engine().seed(seq);
  } catch (const std::exception&) {
    // No entropy source at all: the clock still differs from launch to launch.
    Engine().seed(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                  uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
  }
}

int Random::Range(int low, int high) {
  if (high <= low) return low;
  std::uniform_int_distribution<int> d(low, high - 1);
  return d(Engine());
}

float Random::Value() {
  // 2^24 + 1 evenly spaced values from 0 to 1 inclusive.
  std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
  return static_cast<float>(d(Engine())) / static_cast<float>(1u << 24);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }
