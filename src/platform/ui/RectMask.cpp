#include "platform/ui/RectMask.h"

Rect RectMask::WorldClipRect() const {
  const Transform& t = transform();
  Rect r = t.rect();
  r.x += padding.x;
  r.y += padding.y;
  r.width = std::max(0.0f, r.width - padding.x - padding.z);
  r.height = std::max(0.0f, r.height - padding.y - padding.w);
  const Mat2D m = t.WorldMatrix();
  const Vec2 p[4] = {m.Apply(r.min()), m.Apply({r.xMin(), r.yMax()}), m.Apply(r.max()),
                     m.Apply({r.xMax(), r.yMin()})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vec2& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}
