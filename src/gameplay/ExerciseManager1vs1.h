#pragma once
// The two-player race in "1VS1": portrait screen, both players answer the
// same shared list of exercises, the first to nEjercicios right answers wins.
// No time limit, no score, no experience; always returns to the selector in
// landscape.

#include <vector>

#include "gameplay/ActivityExit.h"
#include "model/EjercicioMultiplicacion.h"
#include "platform/core/Component.h"

class EndOfActivityDisplay1vs1;
class GameSettingsSO;
class GameStatus;
class Player;
class Start1vs1Countdown;
class TableSelectorController;

class ExerciseManager1vs1 : public Component {
 public:
  static ExerciseManager1vs1* Instance() { return instance.get(); }

  GameStatus* gameStatusSO = nullptr;
  GameSettingsSO* gameSettingsSO = nullptr;
  Ref<EndOfActivityDisplay1vs1> endOfActivityDisplay1vs1;
  Ref<Start1vs1Countdown> start1vs1Countdown;
  std::vector<Ref<Player>> players;
  Ref<TableSelectorController> tableSelectorController;
  std::vector<EjercicioRef> exercisesMultiplayer;
  bool showReview = false;

  void StartGame();
  void SetExercises();
  Routine StartGameCoroutine();
  void ShowEndOfGamePanel(bool upperPlayerWin);
  void GoToSelectorFromEndOfGamePanel();
  void CheckForPopUp();
  void B_BackButton();

  bool RaceEnded() const { return raceEnded; }

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  void Leave();
  static inline Ref<ExerciseManager1vs1> instance;
  bool raceEnded = false;
  ActivityExit exit_;
};
