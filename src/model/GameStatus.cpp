/*
 * Keeps the state of the current run in one shared instance and decides when a score becomes a new
 * best. Best scores are not held here: each getter reads DataManager, and each setter compares
 * against that reading before it writes. The list of solved exercises is created on first use, and
 * the experience bonus is computed from the current score on request.
 */
#include "model/GameStatus.h"

#include <cmath>

#include "model/DataManager.h"

GameStatus& GameStatus::Get() {
  static GameStatus status;
  return status;
}

std::vector<EjercicioRef>& GameStatus::GetSolvedExecersicesList() {
  // Adding and cleaning both go through this method, so neither has to test whether the list
  // exists.
  if (!solvedExcersices) solvedExcersices.emplace();
  return *solvedExcersices;
}

void GameStatus::AddSolvedExercised(EjercicioRef exercise) {
  GetSolvedExecersicesList().push_back(std::move(exercise));
}

// The optional stays filled: afterwards the list is present and empty, not absent.
void GameStatus::CleanSolvedExercices() { GetSolvedExecersicesList().clear(); }

float GameStatus::GetExerciseScore(ActivityKind te, int act_variant) const {
  return float(DataManager::GetExerciseScore(te, act_variant));
}

float GameStatus::GetActivityScore(ActivityKind ak, int act_variant) const {
  return float(DataManager::GetActivityScore(ak, act_variant));
}

bool GameStatus::SetExerciseScore(ActivityKind te, int act_variant, float score) {
  // Written as a negated "greater than" so that a NaN score is refused along with ties. With a
  // best of 50, another 50 returns false and writes nothing.
  if (!(score > GetExerciseScore(te, act_variant))) return false;
  DataManager::SetExerciseScore(te, act_variant, score);
  return true;
}

bool GameStatus::SetActivityScore(ActivityKind ak, int act_variant, float score) {
  if (!(score > GetActivityScore(ak, act_variant))) return false;
  DataManager::SetActivityScore(ak, act_variant, score);
  return true;
}

std::vector<ActivityKind> GameStatus::GetAllActiveActivities1vs1() const {
  std::vector<ActivityKind> out;
  // The order of the result comes from this list, not from the enumeration's values.
  for (ActivityKind k : {ActivityKind::TABLE_CLEAR_X, ActivityKind::TABLE_PRACTICE, ActivityKind::TABLE_RANDOM})
    if (DataManager::GetActivityActiveFor1vs1(k)) out.push_back(k);
  return out;
}

float GameStatus::ExpMultiplierForScore(int score) {
  // Single precision on purpose: 1225 gives 1.22 and 1235 gives 1.24 only
  // because x * 100 lands exactly on the half in float.
  const float x = float(score) / 1000.0f;
  // Scores of 1000 or less, negative ones included, earn no bonus and no penalty.
  if (!(x > 1.0f)) return 1.0f;
  // For example 1017 becomes about 101.7, rounds to 102 and returns 1.02. On a tie std::round
  // would differ: 122.5 would go to 123 instead of 122.
  const float hundredths = x * 100.0f;
  return std::nearbyint(hundredths) / 100.0f;  // default rounding mode: ties to even
}

float GameStatus::GetExpMultiplierFromCurrentScore() const { return ExpMultiplierForScore(currentScore); }
