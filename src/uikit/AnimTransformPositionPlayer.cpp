/*
 * Reads and writes in the same space, local or world, so an axis that is switched off gets its own
 * present value back.
 */
#include "uikit/AnimTransformPositionPlayer.h"

void AnimTransformPositionPlayer::SetValueFromProgress(float progress) {
  const float c = CurveAt(progress);
  if (!CheckTarget(m_transform != nullptr)) return;
  Transform& t = m_transform->transform();
  const Vec3 now = localPosition ? t.localPosition() : t.position();
  const Vec3 v = startPos + (endPos - startPos) * c;
  const Vec3 out{modifyX ? v.x : now.x, modifyY ? v.y : now.y, modifyZ ? v.z : now.z};
  if (localPosition)
    t.SetLocalPosition(out);
  else
    t.SetPosition(out);
}
