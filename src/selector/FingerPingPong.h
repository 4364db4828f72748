#pragma once
// A pointing hand in a hint: grows to 1.2 times and back, for ever.

#include "platform/core/Component.h"
#include "platform/ui/Tween.h"

class FingerPingPong : public Component {
 public:
  float animTime = 0.5f;  // one grow or one shrink

 protected:
  void OnStart() override { pulse_ = Tween::Scale(owner(), 1.2f, animTime).SetLoopPingPong(-1); }

 private:
  Tween pulse_;
};
