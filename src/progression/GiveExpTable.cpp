/*
 * Turns one table's solved exercises into stored experience and plays that gain back as steps of a
 * level bar. SetUp counts the answers and notes the experience already stored, SaveAward adds the
 * award to the store, and the pour then moves shownExp_ from savedFromExp_ up to savedFromExp_ +
 * savedAward_. The level text and bar are drawn from shownExp_, so the screen lags behind the
 * store until the pour ends. awardPending_ goes up in SetUp and comes down when the award is
 * poured, is zero, or is settled by FinishAward. awardSaved_ keeps an award from being stored
 * twice.
 */
#include "progression/GiveExpTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/AudioManager.h"
#include "model/DataManager.h"
#include "model/GameSettingsSO.h"
#include "model/GameStatus.h"
#include "model/LevelingSystem.h"
#include "platform/core/HtmlColor.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "progression/TableLevelViewer.h"
#include "uikit/AnimCanvasGroupPlayer.h"
#include "uikit/AnimRectTransformPositionPlayer.h"

// Sections: set-up and texts; appearing and converting; pouring; settling.

GameSettingsSO& GiveExpTable::Settings() const { return gameSettings ? *gameSettings : GameSettingsSO::Game(); }
GameStatus& GiveExpTable::Status() const { return gameStatusSO ? *gameStatusSO : GameStatus::Get(); }

// ---------------------------------------------------------------- set-up and texts

void GiveExpTable::SetTableNumber(int table) {
  tableNumber = table;
  if (tableNumberText) tableNumberText->SetText(TableLevelViewer::TableLabel(table));
}

void GiveExpTable::SetUp() {
  for (AnimCanvasGroupPlayer* p : {tableLevelCGAnim.get(), correctCountCGAnim.get(), expCGAnim.get()})
    if (p) {
      p->CancelAnim();
      p->reverseStartEnd = false;
      p->SetInitialState();
    }
  totalGainExp = 0;
  bonusApplied_ = false;
  awardSaved_ = false;
  savedAward_ = 0;
  // Both start from the stored experience, so the bar opens at the level the player had before
  // this activity.
  shownExp_ = savedFromExp_ = DataManager::GetTableXP(tableNumber);
  if (levelUpGO) levelUpGO->SetActive(false);
  if (gainSummaryCGAnim) {
    gainSummaryCGAnim->CancelAnim();
    gainSummaryCGAnim->SetInitialState();
  }
  // Counting comes first: PrepareUI derives baseGainExp, the count's colour and the visibility of
  // its label from correctCount.
  CalculateCorrectCount();
  PrepareUI();
  awardPending_ = true;
}

void GiveExpTable::CalculateCorrectCount() {
  correctCount = 0;
  // The status holds the solved exercises of the whole activity, so each row picks out its own
  // table and skips null entries.
  for (const EjercicioRef& e : Status().GetSolvedExecersicesList())
    if (e && e->tabla == tableNumber) ++correctCount;
}

void GiveExpTable::PrepareUI() {
  SetCurrentLevelUI();
  SetCorrectCountUI();
  SetExpUI();
}

void GiveExpTable::SetCorrectCountUI() {
  if (correctCountText) {
    correctCountText->SetText(std::to_string(correctCount));
    correctCountText->color = correctCount != 0 ? correctColor : zeroCountColor;
  }
  if (rightsTextGO) rightsTextGO->SetActive(correctCount != 0);
}

void GiveExpTable::SetExpUI() {
  const LevelingSystem* ls = Settings().levelingSystem.get();
  // Experience before the bonus: 9 right answers at 5 points each give 45. Without a levelling
  // system it is 0, and the row has nothing to pour.
  baseGainExp = correctCount * (ls ? ls->expPerMultiplication : 0);
  if (gainExpText) gainExpText->SetText(std::to_string(baseGainExp));
}

int GiveExpTable::GainWithBonus(int baseExp, float bonusMultiplier) {
  // The multiplier has two decimals: work in whole hundredths, so the product
  // a child sees is the true one (200 x 2.1 is 420; in floats it came to 419).
  const long long hundredths = std::llround(double(bonusMultiplier) * 100.0);
  // Widened before multiplying, because the product can exceed an int even when the result fits:
  // 30,000,000 x 137 is 4,110,000,000.
  const long long exp = (long long)baseExp * hundredths / 100;  // rounded down: 30 x 1.37 gives 41
  return int(std::clamp<long long>(exp, 0, std::numeric_limits<int>::max()));
}

// Changes the row's total and text, not the store. It starts from baseGainExp each time, so a
// repeated call does not add the bonus twice. bonusApplied_ tells FinishAward that totalGainExp
// already includes it.
void GiveExpTable::AddBonusToExp(float bonusMultiplier) {
  totalGainExp = GainWithBonus(baseGainExp, bonusMultiplier);
  bonusApplied_ = true;
  if (gainExpText) gainExpText->SetText(std::to_string(totalGainExp));
}

void GiveExpTable::SetCurrentLevelUI() {
  const LevelingSystem* ls = Settings().levelingSystem.get();
  if (!ls) return;
  const int level = ls->GetLevelFromExp(shownExp_);
  if (currentLevelText) currentLevelText->SetText(TableLevelViewer::LevelText(level, ls->maxLevel));
  SetFillUI(LevelingSystem::PercentageFromExp(shownExp_, ls->expPerLevel));
}

void GiveExpTable::DeactivateFills() { TableLevelViewer::ShowLevelSegments({fill1, fill2, fill3, fill4, fill5}, 0); }

void GiveExpTable::SetFillUI(float fillAmount) {
  TableLevelViewer::ShowLevelSegments({fill1, fill2, fill3, fill4, fill5}, fillAmount);
}

void GiveExpTable::HideTableLevel() {
  if (correctCount == 0 && tableLevelCGAnim) tableLevelCGAnim->PlayAnimReverse();
}

// ---------------------------------------------------------------- appearing and converting

void GiveExpTable::ShowTableAndCorrectCount() { StartRoutine(C_ShowTableAndCorrectCount()); }

Routine GiveExpTable::C_ShowTableAndCorrectCount() {
  if (tableLevelCGAnim) tableLevelCGAnim->PlayAnim();
  AudioManager::PlayEffect(expTableFadeInEffect);
  co_await Seconds(0.1f);
  if (correctCountCGAnim) correctCountCGAnim->PlayAnim();
}

void GiveExpTable::ConvertCorrectsToExp() { StartRoutine(C_ConvertCorrectsToExp()); }

Routine GiveExpTable::C_ConvertCorrectsToExp() {
  // A table without right answers keeps its "0": the column never goes blank.
  if (correctCount != 0 && correctCountCGAnim) correctCountCGAnim->PlayAnimReverse();
  if (correctCount != 0 && expCGAnim) expCGAnim->PlayAnim();
  co_await NextFrame();
}

void GiveExpTable::MoveExpToLevel() { StartRoutine(C_MoveExpToLevel()); }

Routine GiveExpTable::C_MoveExpToLevel() {
  // A saved row goes by what the store really took, which can be 0 although totalGainExp is not;
  // an unsaved row has only totalGainExp. The flag must come down here too, since the controller
  // waits for every row before it clears the marker or announces a piece.
  if ((awardSaved_ ? savedAward_ : totalGainExp) == 0) {
    awardPending_ = false;  // nothing to give
    co_return;
  }
  if (expMoveAnim) expMoveAnim->PlayAnim();
  // As the amount flies into the level, what it gives comes up in its place:
  // the column is never blank.
  if (gainSummaryText) gainSummaryText->SetText("+" + std::to_string(totalGainExp));
  if (gainSummaryCGAnim) gainSummaryCGAnim->PlayAnim();
  Ref<GiveExpTable> self(this);
  auto startPour = [self] {
    // FinishAward may have settled the award during the fade, and pouring then would show it
    // again. The pouring_ test keeps a second pour from running over the first.
    if (self && self->awardPending_ && !self->pouring_) self->SaveGivenExp();
  };
  if (expCGAnim)
    expCGAnim->PlayAnimReverse(nullptr, startPour);
  else
    startPour();
  co_await NextFrame();
}

// ---------------------------------------------------------------- saving

bool GiveExpTable::SaveAward(int award) {
  const LevelingSystem* ls = Settings().levelingSystem.get();
  if (awardSaved_ || !ls) return false;
  DataManager::Together oneWrite;  // the experience and its new-piece flags
  // Set even when the award turns out to be 0, so a later call cannot store another amount for the
  // same activity.
  awardSaved_ = true;
  savedAward_ = std::max(0, award);
  // Must be read before the addition, as the difference afterwards is the amount really stored.
  // With 2147483600 stored and an award of 100, the store stops at 2147483647 and savedAward_
  // becomes 47.
  savedFromExp_ = DataManager::GetTableXP(tableNumber);
  if (!pouring_) shownExp_ = savedFromExp_;
  if (savedAward_ == 0) return true;
  DataManager::AddExpToTable(tableNumber, savedAward_);
  // What was really stored (the store stops at the largest int): the pour shows that.
  const int finalExp = DataManager::GetTableXP(tableNumber);
  savedAward_ = std::max(0, finalExp - savedFromExp_);
  // Compares the levels before and after the whole award, so one that crosses several levels is
  // checked as a single range.
  CheckIfANewPieceHorquillaHasBeenReached(ls->GetLevelFromExp(finalExp), ls->GetLevelFromExp(savedFromExp_),
                                          tableNumber);
  return true;
}

void GiveExpTable::CheckIfANewPieceHorquillaHasBeenReached(int newLvlValue, int previousLvl, int table) {
  if (previousLvl >= newLvlValue) return;
  if (RobotPieceHorquilla::ReachesANewPiece(Settings().robotPieceHorquillasList, previousLvl, newLvlValue)) {
    DataManager::SetIsThereANewPiece(true);
    DataManager::SetNewPieceTableNumber(table);
  }
}

// ---------------------------------------------------------------- pouring

void GiveExpTable::SaveGivenExp() { StartRoutine(C_SaveGivenExp()); }

void GiveExpTable::ShowLevelUp() {
  if (levelBadgeGO) {
    // A level-up can arrive while the badge is still moving from the last one. Killing that tween
    // and going back to scale 1 makes each pulse start from normal size.
    Tween::KillTweensOf(levelBadgeGO.get());
    levelBadgeGO->transform().SetLocalScale({1, 1, 1});
    Tween::Scale(levelBadgeGO.get(), kLevelUpGrowth, kLevelUpGrowSeconds).SetEase(Ease::OutQuad).SetLoopPingPong(2);
  }
  if (levelUpBurst) levelUpBurst->Play();
  if (levelUpGO) {  // the line may be the whole screen's: it pops again for every level-up
    // Read before the line is switched on: it grows from 0.3 the first time, but only from 0.8
    // when it is already visible.
    const bool first = !levelUpGO->activeSelf();
    levelUpGO->SetActive(true);
    Tween::Scale(levelUpGO.get(), 1.0f, 0.3f)
        .From(first ? Vec3{0.3f, 0.3f, 1} : Vec3{0.8f, 0.8f, 1})
        .SetEase(Ease::OutBack);
  }
}

Routine GiveExpTable::C_SaveGivenExp() {
  const LevelingSystem* ls = Settings().levelingSystem.get();
  // Stops a level size of 0 before the divisions by expPerLevel below.
  if (!ls || ls->expPerLevel <= 0) co_return;
  // Saved before anything moves (the screen saved it at its opening; a row
  // on its own saves here).
  SaveAward(totalGainExp);
  pouring_ = true;
  shownExp_ = savedFromExp_;
  previousLvlValue = ls->GetLevelFromExp(shownExp_);
  totalExpLeftToGive = savedAward_;
  // A level of fewer than five points still has segments of one point.
  expPerSegment = std::max(1, ls->expPerLevel / 5);
  expToCompleteSegment = expPerSegment - (shownExp_ % expPerSegment) - 1;
  // Whole segments in the award, used only to pace the loop. An award smaller than one segment
  // gives 0.
  totalNewSegments = savedAward_ / expPerSegment;
  static const Color levelUpColor = [] {
    Color c;
    HtmlColor::TryParse(kLevelUpColor, c);
    return c;
  }();

  // Each turn moves one step from totalExpLeftToGive to shownExp_, so their sum stays
  // savedFromExp_ + savedAward_ and the pour ends exactly on the stored value. A remainder smaller
  // than a segment goes in one step.
  while (totalExpLeftToGive > 0) {
    int step;
    if (totalExpLeftToGive < expPerSegment) {
      step = totalExpLeftToGive;
    } else if (expToCompleteSegment != 0) {
      step = expToCompleteSegment;
      expToCompleteSegment = 0;
    } else {
      step = expPerSegment;
    }
    const float p = LevelingSystem::PercentageFromExp(shownExp_, ls->expPerLevel);
    // Tests the step before it is applied. With the bar at 0.9 and a step of 20 in a level of 100,
    // the sum is 1.1 and the level-up effects play.
    if (p + float(step) / float(ls->expPerLevel) >= 1.0f) {
      AudioManager::PlayEffect(newLevelEffect);
      // The active check limits the particles and their sound to the first level-up, while
      // newLevelEffect and ShowLevelUp repeat for later ones.
      if (newLevelParticles && !newLevelParticles->activeSelf()) {
        newLevelParticles->SetActive(true);
        AudioManager::PlayEffect(newLevelParticlesEffect);
      }
      if (currentLevelText) currentLevelText->color = levelUpColor;
      ShowLevelUp();
    } else if (step >= expToCompleteSegment) {
      AudioManager::PlayEffect(newSegmentEffect);
    }
    shownExp_ += step;
    totalExpLeftToGive -= step;
    SetCurrentLevelUI();
    // Longer awards pour faster per step: 100 points at 20 a segment give 5, so 0.2 s between
    // steps. With 0 segments the whole award went in one step, and the test also avoids dividing
    // by zero.
    if (totalNewSegments != 0) co_await Seconds(1.0f / float(totalNewSegments));
  }
  pouring_ = false;
  awardPending_ = false;
}

// ---------------------------------------------------------------- settling

void GiveExpTable::FinishAward() {
  // A row that has finished its pour or had nothing to give keeps its figures when it is disabled.
  if (!awardPending_) return;
  awardPending_ = false;
  pouring_ = false;
  // Ends the loop of C_SaveGivenExp should that pour resume after this; otherwise it would add its
  // remaining steps on top of the final value set below.
  totalExpLeftToGive = 0;
  // Stopped before anyone saved it (a row on its own): the bonus this score
  // earns still counts.
  if (!awardSaved_)
    SaveAward(bonusApplied_ ? totalGainExp : GainWithBonus(baseGainExp, Status().GetExpMultiplierFromCurrentScore()));
  // Comes after the possible save, which sets both terms.
  shownExp_ = savedFromExp_ + savedAward_;
}

// Switching the row off in mid-sequence settles it: a row saved at the opening only jumps
// shownExp_ to its end, while an unsaved one stores its award first.
void GiveExpTable::OnDisable() { FinishAward(); }
