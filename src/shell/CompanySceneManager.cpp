/*
 * Waits out the logo time and the start-up gate, then has the launch scene's component fade its
 * logo and loads the next scene.
 */
#include "shell/CompanySceneManager.h"

#include "look/Names.h"
#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "profiles/ProfileStore.h"
#include "shell/QuickLoadSceneManager.h"
#include "shell/StartUpGate.h"

Routine CompanySceneManager::LoadMenuScene() {
  co_await Seconds(1.0f);
  co_await Until([] { return StartUpGate::AllowLoadMenu; });
  FadeOutLogo();
  co_await Seconds(1.175f);
  // Chosen only after the waits, so the picker is decided on the latest profile state.
  Scenes::Load(SceneAfterLogos());
}

const char* CompanySceneManager::SceneAfterLogos() {
  return ProfileStore::NeedsPicker() ? SceneName::ProfilePicker : SceneName::Menu;
}

void CompanySceneManager::FadeOutLogo() {
  if (auto* launch = World::Get().FindComponent<QuickLoadSceneManager>()) launch->FadeOutLogo();
}
