#pragma once
// Blends a label's colour (the plain label if set, else the rich one) from
// startValue to endValue, or only its alpha with onlyTransparency.

#include "platform/ui/Text.h"
#include "uikit/AnimCurvePlayer.h"

class AnimTextColorPlayer : public AnimCurvePlayer {
 public:
  Ref<Text> targetText;
  Ref<RichText> targetTMPText;
  Color currentColor{};  // not used by the player
  bool onlyTransparency = false;
  Color startValue = Color::Clear();
  Color endValue = Color::Clear();

 protected:
  void SetValueFromProgress(float progress) override;
};
