#pragma once
// Moves a transform from startPos to endPos on the chosen axes, relative to
// its parent when localPosition is set, else in world space.

#include "platform/core/Math.h"
#include "uikit/AnimCurvePlayer.h"

class AnimTransformPositionPlayer : public AnimCurvePlayer {
 public:
  Ref<SceneObject> m_transform;  // the object whose transform moves
  bool localPosition = false;
  Vec3 startPos{};
  Vec3 endPos{};
  bool modifyX = true;
  bool modifyY = true;
  bool modifyZ = true;

 protected:
  void SetValueFromProgress(float progress) override;
};
