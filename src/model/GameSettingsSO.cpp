/*
 * Builds the game's one settings object from JSON the first time it is asked for and hands out the
 * same object afterwards. Loading runs in a fixed order: the settings fields, then the leveling
 * system, whose path the settings may name, then the robot thresholds. ApplyJson writes a field
 * only once its value has passed a check, so a rejected value leaves the default in place. A
 * leveling system that can't be built is replaced by a one-band substitute, which keeps the
 * pointer non-null.
 */
#include "model/GameSettingsSO.h"

#include "model/LevelingSystem.h"
#include "platform/core/HtmlColor.h"
#include "platform/system/DataAssets.h"
#include "platform/system/Log.h"

namespace {
// Used when the leveling file is missing or bad, so a level and a band always exist.
std::shared_ptr<LevelingSystem> FallbackLevelingSystem() {
  // The default expPerLevel of 100 stays, so 250 points still make level 2. A level above 1000000
  // gets this band too, because GetDificultad falls back to the last one.
  auto ls = std::make_shared<LevelingSystem>();
  auto band = std::make_shared<Difficulty>();
  band->minLevel = 0;
  band->maxLevel = 1000000;
  ls->difficulties.push_back(band);
  return ls;
}
}  // namespace

bool GameSettingsSO::ApplyJson(const nlohmann::json& j, std::string* error) {
  bool ok = true;
  // Messages are appended with "; " between them, so one call reports all the bad fields; text
  // already in `error` is kept.
  auto fail = [&](const std::string& why) {
    if (error) *error += (error->empty() ? "" : "; ") + why;
    ok = false;
  };
  if (!j.is_object()) {
    fail("the game settings are a JSON object");
    return false;
  }
  auto readInt = [&](const char* name, int& field) {
    if (!j.contains(name)) return;
    // A number written with a decimal point, such as 10.0, is a float to the JSON library and is
    // refused here.
    if (j[name].is_number_integer())
      field = j[name].get<int>();
    else
      fail(std::string("\"") + name + "\" must be an integer");
  };
  auto readFloat = [&](const char* name, float& field) {
    if (!j.contains(name)) return;
    // Integers and decimals both pass. The sign is tested after conversion to float, so zero and
    // values too small for a float are refused.
    if (j[name].is_number() && j[name].get<float>() > 0)
      field = j[name].get<float>();
    else
      fail(std::string("\"") + name + "\" must be a positive number of seconds");
  };
  auto readColor = [&](const char* name, Color& field) {
    if (!j.contains(name)) return;
    Color c;
    if (j[name].is_string() && HtmlColor::TryParse(j[name].get<std::string>(), c))
      field = c;
    else
      fail(std::string("\"") + name + "\" must be an HTML colour such as \"#FFD23F\"");
  };
  readInt("pointsPerRight", pointsPerRight);
  readFloat("timeTabla", timeTabla);
  readFloat("timeTablaRandom", timeTablaRandom);
  readFloat("timeTablaMul2", timeTablaMul2);
  readInt("nEjercicios", nEjercicios);
  readColor("notSelectedBGColor", notSelectedBGColor);
  readColor("selectedBGColor", selectedBGColor);
  // Only the name is stored; whether such an animation exists is not checked here.
  if (j.contains("softFlickerAnimation")) {
    if (j["softFlickerAnimation"].is_string())
      softFlickerAnimationName = j["softFlickerAnimation"].get<std::string>();
    else
      fail("\"softFlickerAnimation\" must name an animation asset");
  }
  // A file may repeat the built-in value: 3 passes, 4 is reported. Nothing is assigned, since the
  // constant is fixed at compile time.
  if (j.contains("maxSkips") && j["maxSkips"] != maxSkips) fail("\"maxSkips\" is fixed at 3 and cannot be set");
  return ok;
}

GameSettingsSO& GameSettingsSO::Game() {
  // The initializer runs once, on the first call, so later edits to the files have no effect
  // during the run.
  static GameSettingsSO settings = [] {
    GameSettingsSO s;
    const nlohmann::json& j = DataAssets::Json("data/gameSettings");
    std::string error;
    if (!j.is_null() && !s.ApplyJson(j, &error)) Log::Error("GameSettingsSO: data/gameSettings.json: " + error);
    // value() throws on anything but an object, so is_object() has to come first. A
    // "levelingSystem" that isn't a string counts as absent and the default path is used.
    const std::string levelingPath = j.is_object() && j.value("levelingSystem", nlohmann::json()).is_string()
                                         ? j["levelingSystem"].get<std::string>()
                                         : "data/levelingSystem";
    const nlohmann::json& lj = DataAssets::Json(levelingPath);
    std::string lerr;
    // Null comes either from absent data or from FromJson refusing it; both end in the fallback
    // below.
    s.levelingSystem = lj.is_null() ? nullptr : LevelingSystem::FromJson(lj, &lerr);
    if (!lerr.empty()) Log::Error("GameSettingsSO: " + levelingPath + ": " + lerr);
    if (!s.levelingSystem) s.levelingSystem = FallbackLevelingSystem();
    s.robotPieceHorquillasList = RobotPieceHorquilla::GameList();
    return s;
  }();
  return settings;
}
