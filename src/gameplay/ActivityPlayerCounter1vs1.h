#pragma once
// One player's race counter: a row of points, one per right answer needed,
// filled as the player answers (from the far end when fillReverse is set),
// with a burst of particles on the point just won.

#include <vector>

#include "platform/core/Component.h"

class ActivityPlayerCounterFill1vs1;
class GameSettingsSO;
class ParticleEffect;

class ActivityPlayerCounter1vs1 : public Component {
 public:
  GameSettingsSO* gameSettingsSO = nullptr;
  std::vector<Ref<ActivityPlayerCounterFill1vs1>> possiblesCounterPointsList;
  std::vector<Ref<ActivityPlayerCounterFill1vs1>> actualCounterPointsList;
  bool fillReverse = false;
  int32_t totalExerciseToWin = 0;
  Ref<ParticleEffect> newPointParticles;

  void SetUsablePointsList(int32_t total);
  void UpdateCounterUI(int newTotalPoints, bool showNewScoreParticles);
  void ShowNewFillParticles(ActivityPlayerCounterFill1vs1* counterPoint);

 protected:
  void OnCreate() override;
  void OnStart() override;
};
