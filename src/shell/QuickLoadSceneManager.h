#pragma once
// The launch scene: plays the logo jingle (when music or sound effects are
// on), spins the loading sprite, starts loading "Company" in the background
// after 2 s and lets it in once timeBeforeSceneActivation has run out.

#include <memory>

#include "platform/core/Component.h"

struct AsyncSceneLoad;
class Animator;
class AudioSource;

class QuickLoadSceneManager : public Component {
 public:
  std::shared_ptr<AsyncSceneLoad> _operation;
  float timeBeforeSceneActivation = 5;
  float _rotateSpeed = 150;
  Ref<SceneObject> _loadingSprite;
  Ref<AudioSource> _logoJingleAudioSource;
  Ref<Animator> _logoAnimator;
  Ref<SceneObject> consoleGO;  // optional diagnostics; not driven here

  void FadeOutLogo();

 protected:
  void OnCreate() override;
  void OnStart() override { StartRoutine(C_LoadCompany()); }
  void OnUpdate() override;

 private:
  Routine C_LoadCompany();
};
