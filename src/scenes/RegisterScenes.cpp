/*
 * Fills the scene registry by calling the registration function of each scene, which hands over
 * builders under scene names. The builders run when their scene is loaded, not here. A new scene
 * needs its call in this list before it can be loaded by name.
 */
#include "scenes/RegisterScenes.h"

#include "platform/core/Scenes.h"
#include "scenes/ActividadScene.h"
#include "scenes/ActivitySelectorScene.h"
#include "scenes/CompanyScene.h"
#include "scenes/DevEffectsScene.h"
#include "scenes/DevExperienceScene.h"
#include "scenes/DevLanguagesScene.h"
#include "scenes/DevRobotScene.h"
#include "scenes/Gallery.h"
#include "scenes/LaunchScene.h"
#include "scenes/MenuScene.h"
#include "scenes/ParentsViewScene.h"
#include "scenes/ProfilePickerScene.h"
#include "scenes/RobotCustomizeScene.h"
#include "scenes/Versus1vs1Scene.h"

void RegisterGameScenes() {
  RegisterGalleryScene();
  RegisterDevLanguagesScene();
  RegisterActivitySelectorScene();
  RegisterDevRobotScene();
  RegisterDevExperienceScenes();
  ActividadScene::Register();
  Versus1vs1Scene::Register();
  RegisterRobotCustomizeScene();
  RegisterLaunchScene();
  RegisterCompanyScene();
  RegisterMenuScene();
  RegisterDevEffectsScene();
  ParentsViewScene::Register();
  ProfilePickerScene::Register();
}
