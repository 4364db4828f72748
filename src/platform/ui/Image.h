#pragma once
// A user-interface image: a sprite tinted by `color`, stretched over the
// object's rectangle (or nine-sliced, aspect-preserved, or partly filled).

#include "platform/ui/Graphic.h"

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical };

  SpriteRef sprite;  // none: a solid rectangle of `color`
  Type type = Type::Simple;
  bool preserveAspect = false;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;      // Filled only: 0..1 from the left (or bottom)
  bool fillFromEnd = false;  // fill from the right (or top) instead

  // Sizes the rectangle to the sprite's artwork.
  void SetNativeSize();
  void Populate(DrawList& dl, float alpha) override;
};
