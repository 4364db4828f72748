#include "shell/CompanySceneManager.h"

#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "scenes/ProfilePickerScene.h"
#include "shell/ConstValues.h"
#include "shell/QuickLoadSceneManager.h"
#include "shell/StartUpGate.h"

Routine CompanySceneManager::LoadMenuScene() {
  co_await Seconds(1.0f);
  co_await Until([] { return StartUpGate::AllowLoadMenu; });
  FadeOutLogo();
  co_await Seconds(1.175f);
  // profiles: the child picker comes first when several children play here
  Scenes::Load(ProfilePickerScene::SceneAfterLogos());
}

void CompanySceneManager::FadeOutLogo() {
  if (auto* launch = World::Get().FindObjectOfType<QuickLoadSceneManager>()) launch->FadeOutLogo();
}
