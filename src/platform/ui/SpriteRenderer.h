#pragma once
// A sprite placed in the world by a plain transform (the robot's body parts):
// drawn centred on the object's position at `size` reference units (the
// artwork's native size when size is zero). Not a touch target by default.

#include "platform/ui/Graphic.h"

class SpriteRenderer : public Graphic {
 public:
  SpriteRenderer() { raycastTarget = false; }
  SpriteRef sprite;  // none: draws nothing
  Vec2 size{0, 0};
  Vec2 pivot{0.5f, 0.5f};  // where the object's position sits on the sprite
  bool flipX = false, flipY = false;

  Rect LocalRect() const;
  void Populate(DrawList& dl, float alpha) override;
  bool IsRaycastHit(Vec2 worldPoint) const override;
  bool DrawsSomething() const override { return sprite != nullptr; }
};
