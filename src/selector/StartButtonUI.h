#pragma once
// The start-button display of the selector: a frame and a start label that
// pulse while starting is possible, the pressable button, and the battery
// that flies to the chosen card when an activity starts.

#include "platform/core/Component.h"

class ButtonAnimated;
class CanvasGroup;
class Image;

class StartButtonUI : public Component {
 public:
  Ref<CanvasGroup> startButtonFrameCG;
  Ref<CanvasGroup> startButtonStartTextCG;  // its alpha leads the pulse
  Ref<ButtonAnimated> startButtonAnimated;
  float flickerSpeed = 0.5f;  // alpha per second
  float minimunAlpha = 0.6f;
  bool bPingPongActive = false;
  bool bBrightening = false;
  Ref<SceneObject> unlimitedBatteryGO;
  Ref<Image> unlimitedBattery;  // flies to the card

  void UpdateStartButtonUI();
  // The battery that flies (there is one, whatever the index).
  SceneObject* GetBatteryByIndex(int index) const;
  void DeactivatePingPong() { bPingPongActive = false; }

 protected:
  void OnEnable() override;
  void OnUpdate() override;
};
