/*
 * Creates each missing program-wide service and leaves one that already has an instance alone, so
 * a scene builder can call it every time; the review card's robot is handed over as a building
 * function.
 */
#include "scenes/PersistentServices.h"

#include "audio/AudioManager.h"
#include "look/ProcessingIndicator.h"
#include "robot/RobotPrefab.h"
#include "shell/AskReviewManager.h"
#include "shell/AutoScreenRotationManager.h"
#include "shell/CurtainsManager.h"

void SpawnPersistentServices() {
  if (!AudioManager::Instance()) AudioManager::Spawn();
  if (!CurtainsManager::Instance()) CurtainsManager::Spawn();
  if (!AskReviewManager::Instance())
    AskReviewManager::Spawn([](SceneObject* card) { RobotPrefab::Build(card, {0, 0}, {250, 330}, 560, "Robot"); });
  if (!ProcessingIndicator::Instance()) ProcessingIndicator::Spawn();
  if (!AutoScreenRotationManager::Instance()) AutoScreenRotationManager::Spawn();
}
