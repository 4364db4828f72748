/*
 * Insets the rectangle, then bounds its world corners.
 */
#include "platform/ui/RectMask.h"

Rect RectMask::WorldClipRect() const {
  const Transform& t = transform();
  Rect r = t.rect();
  r.x += padding.x;
  r.y += padding.y;
  // Insets wider than the rectangle leave an empty clip, not a negative size.
  r.width = std::max(0.0f, r.width - padding.x - padding.z);
  r.height = std::max(0.0f, r.height - padding.y - padding.w);
  const Mat2D m = t.WorldMatrix();
  const Vec2 p[4] = {m.Apply(r.min()), m.Apply({r.xMin(), r.yMax()}), m.Apply(r.max()), m.Apply({r.xMax(), r.yMin()})};
  return Rect::Around(p);
}
