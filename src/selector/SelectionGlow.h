#pragma once
// The selection glow of a card's glow buttons: an overlay layer faded in,
// pulsing while shown, and faded out. Shared by ActivityToggleButton and
// ActivityVariantButton, which differ only in what enabling and pressing do.

#include "platform/core/Component.h"
#include "selector/ActivityVariantButtonSettingSO.h"

class Canvas;
class CanvasGroup;

class SelectionGlow : public Component {
 public:
  Ref<Canvas> selectedCanvas;            // disabling it hides the overlay completely
  Ref<CanvasGroup> selectedCanvasGroup;  // the overlay's alpha
  ActivityVariantButtonSettingSO* activityVariantButtonSettingSO = &ActivityVariantButtonSettingSO::Game();
  bool bPingPongActive = false;
  bool bBrightening = false;

  // Stops any fade and fades in from alpha 0, then pulses.
  void ShowSelectedUI();
  // Only when the overlay is on: stops any fade and fades out from where it is.
  void HideSelectedUI();
  void UpdateUI(bool status) { status ? ShowSelectedUI() : HideSelectedUI(); }

 protected:
  void OnUpdate() override;

 private:
  Routine C_ShowSelectedUI();
  Routine C_HideSelectedUI();
};
