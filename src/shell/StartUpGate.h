#pragma once
// The start-up gate: asks for the remote settings and lets the menu load once
// the fetch has ended, unless the server demands an update, in which case the
// update message stays on the logos for the rest of the run. It waits at most
// maxWaitSeconds for the fetch: a slow network never keeps a child from
// playing (the local copy stays in force). One per program.

#include "platform/core/Component.h"

class Animator;
class ParentalGate;
class Text;

class StartUpGate : public Component {
 public:
  static inline bool AllowLoadMenu = false;

  Ref<Text> UpdateText;
  Ref<SceneObject> UpdateButton;
  Ref<Animator> msgAnimator;
  Ref<ParentalGate> parentalGate;  // before the store page opens
  float maxWaitSeconds = 10;

  static StartUpGate* Instance() { return s_instance.get(); }
  void ShowUpdateMessage();
  void B_Update();
  // The persistent gate with its update message (hidden).
  static SceneObject* Spawn();
  // Forgets the per-run state (tests).
  static void ResetForTests() { AllowLoadMenu = false; }

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  Routine C_WaitForSettings();
  void OpenStorePage();
  static inline Ref<StartUpGate> s_instance;
  static inline bool created = false;
};
