#pragma once
// Runs one single-player activity in "Actividad": the table-selection step,
// GO, the 3.5 s opening, play against a countdown, the score, and at time
// over the best score, the result event, the review decision and the
// experience screen. Leaves for the selector behind the curtains.

#include <memory>
#include <vector>

#include "gameplay/ActivityExit.h"
#include "model/EjercicioMultiplicacion.h"
#include "platform/core/Component.h"
#include "platform/ui/CallbackList.h"

class AnimCanvasGroupPlayer;
class AnimationSO;
class AnimRectTransformPositionPlayer;
class CanvasGroup;
class EndOfActivityDisplay;
class GameSettingsSO;
class GameStatus;
class Player;
class RobotAnimatorController;
class TableSelectorController;
class RichText;
class Text;

class ExerciseManager : public Component {
 public:
  static ExerciseManager* Instance() { return instance.get(); }

  GameStatus* gameStatusSO = nullptr;
  GameSettingsSO* gameSettingsSO = nullptr;
  Ref<EndOfActivityDisplay> endOfActivityDisplay;
  // The single-player end of play, with whether the score is a new best: the
  // experience screen listens (without a listener the plain end panel shows).
  CallbackList<bool> activityFinished;
  Ref<RichText> exerciseTitleText;
  Ref<AnimCanvasGroupPlayer> timerCG;
  Ref<AnimCanvasGroupPlayer> backButtonCG;
  Ref<AnimCanvasGroupPlayer> scoreCG;
  Ref<AnimCanvasGroupPlayer> inputsCG;
  Ref<AnimRectTransformPositionPlayer> titleAnimPlayer;
  Ref<CanvasGroup> activitiesContainer;
  std::vector<Ref<Player>> players;
  Ref<Text> timerDisplay;
  Ref<Text> scoreTMP;
  float time = 0;
  Ref<AnimRectTransformPositionPlayer> robotMoveInAnim;
  Ref<RobotAnimatorController> robotAnimatorController;
  Ref<TableSelectorController> tableSelectorController;
  std::vector<EjercicioRef> exercisesMultiplayer;
  bool showReview = false;
  // Whether the activity that just ended beat the stored best.
  bool bIsNewMaxScore = false;

  void StartGame();
  void SetExercises();
  float GetMaxTime() const;
  void AddScore(int score_);
  void ShowEndOfGamePanel();
  void CheckForPopUp();
  void GoToSelectorFromEndOfGamePanel();
  // From the experience screen's new-piece news straight to the robot screen
  // (the review prompt as on the way to the selector).
  void GoToRobotFromEndOfGamePanel();
  void B_BackButton();

  Routine StartGameCoroutine();
  Routine StartGameAnimation();
  Routine StartCountdown();

  // The review rule both activity scenes share: true when the prompt is due
  // now (the saved counters move on either way).
  static bool ReviewIsDueAfterThisActivity();
  // "0M:SS" for a remaining time in seconds (minutes and seconds truncated).
  static std::string FormatTime(float t);
  // "<kind>_V<variant>" of the selected activity, the tail of its event names.
  static std::string ActivityTail(const GameStatus* status);

  bool PlayEnded() const { return playEnded; }
  // The gentle curve the opening uses when the player reduces light flicker.
  AnimationSO* SoftFlickerCurve() const;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  static inline Ref<ExerciseManager> instance;
  bool playEnded = false;
  ActivityExit exit_;
};
