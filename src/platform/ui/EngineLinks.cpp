#include "platform/ui/EngineLinks.h"

#include "platform/core/World.h"
#include "platform/system/Device.h"
#include "platform/system/Input.h"
#include "platform/ui/Screen.h"

void LinkSystemServices() {
  Device::Link({
      .paused = [] { return World::Get().paused(); },
      .setPaused = [](bool p) { World::Get().SetPaused(p); },
      .portrait = [] { return Screen::orientation() == ScreenOrientation::Portrait; },
      .showPortrait =
          [](bool p) { Screen::SetOrientation(p ? ScreenOrientation::Portrait : ScreenOrientation::Landscape); },
  });
  Input::Install([](std::function<void()> step) { World::Get().AddHook(HookPhase::Input, std::move(step)); });
}
