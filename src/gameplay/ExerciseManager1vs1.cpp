/*
 * Runs a two-player race from the table selector to the result panel. StartGame has the first
 * player's sequencer draw one batch and moves it into exercisesMultiplayer, which the players'
 * sequencers then read by index; a coroutine plays the intro with input blocked and starts the
 * players. A player who reaches the target calls ShowEndOfGamePanel, which closes input, reports
 * the result and shows the panel. Either way out asks exit_ first and then goes through Leave.
 */
#include "gameplay/ExerciseManager1vs1.h"

#include "answers/InputManager.h"
#include "audio/AudioManager.h"
#include "gameplay/EndOfActivityDisplay1vs1.h"
#include "gameplay/ExerciseManager.h"
#include "gameplay/MultiplicationManager.h"
#include "gameplay/Player.h"
#include "gameplay/Start1vs1Countdown.h"
#include "gameplay/TableSelectorController.h"
#include "look/Names.h"
#include "model/GameSettingsSO.h"
#include "model/GameStatus.h"
#include "model/LevelingSystem.h"
#include "platform/core/Scenes.h"
#include "platform/media/Screen.h"
#include "services/AnalyticsManager.h"
#include "shell/AutoScreenRotationManager.h"
#include "shell/CurtainsManager.h"

namespace {
// The two players sit at the two ends of the device: upright for the race.
void Turn(bool portrait) {
  if (portrait)
    AutoScreenRotationManager::SetVerticalScreen();
  else
    AutoScreenRotationManager::SetHorizontalScreen();
}
}  // namespace

void ExerciseManager1vs1::OnCreate() {
  Turn(true);
  instance = this;
  if (tableSelectorController) tableSelectorController->owner()->SetActive(true);
  if (gameStatusSO) gameStatusSO->currentScore = 0;
  if (gameSettingsSO && gameSettingsSO->levelingSystem) gameSettingsSO->levelingSystem->ResetDifficultiesRandomness();
}

void ExerciseManager1vs1::OnDestroy() {
  // Another manager may already have registered itself by the time this one is destroyed; its
  // pointer must survive.
  if (instance.get() == this) instance.Reset();
}

void ExerciseManager1vs1::OnStart() { AudioManager::PlayMusic(PossibleMusics::MENU, 0); }

void ExerciseManager1vs1::StartGame() {
  SetExercises();
  StartRoutine(StartGameCoroutine());
}

void ExerciseManager1vs1::SetExercises() {
  if (players.empty() || !players[0] || !players[0]->multiplicationManager) return;
  MultiplicationManager* seq = players[0]->multiplicationManager;
  seq->SetExercises();
  // The batch is moved out of the sequencer's own queue, because in multiplayer mode
  // GetNextEjercicio reads the shared list and leaves that queue alone.
  while (!seq->ejercicios.empty()) {
    exercisesMultiplayer.push_back(seq->ejercicios.front());
    seq->ejercicios.pop_front();
  }
}

Routine ExerciseManager1vs1::StartGameCoroutine() {
  // Keys pressed during the intro must not count, as the players have no exercise to answer yet.
  for (auto& p : players)
    if (p && p->input_manager) p->input_manager->isInputBlocked = true;
  if (start1vs1Countdown) co_await start1vs1Countdown->C_PlayerIntroAnimation();
  for (auto& p : players) {
    if (!p) continue;
    if (p->input_manager) p->input_manager->isInputBlocked = false;
    p->StartGame();
  }
}

void ExerciseManager1vs1::ShowEndOfGamePanel(bool upperPlayerWin) {
  // The first winner ends the race; both halves stop taking answers at once.
  if (raceEnded) return;
  raceEnded = true;
  // CloseForGood and not isInputBlocked: the other player's reveal may still be running, and it
  // sets isInputBlocked back to false when it ends.
  for (auto& p : players)
    if (p && p->input_manager) p->input_manager->CloseForGood();
  // A missing or zero value becomes 1, since the score is divided by it below; 30 points at 10
  // each report 3.
  const int pointsPerRight = gameSettingsSO && gameSettingsSO->pointsPerRight != 0 ? gameSettingsSO->pointsPerRight : 1;
  const int score = gameStatusSO ? gameStatusSO->currentScore : 0;
  AnalyticsManager::SendEventWithSingleParameter(GameAnalyticScene::activity,
                                                 "End_" + ExerciseManager::ActivityTail(gameStatusSO), "aciertos",
                                                 score / pointsPerRight);
  CheckForPopUp();
  if (endOfActivityDisplay1vs1) endOfActivityDisplay1vs1->Show(upperPlayerWin);
}

void ExerciseManager1vs1::CheckForPopUp() {
  showReview = false;
  showReview = ExerciseManager::ReviewIsDueAfterThisActivity();
}

void ExerciseManager1vs1::Leave() {
  CurtainsManager::BehindCurtains(
      [] {
        Scenes::Load(SceneName::ActivitySelector);
        Turn(false);
      },
      TypeOfCourtains::LEFT_RIGHT);
}

void ExerciseManager1vs1::GoToSelectorFromEndOfGamePanel() {
  if (exit_.FromEndPanel(showReview)) Leave();
}

void ExerciseManager1vs1::B_BackButton() {
  if (exit_.Back("Abandon1vs1_" + ExerciseManager::ActivityTail(gameStatusSO))) Leave();
}
