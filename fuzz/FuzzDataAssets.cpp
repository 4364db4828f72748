// The data-asset loaders (activity cards, leveling, robot catalogue and
// thresholds, curve animations, fonts per language) on any JSON text.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "localization/FuentesIdiomasSO.h"
#include "model/ActivitySO.h"
#include "model/LevelingSystem.h"
#include "model/RobotPieceHorquilla.h"
#include "platform/system/DataAssets.h"
#include "platform/system/Log.h"
#include "robot/RobotPartsSettings.h"
#include "uikit/AnimationSO.h"

// Returns 0 for every input, because a loader refusing bad text is a normal outcome; only a crash
// or an exception that escapes counts as a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A static initialiser runs once per process, so logging to stderr is switched off before the
  // first input is parsed and not again.
  static const bool quiet = (Log::SetStderr(false), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  RobotPartsSettings::FromJsonText(text, &error);
  RobotPieceHorquilla::FromJsonText(text, &error);
  FuentesIdiomasSO::Parse(text, error);
  const nlohmann::json j = DataAssets::Parse(text, "fuzz");
  ActivitySO::FromJson(j, &error);
  if (auto leveling = LevelingSystem::FromJson(j, &error)) {
    // Probes below zero, at zero, both sides of 100, and 1 << 30 (1073741824), which still fits a
    // 32-bit int.
    for (int exp : {-1, 0, 1, 99, 100, 1 << 30}) {
      leveling->GetLevelFromExp(exp);
      leveling->GetDificultad(exp);
    }
  }
  AnimationSO anim;
  AnimationSO::FromJson(j, anim, &error);
  return 0;
}
