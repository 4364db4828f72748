#pragma once
// Fades a group's alpha from startAlpha to endAlpha (or back, in reverse).
// The only player that honours reverseStartEnd.

#include "platform/ui/CanvasGroup.h"
#include "uikit/AnimCurvePlayer.h"

class AnimCanvasGroupPlayer : public AnimCurvePlayer {
 public:
  Ref<CanvasGroup> targetCG;
  float currentAlpha = 0;  // the group's alpha when the component was enabled
  float startAlpha = 0;
  float endAlpha = 0;

  // The alpha the current direction starts from / ends at.
  float GetStartValue() const { return reverseStartEnd ? endAlpha : startAlpha; }
  float GetEndValue() const { return reverseStartEnd ? startAlpha : endAlpha; }

 protected:
  void OnEnable() override;
  void SetValueFromProgress(float progress) override;
};
