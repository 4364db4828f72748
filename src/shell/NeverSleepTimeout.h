#pragma once
// Keeps the screen awake while the game runs (a child thinking over a sum
// must not find the screen dark).

#include "platform/core/Component.h"
#include "platform/system/Device.h"

class NeverSleepTimeout : public Component {
 protected:
  void OnStart() override { Device::SetSleepTimeout(Device::kNeverSleep); }
};
