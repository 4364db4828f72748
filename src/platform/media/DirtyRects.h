#pragma once
// The rectangle arithmetic of partial redraws: where a frame differs from the
// last one drawn, kept as a few window rectangles apart.

#include <vector>

#include "platform/core/Math.h"

namespace rects {

inline bool Empty(Rect r) { return r.width <= 0 || r.height <= 0; }
inline float Area(Rect r) { return Empty(r) ? 0 : r.width * r.height; }

inline Rect Intersect(Rect a, Rect b) {
  const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

inline Rect Union(Rect a, Rect b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  const float x0 = std::min(a.xMin(), b.xMin()), y0 = std::min(a.yMin(), b.yMin());
  const float x1 = std::max(a.xMax(), b.xMax()), y1 = std::max(a.yMax(), b.yMax());
  return {x0, y0, x1 - x0, y1 - y0};
}

inline bool Overlap(Rect a, Rect b) {
  return !Empty(a) && !Empty(b) && a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() &&
         b.yMin() < a.yMax();
}

// Whole pixels around r, inside the window.
Rect Snap(Rect r, Vec2 window);

// At most this many rectangles are kept apart.
constexpr size_t kMaxDirty = 4;

// Adds r to a few rectangles kept apart: it joins one it overlaps or whose
// union with it costs little more than both; past kMaxDirty the closest two join.
void AddDirty(std::vector<Rect>& rects, Rect r);

// What a command that was drawn over `was` and is now over `is` changes:
// one rectangle around both when they are near, else each on its own.
void AddMove(std::vector<Rect>& rects, Rect was, Rect is, Vec2 window);

}  // namespace rects
