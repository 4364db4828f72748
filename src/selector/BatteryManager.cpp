/*
 * Passes a refresh on to the start-button display, if one is set.
 */
#include "selector/BatteryManager.h"

#include "selector/StartButtonUI.h"

void BatteryManager::UpdateUI() {
  if (startButtonUI) startButtonUI->UpdateStartButtonUI();
}
