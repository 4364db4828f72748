/*
 * Turns the image's settings into one sprite draw, leaving early when tint or fill would show
 * nothing.
 */
#include "platform/ui/Image.h"

#include <cmath>

#include "platform/core/SceneObject.h"

void Image::SetNativeSize() {
  if (sprite) transform().SetSize(SpriteNativeSize(*sprite));
}

void Image::Populate(DrawList& dl, float alpha) {
  SpriteDraw d;
  d.sprite = sprite.get();
  d.tint = color.WithAlpha(color.a * alpha);
  if (d.tint.a <= 0) return;  // fully transparent images still catch the pointer
  d.world = transform().WorldMatrix();
  d.local = transform().rect();
  d.material = material.get();
  if (type == Type::Sliced) {
    // Sliced wins over preserveAspect.
    d.mode = SpriteDrawMode::Sliced;
    d.movingScale = MovingScale();
  } else if (preserveAspect) {
    d.mode = SpriteDrawMode::PreserveAspect;
  }
  // Filled may still carry preserveAspect from above. The fill is in fractions of the rectangle:
  // 0.25 from the right is x 0.75, width 0.25.
  if (type == Type::Filled) {
    const float f = Clamp01(fillAmount);
    if (f <= 0) return;
    if (fillMethod == FillMethod::Horizontal)
      d.fill = fillFromEnd ? Rect{1 - f, 0, f, 1} : Rect{0, 0, f, 1};
    else
      d.fill = fillFromEnd ? Rect{0, 1 - f, 1, f} : Rect{0, 0, 1, f};
  }
  dl.Draw(d);
}
