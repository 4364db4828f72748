#pragma once
// Screen orientation for the two-player mode: portrait while two children
// share the device, landscape (with automatic rotation between the two
// landscape sides after 2 s) everywhere else. One per program.

#include "platform/core/Component.h"

class AutoScreenRotationManager : public Component {
 public:
  static AutoScreenRotationManager* Instance() { return s_instance.get(); }
  static void SetHorizontalScreen();
  static void SetVerticalScreen();
  static SceneObject* Spawn();

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  Routine C_AutoRotationWithDelay();
  static inline Ref<AutoScreenRotationManager> s_instance;
  static inline bool created = false;
};
