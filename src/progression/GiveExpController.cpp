/*
 * Runs the end-of-activity experience screen as a chain of timed coroutines over a list of table
 * rows. ShowExpCanvas resets the animations and rows, stores the awards through SaveAward and only
 * then starts C_PlayGiveExpAnim, so the timeline changes what is seen and not what is earned. Its
 * stages fan out to the rows through small loops that skip null entries. bonusMultiplier, read
 * once during set-up, ties the saved award to the displayed one. During the pour the rows report
 * back through awardPending(), which both the removal of the stored marker and the new-piece news
 * wait for.
 */
#include "progression/GiveExpController.h"

#include <charconv>

#include "audio/AudioManager.h"
#include "gameplay/ExerciseManager.h"
#include "localization/LocalizationManager.h"
#include "model/DataManager.h"
#include "model/GameStatus.h"
#include "platform/system/Log.h"
#include "platform/system/StdShims.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "progression/GiveExpTable.h"
#include "progression/NewPieceAnnouncement.h"
#include "uikit/AnimCanvasGroupPlayer.h"
#include "uikit/AnimImageColorPlayer.h"
#include "uikit/AnimRectTransformPositionPlayer.h"
#include "uikit/AnimTextColorPlayer.h"

namespace {
void Play(AnimCurvePlayer* p) {
  if (p) p->PlayAnim();
}

// Puts a player back at its forward starting state without playing it. The direction flag is
// cleared before SetInitialState, in case an earlier play left it reversed.
void Start(AnimCurvePlayer* p) {
  if (!p) return;
  p->CancelAnim();
  p->reverseStartEnd = false;
  p->SetInitialState();
}

// Writes 1.5 as "1.5" and 2 as "2", without the padding zeros of std::to_string. to_chars adds no
// terminating null, so the end of the text has to come from r.ptr.
std::string PlainDecimal(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest text that reads back the same
  return std::string(buf, r.ptr);
}
}  // namespace

GameStatus& GiveExpController::Status() const { return gameStatus ? *gameStatus : GameStatus::Get(); }

void GiveExpController::ShowExpCanvas(bool bIsNewMaxScore) {
  // Once per activity: a second opening would count the same answers again.
  if (opened_) {
    Log::Warning("GiveExpController: the experience screen is already open");
    return;
  }
  opened_ = true;
  owner()->SetActive(true);
  SetUpInitialState();
  if (animator) animator->Play("Show", 0, 0);
  AudioManager::PlayEffect(fadeIn);
  PlayGiveExpAnim();
  if (!bIsNewMaxScore) {
    if (scoreTitleText) LocalizationManager::LocalizeStringAndFontToText("Score", scoreTitleText.get());
  } else {
    if (newScoreParticlesGO) newScoreParticlesGO->SetActive(true);
    if (scoreTitleText) LocalizationManager::LocalizeStringAndFontToText("New high score", scoreTitleText.get());
    AudioManager::PlayEffect(newScoreEffect);
  }
}

void GiveExpController::SetUpInitialState() {
  sequenceDone_ = false;
  // The casts give the list one element type: the players are of different classes, and a braced
  // list does not deduce their common base.
  for (AnimCurvePlayer* p :
       {static_cast<AnimCurvePlayer*>(scoreRTAnim.get()), static_cast<AnimCurvePlayer*>(bonusFadeInAnim.get()),
        static_cast<AnimCurvePlayer*>(bonusMoveDownAnim.get()), static_cast<AnimCurvePlayer*>(borderAnim.get()),
        static_cast<AnimCurvePlayer*>(timesTablesTextAnim.get()), static_cast<AnimCurvePlayer*>(levelsTextAnim.get())})
    Start(p);
  if (menuButtonGO) menuButtonGO->SetActive(false);
  if (endTrayGO) {
    Tween::KillTweensOf(endTrayGO.get());
    endTrayGO->transform().SetAnchoredPosition(endTrayHiddenPos);
    endTrayGO->SetActive(false);
  }
  if (newPieceAnnouncement) newPieceAnnouncement->Hide();
  bonusMultiplier = Status().GetExpMultiplierFromCurrentScore();
  if (bonusMultiplierText) bonusMultiplierText->SetText(PlainDecimal(bonusMultiplier));
  if (currentScoreText) currentScoreText->SetText(std::to_string(Status().currentScore));
  // Has to come before SaveAward: a row's SetUp works out baseGainExp and clears its saved flag,
  // without which it would refuse the new award.
  for (const auto& row : giveExpTableList)
    if (row) row->SetUp();
  SaveAward();
}

void GiveExpController::SaveAward() {
  // Every row's award, bonus included, and what the screen has still to show,
  // in one transaction before anything pours: a kill from here on leaves
  // old + award. A marker left by a screen that was cut short is replaced.
  DataManager::Together oneWrite;
  std::string toShow;
  for (const auto& row : giveExpTableList) {
    if (!row) continue;
    row->SaveAward(GiveExpTable::GainWithBonus(row->baseGainExp, bonusMultiplier));
    // Goes by the amount really stored, so a row that earned nothing or could not save gets no
    // entry.
    if (row->savedAward() <= 0) continue;
    if (!toShow.empty()) toShow += ',';
    // An entry is table:experience before+award. Table 7 with 120 stored and 45 earned, then table
    // 8 with 0 and 30, give "7:120+45,8:0+30".
    toShow += std::to_string(row->tableNumber) + ':' + std::to_string(row->savedFromExp()) + '+' +
              std::to_string(row->savedAward());
  }
  // Nothing earned stores nothing (unless an old marker is to be replaced).
  if (!toShow.empty() || !DataManager::ExpAwardToShow().empty()) DataManager::SetExpAwardToShow(toShow);
  markerToClear_ = !toShow.empty();
}

void GiveExpController::PlayGiveExpAnim() { StartRoutine(C_PlayGiveExpAnim()); }

// With nine rows the timed waits add up to 9.85 s with a bonus (1.2 + 0.5 + 1.35 + 1.5 + 3.3 +
// 2.0) and to 8.05 s without, where 1.5 replaces 3.3. The order matters: the bonus step fills the
// rows' totalGainExp, which the pour then reads.
Routine GiveExpController::C_PlayGiveExpAnim() {
  co_await Seconds(1.2f);
  Play(scoreRTAnim.get());
  co_await Seconds(0.5f);
  Play(timesTablesTextAnim.get());
  Play(levelsTextAnim.get());
  co_await C_ShowTableAndCorrectCount();
  co_await Seconds(1.5f);
  AudioManager::PlayEffect(scoreToExpEffect);
  co_await C_ConvertCorrectsToExp();
  if (bonusMultiplier > 1) {
    co_await Seconds(0.5f);
    AudioManager::PlayEffect(bonusFadeInEffect);
    Play(bonusFadeInAnim.get());
    Play(bonusMoveDownAnim.get());
    co_await Seconds(1.0f);
    Play(bonusMoveToCenterAnim.get());
    co_await Seconds(0.3f);
    Ref<GiveExpController> self(this);
    // A lambda because it can run in two ways: as the callback given to the reverse fade, or
    // directly when there is no fade player. The Ref is tested because the controller may be gone
    // by the time the callback comes.
    auto applyBonus = [self] {
      if (!self) return;
      Play(self->borderHighlightAnim.get());
      AudioManager::PlayEffect(self->bonusBorderHighlight);
      self->AddBonusToExp();
    };
    if (bonusFadeInAnim)
      bonusFadeInAnim->PlayAnimReverse(nullptr, applyBonus);
    else
      applyBonus();
    co_await Seconds(1.5f);
  } else {
    // Needed even at a multiplier of 1: only this call fills a row's totalGainExp, and without it
    // the summary would read "+0".
    AddBonusToExp();
    co_await Seconds(1.5f);
  }
  GiveExpToLevel();
  co_await Seconds(2.0f);
  AudioManager::PlayEffect(appearMenuButtonEffect);
  if (menuButtonGO) menuButtonGO->SetActive(true);
  ShowEndTray();
  sequenceDone_ = true;
}

void GiveExpController::ShowEndTray() {
  if (!endTrayGO) return;
  endTrayGO->SetActive(true);
  Tween::Position(endTrayGO.get(), endTrayShownPos, 0.35f).SetEase(Ease::OutBack);
  if (newPieceAnnouncement) StartRoutine(C_AnnounceNewPiece());
}

Routine GiveExpController::C_AnnounceNewPiece() {
  // A long pour may still be filling its last segments: the news comes with
  // its end, when the piece is really earned.
  co_await Until([this] {
    // One pending row holds the news back. A row with nothing to give lowers its flag in
    // MoveExpToLevel, so it does not delay the others.
    for (const auto& row : giveExpTableList)
      if (row && row->awardPending()) return false;
    return true;
  });
  if (newPieceAnnouncement && newPieceAnnouncement->ShowIfAPieceWaits()) AudioManager::PlayEffect(bonusBorderHighlight);
}

Routine GiveExpController::C_ShowTableAndCorrectCount() {
  Play(borderAnim.get());
  for (const auto& row : giveExpTableList) {
    if (row) row->ShowTableAndCorrectCount();
    // The wait is outside the null test, so an empty slot keeps its 0.15 s in the rhythm.
    co_await Seconds(0.15f);
  }
}

Routine GiveExpController::C_ConvertCorrectsToExp() {
  for (const auto& row : giveExpTableList)
    if (row) row->ConvertCorrectsToExp();
  co_await NextFrame();
}

void GiveExpController::AddBonusToExp() {
  for (const auto& row : giveExpTableList)
    if (row) row->AddBonusToExp(bonusMultiplier);
}

void GiveExpController::GiveExpToLevel() {
  for (const auto& row : giveExpTableList)
    if (row) row->MoveExpToLevel();
  if (markerToClear_) StartRoutine(C_ForgetShownAward());
}

Routine GiveExpController::C_ForgetShownAward() {
  co_await Until([this] {
    for (const auto& row : giveExpTableList)
      if (row && row->awardPending()) return false;
    return true;
  });
  // Reached once no row is pending. A kill before this leaves the marker stored beside the full
  // award, so what was still to be shown is not lost.
  DataManager::SetExpAwardToShow("");
}

namespace {
// Out of the screen through the activity controller, or the developer
// scenes' fallback without one.
void Leave(void (ExerciseManager::*way)(), const std::function<void()>& fallback) {
  // The fallback is used only when there is no ExerciseManager; otherwise the member function
  // passed as `way` alone decides where to go.
  if (ExerciseManager* em = ExerciseManager::Instance()) {
    (em->*way)();
    return;
  }
  if (fallback) {
    fallback();
    return;
  }
  Log::Warning("GiveExpController: ExerciseManager is null");
}
}  // namespace

void GiveExpController::B_RobotButton() { Leave(&ExerciseManager::GoToRobotFromEndOfGamePanel, robotFallback); }

void GiveExpController::B_MenuButton() { Leave(&ExerciseManager::GoToSelectorFromEndOfGamePanel, menuFallback); }
