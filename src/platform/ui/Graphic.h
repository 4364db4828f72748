#pragma once
// Base of everything drawn on a canvas: images, labels, particles, invisible
// touch areas. The renderer walks the canvases in draw order and asks each
// enabled, active graphic to Populate the draw list. Pointer hit-testing uses
// the same order (the last drawn is the first hit).

#include "platform/core/Component.h"
#include "platform/media/DrawList.h"

class Graphic : public Component {
 public:
  uint32_t CanvasRoles() const override { return kGraphicRole; }
  Color color = Color::White();
  bool raycastTarget = true;
  MaterialRef material;

  // `alpha` is the product of the group alphas above this graphic.
  virtual void Populate(DrawList& /*dl*/, float /*alpha*/) {}
  // Whether a world-space point hits this graphic (default: inside its rect).
  virtual bool IsRaycastHit(Vec2 worldPoint) const;
  // Whether the graphic draws anything; hit-testing ignores this.
  virtual bool DrawsSomething() const { return true; }
  // The part of its scale that is moving (a panel popping, a pressed
  // button): the product of the moving scales above it, (1, 1) at rest.
  Vec2 MovingScale() const;
};
