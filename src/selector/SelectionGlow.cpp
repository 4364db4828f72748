/*
 * Fades a selection overlay in, pulses it and fades it out again. Two routines run the fades and
 * OnUpdate runs the pulse, all on the same alpha; bPingPongActive is set when the fade in ends and
 * cleared when the fade out begins. Starting a fade stops the routine already running.
 */
#include "selector/SelectionGlow.h"

#include "platform/system/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"

void SelectionGlow::ShowSelectedUI() {
  StopAllRoutines();
  StartRoutine(C_ShowSelectedUI());
}

void SelectionGlow::HideSelectedUI() {
  // An overlay that is off has nothing to fade, and running routines are left alone.
  if (!selectedCanvas || !selectedCanvas->enabled()) return;
  StopAllRoutines();
  StartRoutine(C_HideSelectedUI());
}

Routine SelectionGlow::C_ShowSelectedUI() {
  if (selectedCanvas) selectedCanvas->SetEnabled(true);
  if (!selectedCanvasGroup) co_return;
  selectedCanvasGroup->alpha = 0;
  while (selectedCanvasGroup && selectedCanvasGroup->alpha < 1) {
    selectedCanvasGroup->alpha += Time::deltaTime() * activityVariantButtonSettingSO->turnOnSelectedSpeed;
    co_await NextFrame();
  }
  // The last step can overshoot 1, so the end value is set exactly.
  if (selectedCanvasGroup) selectedCanvasGroup->alpha = 1;
  bPingPongActive = true;
}

Routine SelectionGlow::C_HideSelectedUI() {
  bPingPongActive = false;
  while (selectedCanvasGroup && selectedCanvasGroup->alpha > 0) {
    selectedCanvasGroup->alpha -= Time::deltaTime() * activityVariantButtonSettingSO->turnOffSelectedSpeed;
    co_await NextFrame();
  }
  if (selectedCanvasGroup) selectedCanvasGroup->alpha = 0;
  if (selectedCanvas) selectedCanvas->SetEnabled(false);
}

void SelectionGlow::OnUpdate() {
  if (!bPingPongActive || !selectedCanvasGroup) return;
  float& a = selectedCanvasGroup->alpha;
  if (a >= 1) bBrightening = false;
  const float step = Time::deltaTime() * activityVariantButtonSettingSO->alphaPingPongSpeed;
  // With the defaults, alpha travels between 1 and 0.6 at 0.5 per second, about 0.8 s each way. A
  // step may pass a bound slightly; the next frame turns it back.
  if (a <= activityVariantButtonSettingSO->minimunPingPongAlpha) {
    bBrightening = true;
    a += step;
  } else {
    a += bBrightening ? step : -step;
  }
}
