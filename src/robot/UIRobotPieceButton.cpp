/*
 * Decides at start whether a piece button is locked, unlocking for the first time or ready, and
 * passes taps on to the RobotCustomizeManager. The veil is also the lock state: SetVeil switches
 * it and B_Piece reads it back through IsVeiled, so a tap during the unlock animation does
 * nothing. Selection is separate, a flag and a background colour set together by
 * SetSelectedUIStatus.
 */
#include "robot/UIRobotPieceButton.h"

#include "audio/AudioManager.h"
#include "model/DataManager.h"
#include "model/GameSettingsSO.h"
#include "model/LevelingSystem.h"
#include "platform/system/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/Tween.h"
#include "robot/RobotCustomizeManager.h"
#include "shell/CurtainsManager.h"

void UIRobotPieceButton::OnStart() {
  SetThumbailUI();
  const int level = gameSettingsSO && gameSettingsSO->levelingSystem
                        ? gameSettingsSO->levelingSystem->GetCurrentLevel(tableNumber)
                        : 0;
  // Without settings the level is 0, and a button with no robotPieceHorquilla stays locked
  // whatever the level.
  if (!robotPieceHorquilla || !RobotPieceHorquilla::IsAvailable(*robotPieceHorquilla, level)) {
    // Locked; the background keeps its placed colour.
    SetVeil(true);
    SetClickZone(false);
    return;
  }
  if (ShouldShowUnlockAnim()) {
    // The click zone is left alone here; the routine enables it when the veil goes.
    StartRoutine(C_PlayUnlockAnim());
  } else {
    SetClickZone(true);
    SetVeil(false);
  }
  if (robotPieceSO) {
    SetSelectedUIStatus(DataManager::GetCurrentRobotPieceID(robotPieceSO->robotPartType) == robotPieceSO->partID);
  } else {
    SetSelectedUIStatus(false);
    // Undoes the enabling above: a button with no piece never has an unlock to show, so it took
    // the ready branch.
    SetClickZone(false);
  }
}

void UIRobotPieceButton::SetThumbailUI() {
  if (!thumbnailImage) return;
  if (!robotPieceSO) {
    thumbnailImage->owner()->SetActive(false);
    return;
  }
  thumbnailImage->owner()->SetActive(true);
  thumbnailImage->sprite = robotPieceSO->GetThumbnail();
}

bool UIRobotPieceButton::ShouldShowUnlockAnim() const {
  // Ids are unique only within a part type, so the seen flag needs both.
  return robotPieceSO && !DataManager::GetHasSeenPieceUnlock(robotPieceSO->robotPartType, robotPieceSO->partID);
}

Routine UIRobotPieceButton::C_PlayUnlockAnim() {
  SetVeil(true);
  // Unlocks happen where the player can see them, not behind the curtains.
  while (CurtainsManager::AreCurtainsCurrentlyActive()) co_await NextFrame();
  co_await Seconds(0.2f);
  // Saved before the effects start, so an interrupted fade is not replayed; until here the piece
  // still counts as unseen.
  DataManager::SetHasSeenPieceUnlock(robotPieceSO->robotPartType, robotPieceSO->partID, true);
  if (particlesGO) {
    particlesGO->SetActive(true);
    if (auto* fx = particlesGO->GetComponent<ParticleEffect>()) fx->Play();
  }
  if (auto* manager = RobotCustomizeManager::Instance()) manager->PlayUnlockSoundOnce();
  Tween::Scale(owner(), 1.2f, 0.2f).SetLoopPingPong(2);
  // The fade may end after the button is gone, so the callback checks this reference first.
  Ref<UIRobotPieceButton> self(this);
  if (notAvailableVeilCG) {
    Tween::Alpha(notAvailableVeilCG, 0, 0.2f).OnComplete([self] {
      if (!self) return;
      self->SetClickZone(true);
      self->SetVeil(false);
    });
  } else {
    SetClickZone(true);
    SetVeil(false);
  }
}

void UIRobotPieceButton::B_Piece() {
  if (IsVeiled()) return;
  if (!robotPieceSO) {
    Log::Warning("Should not be able to press piece withoput SO");
    return;
  }
  AudioManager::PlayButtonForwardEffect();
  if (auto* manager = RobotCustomizeManager::Instance()) manager->PieceSelected(this);
}

void UIRobotPieceButton::SetSelectedUIStatus(bool status) {
  selected_ = status;
  if (bgImage && gameSettingsSO)
    bgImage->color = status ? gameSettingsSO->selectedBGColor : gameSettingsSO->notSelectedBGColor;
}

bool UIRobotPieceButton::IsVeiled() const {
  // With no veil assigned this is false even for a locked button, leaving only the click zone to
  // stop taps.
  return notAvailableVeil && notAvailableVeil->enabled() && notAvailableVeil->owner()->activeSelf();
}

void UIRobotPieceButton::SetVeil(bool on) {
  if (!notAvailableVeil) return;
  // The lock and the level label are children of the veil: they go with it.
  notAvailableVeil->SetEnabled(on);
  notAvailableVeil->owner()->SetActive(on);
}

void UIRobotPieceButton::SetClickZone(bool on) {
  if (clickZone) clickZone->SetEnabled(on);
}
