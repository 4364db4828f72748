#include "scenes/RegisterScenes.h"

#include "platform/core/Scenes.h"
#include "scenes/DevRobotScene.h"
#include "scenes/DevLanguagesScene.h"
#include "scenes/Gallery.h"

void RegisterGameScenes() {
  RegisterGalleryScene();
  RegisterDevLanguagesScene();
  RegisterDevRobotScene();
}
