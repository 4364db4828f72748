/*
 * Switches the device between landscape and portrait by setting which orientations are allowed and
 * which one is current. Landscape is first forced to one side and released to auto-rotation two
 * seconds later by a routine that needs the live instance; portrait is set at once and needs none.
 */
#include "shell/AutoScreenRotationManager.h"

#include "platform/core/OnePerProgram.h"
#include "platform/system/Device.h"
#include "platform/system/Log.h"

void AutoScreenRotationManager::OnCreate() {
  if (!ClaimOnePerProgram(this, s_instance, created)) return;
}

void AutoScreenRotationManager::OnDestroy() { ReleaseOnePerProgram(this, s_instance, created); }

void AutoScreenRotationManager::SetHorizontalScreen() {
  using O = Device::Orientation;
  Device::SetAutorotate(O::LandscapeLeft, true);
  Device::SetAutorotate(O::LandscapeRight, true);
  Device::SetAutorotate(O::Portrait, false);
  Device::SetAutorotate(O::PortraitUpsideDown, false);
  Device::SetOrientation(O::LandscapeRight);
  // Without an instance the delayed step cannot run, and the screen stays at LandscapeRight.
  if (AutoScreenRotationManager* self = Instance())
    self->StartRoutine(self->C_AutoRotationWithDelay());
  else
    Log::Warning("AutoScreenRotationManager instance is null");
}

Routine AutoScreenRotationManager::C_AutoRotationWithDelay() {
  Log::Info("Setting to auto rotation");
  co_await Seconds(2.0f);
  // Auto-rotation chooses among the orientations allowed at this moment. After SetHorizontalScreen
  // alone these are the two landscape sides.
  Device::SetOrientation(Device::Orientation::AutoRotation);
}

void AutoScreenRotationManager::SetVerticalScreen() {
  using O = Device::Orientation;
  Device::SetOrientation(O::Portrait);
  Device::SetAutorotate(O::Portrait, true);
  Device::SetAutorotate(O::LandscapeLeft, false);
  Device::SetAutorotate(O::LandscapeRight, false);
  Device::SetAutorotate(O::PortraitUpsideDown, false);
}

SceneObject* AutoScreenRotationManager::Spawn() {
  SceneObject* o = SceneObject::Create("AutoScreenRotationManager");
  o->AddComponent<AutoScreenRotationManager>();
  return o;
}
