#pragma once
// Moves a rectangle's anchored position from startPos to endPos on the chosen
// axes (the other axis keeps its present value).

#include "platform/core/Math.h"
#include "uikit/AnimCurvePlayer.h"

class AnimRectTransformPositionPlayer : public AnimCurvePlayer {
 public:
  Ref<SceneObject> targetRT;  // an object with a rectangle transform
  Vec2 startPos{};
  Vec2 endPos{};
  bool modifyX = false;
  bool modifyY = false;

 protected:
  void SetValueFromProgress(float progress) override;
};
