#pragma once
// One table's column of the experience screen: counts the right answers of its
// table in the activity just played, turns them into experience (with the
// score bonus), then pours the experience into the table's level in segment
// steps, with sounds, a five-segment bar and particles at the first level-up.
//
// Called by GiveExpController in this order: SetUp, SaveAward (the whole
// screen's award in one transaction), ShowTableAndCorrectCount,
// ConvertCorrectsToExp, AddBonusToExp, MoveExpToLevel.
//
// The award is saved whole before the pour: the pour only shows it, so a
// kill (power loss, a crash) at any moment leaves old + award, never part of
// it. The new-piece check runs with the save and sees the final value. A row
// used on its own saves at the start of its pour, or when it goes away.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

struct AudioEffectSO;
class AnimCanvasGroupPlayer;
class AnimRectTransformPositionPlayer;
class GameSettingsSO;
class GameStatus;
class Image;
class ParticleEffect;
class TextGraphic;

class GiveExpTable : public Component {
 public:
  int correctCount = 0;
  int baseGainExp = 0;
  int totalGainExp = 0;
  GameSettingsSO* gameSettings = nullptr;  // null: the game's settings
  GameStatus* gameStatusSO = nullptr;      // null: the game's status
  const AudioEffectSO* newLevelParticlesEffect = nullptr;
  const AudioEffectSO* newLevelEffect = nullptr;
  const AudioEffectSO* newSegmentEffect = nullptr;
  const AudioEffectSO* expTableFadeInEffect = nullptr;
  Ref<AnimCanvasGroupPlayer> tableLevelCGAnim;
  Ref<TextGraphic> tableNumberText;
  int tableNumber = 1;
  Ref<TextGraphic> currentLevelText;
  Ref<SceneObject> newLevelParticles;
  Ref<Image> fill1, fill2, fill3, fill4, fill5;
  Ref<AnimCanvasGroupPlayer> correctCountCGAnim;
  Ref<TextGraphic> correctCountText;
  Color correctColor = Color::Hex(0x3DBE5A);
  Color zeroCountColor = Color::White();  // a count of 0
  Ref<SceneObject> rightsTextGO;
  Ref<TextGraphic> gainExpText;
  Ref<AnimCanvasGroupPlayer> expCGAnim;
  Ref<AnimRectTransformPositionPlayer> expMoveAnim;
  // The moment of each level-up: the badge (level text and its shield) grows
  // and settles, stars burst from it and the "Level up!" line (which several
  // rows may share) pops up.
  Ref<SceneObject> levelBadgeGO;
  Ref<ParticleEffect> levelUpBurst;
  Ref<SceneObject> levelUpGO;
  // Where the amount was, what it gave ("+45"), once it has flown into the level.
  Ref<TextGraphic> gainSummaryText;
  Ref<AnimCanvasGroupPlayer> gainSummaryCGAnim;

  // The colour of the level text from the first level-up on.
  static constexpr const char* kLevelUpColor = "#73FF00";
  // The badge grows by half as much again and back, 0.2 s each way.
  static constexpr float kLevelUpGrowth = 1.5f;
  static constexpr float kLevelUpGrowSeconds = 0.2f;

  void SetUp();
  void ShowTableAndCorrectCount();
  void ConvertCorrectsToExp();
  void AddBonusToExp(float bonusMultiplier);
  // The award of `baseGainExp` with the score bonus: the one place where it is
  // computed (what is saved and what is shown are the same number), in whole
  // hundredths of the multiplier, rounded down.
  static int GainWithBonus(int baseGainExp, float bonusMultiplier);
  // Saves this row's whole award (inside the caller's transaction, if any)
  // and runs the new-piece check on the final value. Once; false when it was
  // saved already. The pour then shows it from the experience stored before.
  bool SaveAward(int award);
  void MoveExpToLevel();
  Routine C_MoveExpToLevel();
  void HideTableLevel();

  void CalculateCorrectCount();
  void PrepareUI();
  void SetCorrectCountUI();
  void SetExpUI();
  void SetCurrentLevelUI();
  void SetFillUI(float fillAmount);
  void DeactivateFills();
  void SaveGivenExp();
  void CheckIfANewPieceHorquillaHasBeenReached(int newLvlValue, int previousLvlValue, int tableNumber);
  void ShowLevelUp();

  // What the editor does when the table number is set ("7<size=40>X..").
  void SetTableNumber(int table);

  // True from SetUp until the row has shown its whole award.
  bool awardPending() const { return awardPending_; }
  bool awardSaved() const { return awardSaved_; }
  bool pouring() const { return pouring_; }
  // The experience the level text and bar show (the saved value once shown).
  int shownExp() const { return shownExp_; }
  int savedFromExp() const { return savedFromExp_; }
  int savedAward() const { return savedAward_; }

 protected:
  void OnDisable() override;

 private:
  Routine C_ShowTableAndCorrectCount();
  Routine C_ConvertCorrectsToExp();
  Routine C_SaveGivenExp();
  void FinishAward();  // shows what is left at once (saving it first if no one did)
  GameSettingsSO& Settings() const;
  GameStatus& Status() const;

  // The pour's working values, kept here so an interrupted pour can finish.
  int previousLvlValue = 0;
  int totalExpLeftToGive = 0;
  int expPerSegment = 0;
  int expToCompleteSegment = 0;
  int totalNewSegments = 0;
  bool bonusApplied_ = false;
  bool awardPending_ = false;
  bool awardSaved_ = false;
  bool pouring_ = false;
  int shownExp_ = 0;
  int savedFromExp_ = 0;
  int savedAward_ = 0;
};
