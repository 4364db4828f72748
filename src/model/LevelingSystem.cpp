/*
 * Converts experience points into a level, a progress fraction and a difficulty band. The methods
 * that take a table number fetch its points from DataManager and pass them to the ones that take
 * points directly, so the arithmetic exists once. FromJson either returns a system with at least
 * one band and a positive expPerLevel or returns null, never a half-filled one.
 */
#include "model/LevelingSystem.h"

#include "model/DataManager.h"
#include "platform/system/Log.h"

// Integer division drops the remainder: at 100 points per level, 199 is level 1 and 200 is level
// 2. The test prevents a division by zero.
int LevelingSystem::GetLevelFromExp(int exp) const { return expPerLevel > 0 ? exp / expPerLevel : 0; }

int LevelingSystem::GetCurrentLevel(int tableNumber) const {
  return GetLevelFromExp(DataManager::GetTableXP(tableNumber));
}

// The remainder is what was earned since the last level: 250 points at 100 per level leave 50, so
// 0.5, and 300 starts again at 0.
float LevelingSystem::PercentageFromExp(int exp, int perLevel) {
  if (perLevel <= 0) return 0;
  return float(exp % perLevel) / float(perLevel);
}

float LevelingSystem::GetPercentageToNextLevel(int tableNumber) const {
  return PercentageFromExp(DataManager::GetTableXP(tableNumber), expPerLevel);
}

// The returned band still belongs to `difficulties`; callers must not delete it or keep it beyond
// the list's life.
Difficulty* LevelingSystem::GetDificultad(int exp) {
  const int level = GetLevelFromExp(exp);
  for (const auto& band : difficulties)
    if (band && band->IsLevelInsideThreshold(level)) return band.get();
  // back() on an empty vector is undefined, so this case must return before the fallback.
  if (difficulties.empty()) {
    Log::Error("LevelingSystem: no difficulty bands");
    return nullptr;
  }
  Log::Info("Could not find difficulty for this level " + std::to_string(level) + ". Returning hardest");
  return difficulties.back().get();
}

void LevelingSystem::ResetDifficultiesRandomness() {
  for (const auto& band : difficulties)
    if (band) band->ResetRandomness();
}

std::shared_ptr<LevelingSystem> LevelingSystem::FromJson(const nlohmann::json& j, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::shared_ptr<LevelingSystem>();
  };
  if (!j.is_object()) return fail("the leveling system is a JSON object");
  auto ls = std::make_shared<LevelingSystem>();
  // Each key is paired with the member it fills. An absent key keeps the member's default, while a
  // value of the wrong type rejects the whole file.
  for (auto [name, field] : {std::pair{"maxLevel", &ls->maxLevel}, std::pair{"expPerLevel", &ls->expPerLevel},
                             std::pair{"expPerMultiplication", &ls->expPerMultiplication}}) {
    if (!j.contains(name)) continue;
    if (!j[name].is_number_integer()) return fail(std::string("\"") + name + "\" must be an integer");
    *field = j[name].get<int>();
  }
  // Checked once after the loop, so the value is tested whether it came from the file or from the
  // default.
  if (ls->expPerLevel < 1) return fail("\"expPerLevel\" must be at least 1");
  if (!j.contains("difficulties") || !j["difficulties"].is_array() || j["difficulties"].empty())
    return fail("\"difficulties\" must list at least one band");
  for (const auto& b : j["difficulties"]) {
    auto band = std::make_shared<Difficulty>();
    std::string why;
    // The count of bands accepted so far is the zero-based index of the failing one: an error in
    // the third entry reads "band 2".
    if (!band->ApplyJson(b, &why)) return fail("band " + std::to_string(ls->difficulties.size()) + ": " + why);
    ls->difficulties.push_back(std::move(band));
  }
  return ls;
}
