/*
 * Handles both label kinds through their common TextGraphic base, so one blend serves either; the
 * label is chosen anew each step.
 */
#include "uikit/AnimTextColorPlayer.h"

void AnimTextColorPlayer::SetValueFromProgress(float progress) {
  const float c = CurveAt(progress);
  TextGraphic* label = targetText ? static_cast<TextGraphic*>(targetText.get()) : targetTMPText.get();
  if (!CheckTarget(label != nullptr)) return;
  const Color v = Color::Lerp(startValue, endValue, c);
  label->color = onlyTransparency ? label->color.WithAlpha(v.a) : v;
}
