/*
 * Passes the device, renderer, display and input layers callbacks that reach up into the world,
 * screen, canvases and event system.
 */
#include "platform/ui/EngineLinks.h"

#include "platform/core/World.h"
#include "platform/media/Display.h"
#include "platform/media/Renderer.h"
#include "platform/media/Screen.h"
#include "platform/system/Device.h"
#include "platform/system/Input.h"
#include "platform/ui/CanvasWalk.h"
#include "platform/ui/EventSystem.h"

void LinkEngineLayers() {
  // Each lambda asks the world or screen when called, so no state is copied here.
  Device::Link({
      .paused = [] { return World::Get().paused(); },
      .setPaused = [](bool p) { World::Get().SetPaused(p); },
      .portrait = [] { return Screen::orientation() == ScreenOrientation::Portrait; },
      .showPortrait =
          [](bool p) { Screen::SetOrientation(p ? ScreenOrientation::Portrait : ScreenOrientation::Landscape); },
  });
  Renderer::SetSceneSource(CanvasWalk::Record);
  // These four only queue; handlers run later, when EventSystem's Input hook drains the queue.
  Display::SetPointerSink(
      {EventSystem::PointerDown, EventSystem::PointerMove, EventSystem::PointerUp, EventSystem::Wheel});
  Input::Install([](std::function<void()> step) { World::Get().AddHook(HookPhase::Input, std::move(step)); });
}
