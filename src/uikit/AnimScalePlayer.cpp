/*
 * Blends the two scales by the curve's value, choosing the target anew at each step, so a changed
 * targetT takes effect mid-run.
 */
#include "uikit/AnimScalePlayer.h"

void AnimScalePlayer::SetValueFromProgress(float progress) {
  const float c = CurveAt(progress);
  SceneObject* target = targetT ? targetT.get() : targetRT.get();
  if (!CheckTarget(target != nullptr)) return;
  Transform& t = target->transform();
  const Vec3 now = t.localScale();
  const Vec3 v = startPos + (endPos - startPos) * c;
  t.SetLocalScale({modifyX ? v.x : now.x, modifyY ? v.y : now.y, modifyZ ? v.z : now.z});
}
