/*
 * Joins changed window areas in the caller's list whenever one rectangle around both adds little
 * area; AddMove snaps a move's two ends to whole pixels and feeds them to AddDirty.
 */
#include "platform/media/DirtyRects.h"

#include <cmath>
#include <limits>

namespace rects {

void AddDirty(std::vector<Rect>& rects, Rect r) {
  if (Empty(r)) return;
  for (;;) {
    bool merged = false;
    for (size_t i = 0; i < rects.size(); ++i) {
      const Rect u = Union(rects[i], r);
      // Two 10x10 squares 5 apart join (250 <= 1.25 * 200); 6 apart (260) they stay separate.
      if (Overlap(rects[i], r) || Area(u) <= 1.25f * (Area(rects[i]) + Area(r))) {
        r = u;
        rects.erase(rects.begin() + long(i));
        merged = true;
        break;
      }
    }
    if (!merged) break;  // r may now reach others: go round again until it does not
  }
  rects.push_back(r);
  while (rects.size() > kMaxDirty) {
    size_t bi = 0, bj = 1;
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const float grow = Area(Union(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
        if (grow < best) best = grow, bi = i, bj = j;
      }
    const Rect u = Union(rects[bi], rects[bj]);
    // bj is always above bi, so erasing it first keeps bi valid.
    rects.erase(rects.begin() + long(bj));
    rects.erase(rects.begin() + long(bi));
    // The union may now reach others, so it goes through the joining again; the list is two
    // shorter, so this ends.
    AddDirty(rects, u);
  }
}

Rect Snap(Rect r, Vec2 window) {
  r = Intersect(r, {0, 0, window.x, window.y});
  if (Empty(r)) return {};
  const float x0 = std::floor(r.xMin()), y0 = std::floor(r.yMin());
  return {x0, y0, std::ceil(r.xMax()) - x0, std::ceil(r.yMax()) - y0};
}

void AddMove(std::vector<Rect>& rects, Rect was, Rect is, Vec2 window) {
  was = Snap(was, window), is = Snap(is, window);
  // An empty side has no area and the union is the other side, so appearing or vanishing gives one
  // rectangle.
  if (Area(Union(was, is)) <= 1.25f * (Area(was) + Area(is))) {
    AddDirty(rects, Snap(Union(was, is), window));
  } else {
    AddDirty(rects, was);
    AddDirty(rects, is);
  }
}

}  // namespace rects
