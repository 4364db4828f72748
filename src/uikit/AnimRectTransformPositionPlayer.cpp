/*
 * Reads the present position at each step, so other code can move the axis that is switched off
 * during a run.
 */
#include "uikit/AnimRectTransformPositionPlayer.h"

void AnimRectTransformPositionPlayer::SetValueFromProgress(float progress) {
  const float c = CurveAt(progress);
  if (!CheckTarget(targetRT != nullptr)) return;
  Transform& t = targetRT->transform();
  const Vec2 now = t.anchoredPosition();
  const Vec2 v = startPos + (endPos - startPos) * c;
  t.SetAnchoredPosition({modifyX ? v.x : now.x, modifyY ? v.y : now.y});
}
