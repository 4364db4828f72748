/*
 * Keeps three things in step when a piece is tapped: the saved ID of each part type, the sprites
 * on the robot and the selected mark on the buttons. PieceSelected does this work and uses TakeOff
 * for parts that cannot be worn together. On start, C_Start consumes the news of a new piece and
 * either scrolls to its column or runs the tutorial, which ends when a piece is first put on.
 */
#include "robot/RobotCustomizeManager.h"

#include "audio/AudioManager.h"
#include "look/Names.h"
#include "model/DataManager.h"
#include "platform/core/Scenes.h"
#include "platform/system/Device.h"
#include "platform/system/Log.h"
#include "platform/system/Random.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Tween.h"
#include "robot/RobotAnimatorController.h"
#include "robot/UIRobotPieceButton.h"
#include "services/AnalyticsManager.h"
#include "shell/CurtainsManager.h"
#include "uikit/ScrollRectExtensions.h"

void RobotCustomizeManager::OnCreate() {
  s_instance = this;
  bHasPlayedUnlockSound = false;
}

void RobotCustomizeManager::OnStart() { StartRoutine(C_Start()); }

void RobotCustomizeManager::OnUpdate() {
  // The key is ignored while the curtains are active, so a second press cannot start another
  // change of scene during the first.
  if (Device::BackKeyDown() && !CurtainsManager::AreCurtainsCurrentlyActive()) B_BackButton();
}

Routine RobotCustomizeManager::C_Start() {
  AnalyticsManager::SendEnterScene(GameAnalyticScene::robotCustomize);
  // Hidden on every start, because C_ShowTutorial is what switches them on again.
  if (tutorialFinger) tutorialFinger->owner()->SetActive(false);
  if (tutorialVeil) tutorialVeil->owner()->SetActive(false);
  if (!DataManager::IsThereANewPiece()) co_return;
  // Cleared at once: the piece counts as shown whether or not the player looks.
  DataManager::SetIsThereANewPiece(false);
  if (DataManager::HasDonePieceTutorial()) {
    co_await Seconds(0.1f);
    MoveScrollRectToTableColum(DataManager::NewPieceTableNumber());
  } else {
    StartRoutine(C_ShowTutorial());
  }
}

void RobotCustomizeManager::MoveScrollRectToTableColum(int tableNumber) {
  SceneObject* column = nullptr;
  switch (tableNumber) {
    case 2:
      column = column2;
      break;
    case 3:
      column = column3;
      break;
    case 4:
      column = column4;
      break;
    case 5:
      column = column5;
      break;
    case 6:
      column = column6;
      break;
    case 7:
      column = column7;
      break;
    case 8:
      column = column8;
      break;
    default:
      column = column9;
      break;
  }
  // Columns are optional; without one, or without the scroll view, the grid stays where it is.
  if (!scrollRect || !column) return;
  ScrollRectExtensions::BringChildIntoView(scrollRect, column);
}

Routine RobotCustomizeManager::C_ShowTutorial() {
  tutorialShowing_ = true;
  AnalyticsManager::SendTutorialStart();
  for (CanvasGroup* cg : {tutorialVeil.get(), tutorialFinger.get()}) {
    if (!cg) continue;
    cg->owner()->SetActive(true);
    // Made transparent before the tween starts, so the fade runs from 0 to 1 whatever alpha the
    // scene had set.
    cg->alpha = 0;
    Tween::Alpha(cg, 1, tutorialAnimTime);
  }
  const int t = DataManager::NewPieceTableNumber();
  co_await Seconds(0.1f);
  if (tutorialFinger) {
    Transform& x = tutorialFinger->transform();
    const Vec2 p = x.anchoredPosition();
    // Columns begin at table 2, so the finger's placed position belongs to that one. With
    // cellWidth 200, table 2 adds 0, table 5 adds 1000 - 400 = 600 and table 9 adds 1400. The
    // shift is relative to the current position, so a second run would add to the first.
    x.SetAnchoredPosition({p.x + t * cellWidth - 2 * cellWidth, p.y});
  }
  MoveScrollRectToTableColum(t);
}

void RobotCustomizeManager::HideTutorial() {
  // PieceSelected can call this when the tutorial was never shown; the flag keeps an end event
  // from being sent without a start.
  if (tutorialShowing_) AnalyticsManager::SendTutorialEnd();
  tutorialShowing_ = false;
  // A fade-in still running must not fight the fade-out.
  for (CanvasGroup* cg : {tutorialVeil.get(), tutorialFinger.get()})
    if (cg) Tween::KillTweensOf(cg->owner());
  if (tutorialVeil) Tween::Alpha(tutorialVeil, 0, tutorialAnimTime);
  if (!tutorialFinger) return;
  // The callback holds its own references instead of using this component, and tests them again
  // because it runs after the fade.
  Ref<CanvasGroup> finger = tutorialFinger, veil = tutorialVeil;
  Tween::Alpha(tutorialFinger, 0, tutorialAnimTime).OnComplete([finger, veil] {
    if (finger) finger->owner()->SetActive(false);
    if (veil) veil->owner()->SetActive(false);
  });
}

// Clears the saved ID, the robot's sprites and the button marks together. ID 0 stands for no
// piece, and the null piece brings back the defaults.
void RobotCustomizeManager::TakeOff(RobotPartType type) {
  DataManager::SetCurrentRobotPieceID(type, 0);
  if (robotAnimatorController) robotAnimatorController->UpdateRobotPart(type, nullptr);
  for (const auto& b : buttonList)
    if (b && b->robotPieceSO && b->robotPieceSO->robotPartType == type) b->SetSelectedUIStatus(false);
}

void RobotCustomizeManager::PieceSelected(UIRobotPieceButton* uIRobotPiece) {
  if (!uIRobotPiece || !uIRobotPiece->robotPieceSO) return;
  const RobotPieceSO& p = *uIRobotPiece->robotPieceSO;

  // Clears the old choice of this part type and the marks of pieces that exclude it. The tapped
  // button is cleared too, which is already the right result when the tap takes its piece off.
  for (const auto& b : buttonList) {
    if (!b || !b->robotPieceSO) continue;
    const RobotPieceSO& q = *b->robotPieceSO;
    if (q.robotPartType == p.robotPartType || q.excludePartType == p.robotPartType) b->SetSelectedUIStatus(false);
  }

  if (DataManager::GetCurrentRobotPieceID(p.robotPartType) == p.partID) {
    // Tapping the worn piece takes it off; the defaults show again.
    DataManager::SetCurrentRobotPieceID(p.robotPartType, 0);
    if (robotAnimatorController) robotAnimatorController->UpdateRobotPart(p.robotPartType, nullptr);
    return;
  }

  DataManager::SetCurrentRobotPieceID(p.robotPartType, p.partID);
  if (robotAnimatorController) robotAnimatorController->UpdateRobotPart(p.robotPartType, &p);
  // Exclusion works in both directions: this handles what the new piece forbids, the loop below
  // handles worn pieces that forbid the new one.
  if (p.excludePartType != RobotPartType::NaN) TakeOff(p.excludePartType);
  // A worn piece that excludes this part type comes off too (a helmet when a
  // hat goes on): its button was just unselected, and the robot must match.
  for (RobotPartType t : kWearableRobotPartTypes) {
    // The new piece's own type is skipped because its ID was stored just above. Without the
    // controller or its catalogue, a worn ID cannot be turned into a piece, so its exclusions
    // cannot be checked.
    if (t == p.robotPartType || !robotAnimatorController || !robotAnimatorController->robotPartsList) continue;
    const int worn = DataManager::GetCurrentRobotPieceID(t);
    if (worn == 0) continue;
    auto piece = RobotPartsSettings::GetRobotPieceInList(*robotAnimatorController->robotPartsList->ListFor(t), worn);
    if (piece && piece->excludePartType == p.robotPartType) TakeOff(t);
  }

  // Comes after all the clearing, since the first loop also unselected this button.
  uIRobotPiece->SetSelectedUIStatus(true);
  RandomPlayRobotHappy(false);
  // Reached only when a piece goes on, as taking one off returns earlier. The first piece gets a
  // certain cheer, and storing the flag keeps this block from running again.
  if (!DataManager::HasDonePieceTutorial()) {
    RandomPlayRobotHappy(true);
    HideTutorial();
    DataManager::SetHasDonePieceTutorial(true);
  }
}

void RobotCustomizeManager::PlayUnlockSoundOnce() {
  // The flag returns to false in OnCreate, so a newly created controller can play the sound again.
  if (bHasPlayedUnlockSound) return;
  bHasPlayedUnlockSound = true;
  ++unlockSoundPlays_;
  AudioManager::PlayEffect(unlockPieceSound);
}

void RobotCustomizeManager::RandomPlayRobotHappy(bool forcePlay) {
  // Random::Range's upper end is exclusive: 1..100, at most 20 is one in five.
  if (!forcePlay && Random::Range(1, 101) > 20) return;
  ++happyPlays_;
  AudioManager::PlayEffect(robotHappyAudio);
  if (robotAnimatorController) robotAnimatorController->PlayRandomRightAnim();
}

// The scene load is handed over as a callback. Neither lambda captures this component, so both can
// run without it.
void RobotCustomizeManager::B_BackButton() {
  CurtainsManager::BehindCurtains([] { Scenes::Load(SceneName::ActivitySelector); }, TypeOfCourtains::RIGHT_LEFT,
                                  [] { Log::Warning("RobotCustomizeManager: CurtainsManager is null"); });
}
