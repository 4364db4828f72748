#pragma once
// Scales targetT (if set, else targetRT) from startPos to endPos on the chosen
// axes; the other axes keep their present local scale.

#include "platform/core/Math.h"
#include "uikit/AnimCurvePlayer.h"

class AnimScalePlayer : public AnimCurvePlayer {
 public:
  Ref<SceneObject> targetRT;  // a user-interface object
  Ref<SceneObject> targetT;   // any object; wins over targetRT
  Vec3 startPos{1, 1, 1};
  Vec3 endPos{1, 1, 1};
  bool modifyX = false;
  bool modifyY = false;
  bool modifyZ = false;

 protected:
  void SetValueFromProgress(float progress) override;
};
