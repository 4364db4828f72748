#pragma once
// Blends an image's colour from startValue to endValue, or only its alpha
// (keeping the tint) with onlyTransparency.

#include "platform/ui/Image.h"
#include "uikit/AnimCurvePlayer.h"

class AnimImageColorPlayer : public AnimCurvePlayer {
 public:
  Ref<Image> targetImage;
  Color currentColor{};  // not used by the player
  bool onlyTransparency = true;
  Color startValue = Color::White();
  Color endValue = Color::White();

 protected:
  void SetValueFromProgress(float progress) override;
};
