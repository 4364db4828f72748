#pragma once
// Refreshes the start-button display when the selector shows and whenever the
// program comes back from a pause.

#include "platform/core/Component.h"

class StartButtonUI;

class BatteryManager : public Component {
 public:
  Ref<StartButtonUI> startButtonUI;

  void UpdateUI();

 protected:
  void OnEnable() override { UpdateUI(); }
  void OnPause(bool paused) override {
    if (!paused) UpdateUI();
  }
};
