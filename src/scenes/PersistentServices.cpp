#include "scenes/PersistentServices.h"

#include "audio/AudioManager.h"
#include "services/AskReviewManager.h"
#include "shell/CurtainsManager.h"

void SpawnPersistentServices() {
  if (!AudioManager::Instance()) AudioManager::Spawn();
  if (!CurtainsManager::Instance()) CurtainsManager::Spawn();
  if (!AskReviewManager::Instance()) AskReviewManager::Spawn();
}
