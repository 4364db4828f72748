#pragma once
// Scrolling a list so that an element is in view.

#include "platform/core/Math.h"

class ScrollRect;
class SceneObject;

class ScrollRectExtensions {
 public:
  // Centres `child` (an element of the content) on the viewport's origin,
  // then pulls the content back so that it still covers the viewport (the
  // first element of a long list stays at the left edge instead of centred).
  static void BringChildIntoView(ScrollRect* scrollRectInstance, SceneObject* child);
  // `from`'s rectangle in `to`'s local space (origin at the mapped
  // bottom-left corner); the zero rectangle when either is not a rectangle.
  static Rect TransformRectFromTo(SceneObject* from, SceneObject* to);
};
