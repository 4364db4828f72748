#pragma once
// One recorded answer in a line, for the fact record's tests.

#include <cstdint>
#include <string>

#include "profiles/FactRecorder.h"

inline FactAnswer A(int a, int b, FactOutcome o, double s, const std::string& day = "2026-12-20", int64_t at = 100) {
  FactAnswer f;
  f.a = a;
  f.b = b;
  f.outcome = o;
  f.seconds = s;
  f.day = day;
  f.at = at;
  return f;
}
constexpr FactOutcome R = FactOutcome::Right, W = FactOutcome::Wrong, S = FactOutcome::Skipped;
