#pragma once
// The maker's logo scene "Company": after 1 s it waits for the start-up gate,
// fades the launch logo out and, 1.175 s later, loads the main menu (which
// replaces both logo scenes).

#include "platform/core/Component.h"

class CompanySceneManager : public Component {
 public:
  Routine LoadMenuScene();
  void FadeOutLogo();

 protected:
  void OnStart() override { StartRoutine(LoadMenuScene()); }
};
