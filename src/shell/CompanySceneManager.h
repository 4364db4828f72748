#pragma once
// The maker's logo scene "Company": after 1 s it waits for the start-up gate,
// fades the launch logo out and, 1.175 s later, loads the main menu (which
// replaces both logo scenes).

#include "platform/core/Component.h"

class CompanySceneManager : public Component {
 public:
  // The scene the logos hand over to: the child picker when several children
  // play here, else "Menu".
  static const char* SceneAfterLogos();
  Routine LoadMenuScene();
  void FadeOutLogo();

 protected:
  void OnStart() override { StartRoutine(LoadMenuScene()); }
};
