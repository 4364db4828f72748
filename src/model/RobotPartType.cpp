/*
 * Translates robot part values to names and back through one table indexed by the numeric value,
 * so its order must match the enumeration.
 */
#include "model/RobotPartType.h"

namespace {
constexpr const char* kNames[] = {"HEAD", "ARMSHAND", "BODY", "LEGSFEET", "HAT", "ACCESSORY", "ACCESSORY_EYES", "NaN"};
}

const char* RobotPartTypeName(RobotPartType type) {
  const int v = static_cast<int>(type);
  if (v < 0 || v > 7) return "NaN";
  return kNames[v];
}

// "NaN" is a known name and yields RobotPartType::NaN, not nullopt.
std::optional<RobotPartType> RobotPartTypeFromName(std::string_view name) {
  for (int i = 0; i <= 7; ++i)
    if (name == kNames[i]) return static_cast<RobotPartType>(i);
  return std::nullopt;
}
