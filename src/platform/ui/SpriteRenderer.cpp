/*
 * Turns a sprite into one draw entry and hit-tests the same local rectangle it draws.
 */
#include "platform/ui/SpriteRenderer.h"

#include "platform/core/SceneObject.h"

Rect SpriteRenderer::LocalRect() const {
  Vec2 s = size;
  if ((s.x <= 0 || s.y <= 0) && sprite) s = SpriteNativeSize(*sprite);
  // Shifted so the pivot lands on the local origin: 100 by 40 with pivot 0.5, 0.5 starts at -50,
  // -20.
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

void SpriteRenderer::Populate(DrawList& dl, float alpha) {
  if (!sprite) return;
  SpriteDraw d;
  d.sprite = sprite.get();
  d.tint = color.WithAlpha(color.a * alpha);
  if (d.tint.a <= 0) return;
  d.world = transform().WorldMatrix();
  d.local = LocalRect();
  d.material = material.get();
  d.flipX = flipX;
  d.flipY = flipY;
  dl.Draw(d);
}

bool SpriteRenderer::IsRaycastHit(Vec2 worldPoint) const {
  if (!sprite) return false;
  return LocalRect().Contains(transform().InverseTransformPoint(worldPoint));
}
