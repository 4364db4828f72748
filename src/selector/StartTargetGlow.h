#pragma once
// Shows which card the big start button will start: while the button can be
// pressed, the card nearest the middle of the strip (the one it starts) wears
// its start glow, pulsing; as the strip scrolls the glow moves with it.

#include "platform/core/Component.h"

class ActivityInMenu;
class ActivitySelectorManager;
class StartButtonUI;

class StartTargetGlow : public Component {
 public:
  Ref<ActivitySelectorManager> manager;
  Ref<StartButtonUI> startButtonUI;
  float pulseSpeed = 1.2f;  // pulses per second
  float minimumAlpha = 0.55f;

  // The card marked now; null while the button cannot be pressed.
  ActivityInMenu* marked() const { return marked_.get(); }

 protected:
  void OnUpdate() override;

 private:
  Ref<ActivityInMenu> marked_;
  float phase_ = 0;
};
