/*
 * Drives an activity from its start to the way out. StartGame prepares the exercises, then runs a
 * chain of routines: the opening, the players' start and the countdown, which closes input and
 * tells each player that play has ended. A separate call to ShowEndOfGamePanel settles the result
 * and sets playEnded, after which points are refused. Both the end panel and the back button leave
 * through exit_. In multiplayer mode the opening is shorter, the exercises go to a shared list,
 * and there is neither countdown nor score.
 */
#include "gameplay/ExerciseManager.h"

#include <cmath>
#include <string>

#include "answers/InputManager.h"
#include "audio/AudioManager.h"
#include "exercises/ActivitySignals.h"
#include "gameplay/EndOfActivityDisplay.h"
#include "gameplay/MultiplicationManager.h"
#include "gameplay/Player.h"
#include "gameplay/TableSelectorController.h"
#include "localization/LocalizationManager.h"
#include "look/Names.h"
#include "model/DataManager.h"
#include "model/GameSettingsSO.h"
#include "model/GameStatus.h"
#include "model/LevelingSystem.h"
#include "platform/core/Scenes.h"
#include "platform/system/Log.h"
#include "platform/system/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "robot/RobotAnimatorController.h"
#include "services/AnalyticsManager.h"
#include "shell/CurtainsManager.h"
#include "uikit/AnimCanvasGroupPlayer.h"
#include "uikit/AnimRectTransformPositionPlayer.h"
#include "uikit/AnimationSO.h"

namespace {
bool MultiplayerOn(const GameStatus* gs) { return gs && gs->multiplayerMode; }

// Can run after ShowEndOfGamePanel has already announced the end, so listeners of activityEnded
// must accept it twice for one activity.
void LeaveForSelector() {
  ActivitySignals::activityEnded();  // quiet behind the curtains
  CurtainsManager::BehindCurtains([] { Scenes::Load(SceneName::ActivitySelector); }, TypeOfCourtains::LEFT_RIGHT);
}
}  // namespace

// Without a selected activity the kind is left out, so an end event is then named "End__V0".
std::string ExerciseManager::ActivityTail(const GameStatus* status) {
  if (!status || !status->activity_selected) return "_V0";
  return std::string(ActivityKindName(status->activity_selected->activity_type)) + "_V" +
         std::to_string(status->activity_selected->variant);
}

// 75.9 gives "01:15". The countdown's last value may lie just below zero; truncation toward zero
// turns it into "00:00". Times are expected to stay under ten minutes, because the leading 0 is
// fixed.
std::string ExerciseManager::FormatTime(float t) {
  const int minutes = static_cast<int>(t / 60.0f);
  const int seconds = static_cast<int>(std::fmod(t, 60.0f));
  return "0" + std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

void ExerciseManager::OnCreate() {
  instance = this;
  // The clock's chip goes with its label: an empty chip would still read as a timer.
  const bool showTimer = DataManager::ShowActivityTimer();
  if (timerDisplay) timerDisplay->owner()->SetActive(showTimer);
  if (timerCG && timerCG->owner()) timerCG->owner()->SetActive(showTimer);
  if (tableSelectorController) tableSelectorController->owner()->SetActive(true);
  // The score lives in the shared status object, so the last activity's points would otherwise
  // carry over.
  if (gameStatusSO) gameStatusSO->currentScore = 0;
  if (gameSettingsSO && gameSettingsSO->levelingSystem) gameSettingsSO->levelingSystem->ResetDifficultiesRandomness();
}

void ExerciseManager::OnDestroy() {
  // Only the registered manager clears the pointer, so one destroyed late does not erase a
  // successor that has already registered.
  if (instance.get() == this) instance.Reset();
}

void ExerciseManager::OnStart() {
  AudioManager::PlayMusic(PossibleMusics::MENU, 0);
  if (exerciseTitleText && gameStatusSO && gameStatusSO->activity_selected) {
    exerciseTitleText->SetText(LocalizationManager::LocalizeString(gameStatusSO->activity_selected->nameInActivity));
    if (auto font = LocalizationManager::ObtenerFuenteTMPRO()) exerciseTitleText->fontAsset = *font;
  }
}

// The exercises are made before the routine starts, so they are ready when the players begin.
void ExerciseManager::StartGame() {
  SetExercises();
  StartRoutine(StartGameCoroutine());
}

// The first player's sequence makes the exercises. In multiplayer mode they are moved, in order,
// to exercisesMultiplayer, which leaves that player's own queue empty. The shared list is appended
// to, so a second call would add to it.
void ExerciseManager::SetExercises() {
  if (players.empty() || !players[0] || !players[0]->multiplicationManager) return;
  MultiplicationManager* seq = players[0]->multiplicationManager;
  seq->SetExercises();
  if (MultiplayerOn(gameStatusSO)) {
    while (!seq->ejercicios.empty()) {
      exercisesMultiplayer.push_back(seq->ejercicios.front());
      seq->ejercicios.pop_front();
    }
  }
}

// The length of play in seconds. The result is 0 when settings or activity are missing, and the
// countdown then ends play without waiting a frame.
float ExerciseManager::GetMaxTime() const {
  if (!gameSettingsSO || !gameStatusSO || !gameStatusSO->activity_selected) return 0;
  switch (gameStatusSO->activity_selected->activity_type) {
    case ActivityKind::TABLE_PRACTICE:
      return gameSettingsSO->timeTabla;
    case ActivityKind::TABLE_RANDOM:
    case ActivityKind::TABLE_TRICKY:  // the random activity's minute
      return gameSettingsSO->timeTablaRandom;
    case ActivityKind::TABLE_CLEAR_X:
      return gameSettingsSO->timeTablaMul2;
  }
  return 0;
}

// Multiplayer points are not counted here, so currentScore stays as it was.
void ExerciseManager::AddScore(int score_) {
  if (!gameStatusSO || MultiplayerOn(gameStatusSO)) return;
  // Points after time over would change a finished result.
  if (playEnded) return;
  gameStatusSO->currentScore += score_;
  if (scoreTMP) scoreTMP->SetText(std::to_string(gameStatusSO->currentScore));
}

Routine ExerciseManager::StartGameCoroutine() {
  time = GetMaxTime();
  if (robotMoveInAnim) robotMoveInAnim->PlayAnim();
  // The players start only once the opening is over, and the clock after them, so the opening
  // takes no playing time.
  co_await StartGameAnimation();
  if (robotAnimatorController) robotAnimatorController->PlayEmpezarPartida();
  for (auto& p : players)
    if (p) p->StartGame();
  StartRoutine(StartCountdown());
}

// A curve set directly in the settings wins over one given by name; null means that neither is
// set.
AnimationSO* ExerciseManager::SoftFlickerCurve() const {
  if (!gameSettingsSO) return nullptr;
  if (gameSettingsSO->softFlickerAnimation) return const_cast<AnimationSO*>(gameSettingsSO->softFlickerAnimation.get());
  // The settings name the curve; the animation kit holds it.
  if (!gameSettingsSO->softFlickerAnimationName.empty())
    return AnimationAssets::Get(gameSettingsSO->softFlickerAnimationName);
  return nullptr;
}

// Input stays blocked for the whole opening: 1 + 1 + 1.5 = 3.5 seconds alone, or 1 second in
// multiplayer mode, which skips the animations. Each path must unblock it before it returns.
Routine ExerciseManager::StartGameAnimation() {
  auto blockAll = [this](bool blocked) {
    for (auto& p : players)
      if (p && p->input_manager) p->input_manager->isInputBlocked = blocked;
  };
  blockAll(true);
  if (MultiplayerOn(gameStatusSO)) {
    co_await Seconds(1.0f);
    blockAll(false);
    co_return;
  }
  // Null unless the player reduces light flicker, so a gentle curve is forced only on request.
  AnimationSO* forced = DataManager::ReduceLightFlicker() ? SoftFlickerCurve() : nullptr;
  if (activitiesContainer) activitiesContainer->alpha = 0.1f;
  // Everything is put in its starting state before the first wait, so that nothing shows in its
  // final place before its animation plays.
  for (AnimCurvePlayer* a :
       {static_cast<AnimCurvePlayer*>(titleAnimPlayer.get()), static_cast<AnimCurvePlayer*>(timerCG.get()),
        static_cast<AnimCurvePlayer*>(backButtonCG.get()), static_cast<AnimCurvePlayer*>(scoreCG.get()),
        static_cast<AnimCurvePlayer*>(inputsCG.get())})
    if (a) a->SetInitialState();
  co_await Seconds(1.0f);
  if (titleAnimPlayer) titleAnimPlayer->PlayAnim();
  co_await Seconds(1.0f);
  for (AnimCanvasGroupPlayer* g : {timerCG.get(), scoreCG.get(), backButtonCG.get(), inputsCG.get()})
    if (g && g->owner()->activeInHierarchy()) g->PlayAnim(forced);  // a hidden timer stays hidden
  co_await Seconds(1.5f);
  if (activitiesContainer) activitiesContainer->alpha = 1;
  blockAll(false);
}

// Counts down a local copy, so the time field keeps the full length of play. The label is written
// after the subtraction, once per frame.
Routine ExerciseManager::StartCountdown() {
  if (MultiplayerOn(gameStatusSO)) co_return;
  float t = time;
  while (t > 0) {
    t -= Time::deltaTime();
    if (timerDisplay) timerDisplay->SetText(FormatTime(t));
    co_await NextFrame();
  }
  // Input is closed before the player hears of the end, so no answer can slip in while the end is
  // handled.
  for (auto& p : players) {
    if (!p) continue;
    // Closed for good: a reveal still running must not open it again.
    if (p->input_manager) p->input_manager->CloseForGood();
    p->ExerciseIsEnded();
  }
}

void ExerciseManager::ShowEndOfGamePanel() {
  if (playEnded) return;  // one end per activity, however many players report it
  playEnded = true;
  ActivitySignals::activityEnded();  // no exercise is read over the end of play
  // A setting of 0 becomes 1 to avoid dividing by zero. The event reports right answers, not
  // points: a score of 50 at 10 points each is sent as 5.
  const int pointsPerRight = gameSettingsSO && gameSettingsSO->pointsPerRight != 0 ? gameSettingsSO->pointsPerRight : 1;
  const int score = gameStatusSO ? gameStatusSO->currentScore : 0;
  AnalyticsManager::SendEventWithSingleParameter(GameAnalyticScene::activity, "End_" + ActivityTail(gameStatusSO),
                                                 "aciertos", score / pointsPerRight);
  // Decided before the branches below, because both kinds of play leave through exits that read
  // showReview.
  CheckForPopUp();
  if (MultiplayerOn(gameStatusSO)) {
    if (endOfActivityDisplay) endOfActivityDisplay->Show(false);
    return;
  }
  bool isNew = false;
  if (gameStatusSO && gameStatusSO->activity_selected)
    isNew = bIsNewMaxScore = gameStatusSO->SetExerciseScore(gameStatusSO->activity_selected->activity_type,
                                                            gameStatusSO->activity_selected->variant, float(score));
  // The result goes either to the listeners or to the plain panel, not to both.
  if (!activityFinished.empty()) {
    activityFinished(isNew);
    return;
  }
  Log::Error("ExerciseManager: giveExpController is null");
  // Without the experience screen the plain end panel shows the result.
  if (endOfActivityDisplay) endOfActivityDisplay->Show(isNew);
}

// Call once per finished activity, since asking also moves the saved counters. The first activity
// ever only marks that one was played. After that, while asking is allowed, a rest of 2 gives
// false, false, true; the rest is then set to 1, so the next call gives false and the one after it
// true.
bool ExerciseManager::ReviewIsDueAfterThisActivity() {
  if (!DataManager::HasPlayedAtLeastOnce()) {
    DataManager::SetHasPlayedAtLeastOnce(true);
    return false;
  }
  if (!DataManager::CanBeAskedForReview()) return false;
  const int rest = DataManager::RestLeftBeforeReview();
  if (rest > 0) {
    DataManager::SetRestLeftBeforeReview(rest - 1);
    return false;
  }
  DataManager::SetRestLeftBeforeReview(1);
  return true;
}

void ExerciseManager::CheckForPopUp() {
  showReview = false;
  showReview = ReviewIsDueAfterThisActivity();
}

void ExerciseManager::GoToSelectorFromEndOfGamePanel() {
  if (exit_.FromEndPanel(showReview)) LeaveForSelector();
}

// Shares exit_ with the selector's way out, so tapping both buttons loads only the scene asked for
// first.
void ExerciseManager::GoToRobotFromEndOfGamePanel() {
  if (!exit_.FromEndPanel(showReview)) return;
  ActivitySignals::activityEnded();  // quiet behind the curtains
  CurtainsManager::BehindCurtains([] { Scenes::Load(SceneName::RobotCustomize); }, TypeOfCourtains::RIGHT_LEFT);
}

void ExerciseManager::B_BackButton() {
  // The abandon event is named after the activity, such as "Abandon_" followed by the kind and
  // "_V1".
  if (exit_.Back("Abandon_" + ActivityTail(gameStatusSO))) LeaveForSelector();
}
