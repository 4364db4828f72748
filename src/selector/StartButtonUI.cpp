/*
 * Pulses the start label and frame between full alpha and minimunAlpha while bPingPongActive is
 * set. UpdateStartButtonUI sets that flag and makes the button pressable, and DeactivatePingPong
 * clears it, leaving both alphas where they stand.
 */
#include "selector/StartButtonUI.h"

#include "platform/system/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "uikit/ButtonAnimated.h"

void StartButtonUI::OnEnable() {
  if (unlimitedBatteryGO) unlimitedBatteryGO->SetActive(true);
}

void StartButtonUI::UpdateStartButtonUI() {
  bPingPongActive = true;
  if (startButtonAnimated) startButtonAnimated->interactable = true;
}

SceneObject* StartButtonUI::GetBatteryByIndex(int) const {
  return unlimitedBattery ? unlimitedBattery->owner() : nullptr;
}

void StartButtonUI::OnUpdate() {
  if (!bPingPongActive || !startButtonStartTextCG) return;
  const float a = startButtonStartTextCG->alpha;
  if (a >= 1) bBrightening = false;
  float step = Time::deltaTime() * flickerSpeed;
  if (a <= minimunAlpha)
    bBrightening = true;
  else if (!bBrightening)
    step = -step;
  startButtonStartTextCG->alpha += step;
  // The frame takes the label's step, not its alpha, so a difference between the two at the start
  // persists.
  if (startButtonFrameCG) startButtonFrameCG->alpha += step;
}
