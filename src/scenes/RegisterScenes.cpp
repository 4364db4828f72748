#include "scenes/RegisterScenes.h"

#include "platform/core/Scenes.h"

void RegisterGameScenes() {}
