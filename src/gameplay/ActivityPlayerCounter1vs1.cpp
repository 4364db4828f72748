/*
 * Keeps a row of points in step with a player's score in a race. OnCreate collects the points from
 * the child objects, OnStart picks as many as the race needs and empties them, and UpdateCounterUI
 * repaints the whole row from a total, so a call does not depend on the one before.
 */
#include "gameplay/ActivityPlayerCounter1vs1.h"

#include "gameplay/ActivityPlayerCounterFill1vs1.h"
#include "model/GameSettingsSO.h"
#include "platform/ui/ParticleEffect.h"

void ActivityPlayerCounter1vs1::OnCreate() {
  possiblesCounterPointsList.clear();
  for (const auto& child : owner()->children())
    if (auto* fill = child->GetComponent<ActivityPlayerCounterFill1vs1>())
      possiblesCounterPointsList.emplace_back(fill);
}

void ActivityPlayerCounter1vs1::OnStart() {
  totalExerciseToWin = gameSettingsSO ? gameSettingsSO->nEjercicios : 0;
  SetUsablePointsList(totalExerciseToWin);
  UpdateCounterUI(0, false);
}

// With five children and a total of 3, the first three stay visible. Filling in reverse stores
// them as third, second, first, so the third child fills first.
void ActivityPlayerCounter1vs1::SetUsablePointsList(int32_t total) {
  actualCounterPointsList = {};
  for (size_t i = 0; i < possiblesCounterPointsList.size(); ++i) {
    ActivityPlayerCounterFill1vs1* point = possiblesCounterPointsList[i].get();
    if (!point) continue;
    // Widened to a signed type so that a negative total hides every point instead of turning into
    // a huge unsigned number.
    if (int64_t(i) < total) {
      if (fillReverse)
        actualCounterPointsList.insert(actualCounterPointsList.begin(), point);
      else
        actualCounterPointsList.emplace_back(point);
      point->owner()->SetActive(true);
    } else {
      point->owner()->SetActive(false);
    }
  }
}

void ActivityPlayerCounter1vs1::UpdateCounterUI(int newTotalPoints, bool showNewScoreParticles) {
  for (size_t i = 0; i < actualCounterPointsList.size(); ++i) {
    ActivityPlayerCounterFill1vs1* point = actualCounterPointsList[i].get();
    if (!point) continue;
    if (int64_t(i) < newTotalPoints) {
      point->SetFillStatus(true);
      // For a total of 2 the burst goes to index 1, the second point. A total of 0, or one beyond
      // the row, matches no point and gives no burst.
      if (int64_t(i) + 1 == newTotalPoints && showNewScoreParticles) ShowNewFillParticles(point);
    } else {
      point->SetFillStatus(false);
    }
  }
}

void ActivityPlayerCounter1vs1::ShowNewFillParticles(ActivityPlayerCounterFill1vs1* counterPoint) {
  if (!newPointParticles || !counterPoint) return;
  // Moved before it plays, so the burst starts at the point itself.
  newPointParticles->transform().SetPosition(counterPoint->transform().position());
  newPointParticles->Play();
}
