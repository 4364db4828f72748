/*
 * Takes a pointer's world point back into the rectangle's own space for the hit check, and gathers
 * the animated scale by walking up the parents.
 */
#include "platform/ui/Graphic.h"

#include <cmath>

bool Graphic::IsRaycastHit(Vec2 worldPoint) const {
  const Transform& t = transform();
  const Mat2D m = t.WorldMatrix();
  // A rectangle squashed to nothing (scale 0) cannot be hit.
  if (m.a * m.d - m.b * m.c == 0) return false;
  return t.rect().Contains(m.Inverse().Apply(worldPoint));
}

Vec2 Graphic::MovingScale() const {
  Vec2 moving{1, 1};
  for (const Transform* t = &transform(); t; t = t->parent())
    if (t->ScaleMoving()) {
      const Vec3 k = t->localScale();
      // Magnitudes only, so a mirrored parent does not flip the result.
      moving = {moving.x * std::fabs(k.x), moving.y * std::fabs(k.y)};
    }
  return moving;
}
