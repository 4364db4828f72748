/*
 * Sets the group's alpha to start + (end - start) * curve, with both ends swapped in a reverse
 * run.
 */
#include "uikit/AnimCanvasGroupPlayer.h"

void AnimCanvasGroupPlayer::OnEnable() {
  PlayOnEnableIfSet();
  // Read after the play call, so an undelayed run has already written its first alpha by then.
  if (targetCG) currentAlpha = targetCG->alpha;
}

void AnimCanvasGroupPlayer::SetValueFromProgress(float progress) {
  const float c = CurveAt(progress);
  if (!CheckTarget(targetCG != nullptr)) return;
  const float from = GetStartValue(), to = GetEndValue();
  targetCG->alpha = from + (to - from) * c;
}
