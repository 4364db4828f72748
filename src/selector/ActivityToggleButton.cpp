/*
 * Shows and flips the two-player mark stored for the card's activity kind, feeding the value the
 * data manager returns into the inherited glow. Without activity data the glow stays as it is.
 */
#include "selector/ActivityToggleButton.h"

#include "audio/AudioManager.h"
#include "model/DataManager.h"
#include "selector/ActivityInMenu.h"

void ActivityToggleButton::OnEnable() {
  if (!activity || !activity->activitySO) return;
  UpdateUI(DataManager::GetExerciseActiveFor1vs1(activity->activitySO->activity_type));
}

void ActivityToggleButton::B_SelectToggle() {
  AudioManager::PlayButtonForwardEffect();
  if (!activity || !activity->activitySO) return;
  UpdateUI(DataManager::ToggleExerciseActiveFor1vs1(activity->activitySO->activity_type));
}
