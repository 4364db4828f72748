/*
 * Builds the table step, chooses which picker it shows and turns a press of GO into the start of a
 * game. Build creates the button and wires what it is given, but leaves the managers and the robot
 * references for the caller to assign. On start, the selected activity decides between the two
 * pickers. B_GO applies the same test again, checks the table selection if needed, hides the step
 * and hands control to one manager.
 */
#include "gameplay/TableSelectorController.h"

#include "gameplay/ExerciseManager.h"
#include "gameplay/ExerciseManager1vs1.h"
#include "localization/Localizator.h"
#include "look/SceneKit.h"
#include "look/UIKit.h"
#include "model/ActivitySO.h"
#include "model/DataManager.h"
#include "model/GameStatus.h"
#include "platform/system/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/FocusFirst.h"
#include "robot/RobotAnimatorController.h"
#include "uikit/ButtonAnimated.h"

namespace {
void Show(const Ref<SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

TableSelectorController* TableSelectorController::Build(SceneObject* step, SceneObject* card, Animator* stepAnimator,
                                                        GameStatus* status, SceneObject* single, SceneObject* multiple,
                                                        SceneObject* titleSingle, SceneObject* titleMultiple) {
  auto go = UIKit::AnimatedButton(card, "GO", "GO!", "icon_play", {0.5f, 0}, {0, 120}, {420, 160}, Palette::Green);
  if (go.label) Localizator::Add(go.label);
  go.object->AddComponent<FocusFirst>();  // focus: the keyboard starts on GO
  auto* selector = step->AddComponent<TableSelectorController>();
  selector->animator = stepAnimator;
  selector->gameStatus = status;
  selector->singleSelectorGO = single;
  selector->multipleSelectorGO = multiple;
  selector->titleSingleSelectorGO = titleSingle;
  selector->titleMultipleSelectorGO = titleMultiple;
  // The listener captures a Ref and tests it, so a click arriving after the selector is gone does
  // nothing.
  Ref<TableSelectorController> sref(selector);
  go.animated->OnClickFunction.AddListener([sref] {
    if (sref) sref->B_GO();
  });
  return selector;
}

void TableSelectorController::OnStart() {
  Show(robotContainerGO, true);
  if (robotAnimatorController) robotAnimatorController->PlayIdle2();
  // A missing status or activity counts as practice, so the step still shows a usable picker. B_GO
  // must keep the same condition, or it would validate a picker the player was not shown.
  const bool practice = !gameStatus || !gameStatus->activity_selected ||
                        gameStatus->activity_selected->activity_type == ActivityKind::TABLE_PRACTICE;
  Show(singleSelectorGO, practice);
  Show(titleSingleSelectorGO, practice);
  Show(multipleSelectorGO, !practice);
  Show(titleMultipleSelectorGO, !practice);
}

void TableSelectorController::B_GO() {
  // A second tap while the step fades out would start a second game.
  if (started) return;
  const bool practice = !gameStatus || !gameStatus->activity_selected ||
                        gameStatus->activity_selected->activity_type == ActivityKind::TABLE_PRACTICE;
  if (!practice) {
    // Table 1 alone is not enough to play a random kind.
    bool any = false;
    // Looks for one selected table from 2 to 9 and stops at the first: with only 1 selected the
    // result is false, with 1 and 4 the loop ends after t = 4.
    for (int t = 2; t <= 9 && !any; ++t) any = DataManager::GetTableSelectedStatus(t);
    // Returns before `started` is set, so the player can pick a table and press GO again.
    if (!any) return;
  }
  started = true;
  if (animator) animator->Play("Hide");
  // The single-player manager takes precedence if both are assigned.
  if (exerciseManager)
    exerciseManager->StartGame();
  else if (exerciseManager1vs1)
    exerciseManager1vs1->StartGame();
  else
    Log::Error("Assign a manager instance");
}
