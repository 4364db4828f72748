#pragma once
// The run-time state carried from one scene to the next (a data asset, one
// instance, never saved): the chosen activity, one or two players, the score
// of the running activity and the exercises solved in it. Also the best-score
// rule and the experience bonus the score earns.

#include <memory>
#include <optional>
#include <vector>

#include "model/ActivitySO.h"
#include "model/EjercicioMultiplicacion.h"

class GameStatus {
 public:
  ActivitySO::Ref activity_selected;  // set by the selector before an activity loads
  bool multiplayerMode = false;       // set by the main menu
  int currentScore = 0;               // reset when an activity scene starts
  // Right answers of the running single-player activity, in the order
  // answered. May be absent; every operation below creates it empty first.
  std::optional<std::vector<EjercicioRef>> solvedExcersices;

  // The one instance for the game.
  static GameStatus& Get();

  std::vector<EjercicioRef>& GetSolvedExecersicesList();
  void AddSolvedExercised(EjercicioRef exercise);  // the record itself, not a copy
  void CleanSolvedExercices();

  // The stored best score of a kind and variant.
  float GetExerciseScore(ActivityKind te, int act_variant) const;
  float GetActivityScore(ActivityKind ak, int act_variant) const;
  // Stores `score` only when strictly above the stored best; true when it did.
  bool SetExerciseScore(ActivityKind te, int act_variant, float score);
  bool SetActivityScore(ActivityKind ak, int act_variant, float score);

  // Kinds whose two-player flag is on, in the order TABLE_CLEAR_X,
  // TABLE_PRACTICE, TABLE_RANDOM.
  std::vector<ActivityKind> GetAllActiveActivities1vs1() const;

  // 1 up to a score of 1000, above that score/1000 rounded to hundredths
  // (single precision, ties to even): 1006 -> 1.01, 1235 -> 1.24.
  float GetExpMultiplierFromCurrentScore() const;
  static float ExpMultiplierForScore(int score);
};
