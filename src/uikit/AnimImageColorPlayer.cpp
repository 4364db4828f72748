/*
 * Blends the two colours by the curve's value and reads the present colour back when just the
 * alpha may change.
 */
#include "uikit/AnimImageColorPlayer.h"

void AnimImageColorPlayer::SetValueFromProgress(float progress) {
  const float c = CurveAt(progress);
  if (!CheckTarget(targetImage != nullptr)) return;
  const Color v = Color::Lerp(startValue, endValue, c);  // unclamped: overshooting curves overshoot
  targetImage->color = onlyTransparency ? targetImage->color.WithAlpha(v.a) : v;
}
