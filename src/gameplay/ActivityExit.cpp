/*
 * Guards the exit with one flag shared by both ways out: once either returns true, later calls
 * return false before any prompt, event or sound. Nothing resets the flag.
 */
#include "gameplay/ActivityExit.h"

#include "audio/AudioManager.h"
#include "services/AnalyticsManager.h"
#include "shell/AskReviewManager.h"

bool ActivityExit::FromEndPanel(bool reviewDue) {
  if (leaving_) return false;
  leaving_ = true;
  if (reviewDue) AskReviewManager::CheckForOpenAskForReview();
  return true;
}

bool ActivityExit::Back(const std::string& abandonAction) {
  if (leaving_) return false;
  leaving_ = true;
  AnalyticsManager::SendAction(GameAnalyticScene::activity, abandonAction);
  AudioManager::PlayButtonBackEffect();
  return true;
}
