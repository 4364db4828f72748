#pragma once
// The game's global tuning (a data asset, one for the game, shared for the
// run): assets/data/gameSettings.json. The reasons for the numbers are in the
// README's data-tuning notes.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "model/RobotPieceHorquilla.h"
#include "platform/core/Math.h"

class AnimationSO;
class LevelingSystem;

class GameSettingsSO {
 public:
  // Gentle fade-in used instead of the activity screen's normal appearance
  // when ReduceLightFlicker is on: the curve animation named
  // softFlickerAnimationName (assets/data/animations*.json). The activity looks
  // the name up in the animation kit; a test may set the curve itself.
  std::shared_ptr<const AnimationSO> softFlickerAnimation;
  std::string softFlickerAnimationName;

  // Skips per player per activity; also added to a random batch. One value for
  // the whole program.
  static constexpr int maxSkips = 3;

  int pointsPerRight = 10;
  float timeTabla = 60;                            // TABLE_PRACTICE play time, seconds
  float timeTablaRandom = 60;                      // TABLE_RANDOM
  float timeTablaMul2 = 60;                        // TABLE_CLEAR_X
  int nEjercicios = 10;                            // random exercises per batch; right answers to win a race
  std::shared_ptr<LevelingSystem> levelingSystem;  // never null for Game()
  Color notSelectedBGColor = Color::White();
  Color selectedBGColor = Color::White();
  RobotPieceHorquilla::List robotPieceHorquillasList;

  // The game's settings, loaded once from data/gameSettings.json (the
  // leveling system from data/levelingSystem.json, the thresholds from the
  // robot catalogue's data/robotHorquillas.json). Missing or bad files log an
  // error and leave the defaults (and a one-band leveling system).
  static GameSettingsSO& Game();

  // Fields present in `j` replace the defaults; colours are HTML texts
  // ("#RRGGBB[AA]"). False and `error` on a malformed field (the others still apply).
  bool ApplyJson(const nlohmann::json& j, std::string* error = nullptr);
};
