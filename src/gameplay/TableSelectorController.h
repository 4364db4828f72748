#pragma once
// The step before play: the one-table picker for practice, the several-tables
// picker for the random kinds, the robot waiting, and GO.

#include "platform/core/Component.h"

class Animator;
class ExerciseManager;
class ExerciseManager1vs1;
class GameStatus;
class RobotAnimatorController;

class TableSelectorController : public Component {
 public:
  Ref<ExerciseManager> exerciseManager;
  Ref<ExerciseManager1vs1> exerciseManager1vs1;
  Ref<Animator> animator;
  GameStatus* gameStatus = nullptr;
  Ref<SceneObject> singleSelectorGO;
  Ref<SceneObject> multipleSelectorGO;
  Ref<SceneObject> titleSingleSelectorGO;
  Ref<SceneObject> titleMultipleSelectorGO;
  Ref<RobotAnimatorController> robotAnimatorController;
  Ref<SceneObject> robotContainerGO;

  // The table step both activity scenes build: the controller on `step`,
  // wired to its pickers and titles, and the big GO button on the card.
  static TableSelectorController* Build(SceneObject* step, SceneObject* card, Animator* stepAnimator,
                                        GameStatus* status, SceneObject* single, SceneObject* multiple,
                                        SceneObject* titleSingle, SceneObject* titleMultiple);

  void B_GO();
  // GO has started the play (the step is on its way out; more taps do nothing).
  bool Started() const { return started; }

 protected:
  void OnStart() override;

 private:
  bool started = false;
};
