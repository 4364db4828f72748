#pragma once
// Clips every graphic of its subtree (its own object included) to its
// rectangle: scroll viewports, masked panels. Nested masks intersect. Under a
// rotation the clip is the axis-aligned bounds of the rectangle's world
// corners. Clipped-away parts are neither drawn nor hit by the pointer.

#include "platform/core/Component.h"

class RectMask : public Component {
 public:
  uint32_t CanvasRoles() const override { return kClipRole; }
  // Insets from the rectangle's edges: left, bottom, right, top.
  Vec4 padding{};

  // The clip this mask contributes, in world space.
  Rect WorldClipRect() const;
};
