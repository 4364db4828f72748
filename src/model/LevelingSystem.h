#pragma once
// Experience to level (the same number of points for every level and table)
// and the difficulty band of a table at a given experience. One for the game,
// reached through GameSettingsSO::Game().levelingSystem.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/Difficulty.h"

class LevelingSystem {
 public:
  // Searched in order; the last (hardest) is also the fallback. Never empty
  // in a loaded system.
  std::vector<std::shared_ptr<Difficulty>> difficulties;
  int maxLevel = 10;  // level views show "MAX" from here; levels are not capped
  int expPerLevel = 100;
  int expPerMultiplication = 10;

  int GetLevelFromExp(int exp) const;
  // From the stored experience of the table (DataManager::GetTableXP).
  int GetCurrentLevel(int tableNumber) const;
  // Fraction of the way to the next level, in [0, 1).
  float GetPercentageToNextLevel(int tableNumber) const;
  static float PercentageFromExp(int exp, int expPerLevel);
  // The first band containing the level of `exp`; else the last band and the
  // information line "Could not find difficulty for this level N. Returning
  // hardest". Null only when there are no bands (an error line).
  Difficulty* GetDificultad(int exp);
  void ResetDifficultiesRandomness();

  // {"maxLevel":..,"expPerLevel":..,"expPerMultiplication":..,"difficulties":[..]}.
  // Null and `error` on malformed text, no bands or expPerLevel below 1.
  static std::shared_ptr<LevelingSystem> FromJson(const nlohmann::json& j, std::string* error = nullptr);
};
