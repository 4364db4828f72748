#include "platform/ui/Graphic.h"

bool Graphic::IsRaycastHit(Vec2 worldPoint) const {
  const Transform& t = transform();
  const Mat2D m = t.WorldMatrix();
  // A rectangle squashed to nothing (scale 0) cannot be hit.
  if (m.a * m.d - m.b * m.c == 0) return false;
  return t.rect().Contains(m.Inverse().Apply(worldPoint));
}
