#pragma once
// The game's uniform random source. Seedable so headless runs and tests repeat;
// a launch without a seed takes one from the system's entropy, so no two
// launches (and no two installs' tokens) are alike.

#include <cstdint>

class Random {
 public:
  static void Seed(uint64_t seed);
  static void SeedFromEntropy();
  // Uniform integer in [low, high); low when the range is empty.
  static int Range(int low, int high);
  // Uniform float in [min, max], both ends included.
  static float Range(float min, float max);
  // Uniform float in [0, 1], both ends included.
  static float Value();
};
