/*
 * Pulses the highlight if a new robot piece is waiting at start, and hands a press to the
 * selector's controller, which does the leaving.
 */
#include "selector/GoToRobotButton.h"

#include "audio/AudioManager.h"
#include "model/DataManager.h"
#include "platform/system/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "selector/ActivitySelectorManager.h"

void GoToRobotButton::OnStart() {
  if (!robotHighlightCG) return;
  // Also the low end of the pulse, which climbs to 1 in half a second.
  robotHighlightCG->alpha = 0;
  if (DataManager::IsThereANewPiece()) pulse_ = Tween::Alpha(robotHighlightCG, 1, 0.5f).SetLoopPingPong(-1);
}

void GoToRobotButton::B_RobotCustomize() {
  AudioManager::PlayButtonForwardEffect();
  if (ActivitySelectorManager* m = ActivitySelectorManager::Instance())
    m->GoToRobotCustomize();
  else
    Log::Warning("GoToRobotButton: no ActivitySelectorManager");
}
