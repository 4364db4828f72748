#pragma once
// Timing of a card's centring and fading routines.

#include "platform/ui/AnimationCurve.h"

struct CenterAnimationVariantButtonSettingsSO {
  AnimationCurve fadeVariantButtonCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
  float fadeVariantButtonSpeed = 0.8f;  // progress per second
  AnimationCurve moveVariantButtonCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
  float moveVariantButtonSpeed = 0.8f;

  static CenterAnimationVariantButtonSettingsSO& Game() {
    static CenterAnimationVariantButtonSettingsSO so;
    return so;
  }
};
