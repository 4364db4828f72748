/*
 * Runs two separate clocks: a routine that begins the background load after 2 s, and a countdown
 * in OnUpdate that allows the loaded scene to activate. The logo's fade is triggered from outside.
 */
#include "shell/QuickLoadSceneManager.h"

#include "look/Names.h"
#include "model/DataManager.h"
#include "platform/core/Scenes.h"
#include "platform/media/AudioSource.h"
#include "platform/system/Time.h"
#include "platform/ui/Animator.h"

void QuickLoadSceneManager::OnCreate() {
  if ((DataManager::SoundEffects() || DataManager::Music()) && _logoJingleAudioSource) _logoJingleAudioSource->Play();
}

Routine QuickLoadSceneManager::C_LoadCompany() {
  co_await Seconds(2.0f);
  _operation = Scenes::LoadAdditiveAsync(SceneName::Company);
}

void QuickLoadSceneManager::OnUpdate() {
  if (_loadingSprite) {
    Transform& t = _loadingSprite->transform();
    t.SetLocalRotation(t.localRotation() + _rotateSpeed * Time::deltaTime());
  }
  if (timeBeforeSceneActivation > 0) {
    timeBeforeSceneActivation -= Time::deltaTime();
    return;
  }
  // Reached every frame once the countdown is over, so a load that begins later is still let in.
  timeBeforeSceneActivation = 0;
  // The next scene brings its own sound; there is no listener to hand over here.
  if (_operation) _operation->allowSceneActivation = true;
}

void QuickLoadSceneManager::FadeOutLogo() {
  if (_logoAnimator) _logoAnimator->SetTrigger("FadeOut");
}
