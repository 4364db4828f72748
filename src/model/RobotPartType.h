#pragma once
// The seven kinds of piece the robot wears. The numeric values and the names
// are both part of the saved data (the store keys a worn piece by the name),
// so neither may change.

#include <optional>
#include <string_view>

enum class RobotPartType : int {
  HEAD = 0,
  ARMSHAND = 1,  // both arms and both hands
  BODY = 2,
  LEGSFEET = 3,  // both legs and both feet
  HAT = 4,
  ACCESSORY = 5,
  ACCESSORY_EYES = 6,
  NaN = 7,  // no part; as an exclusion it means "excludes nothing"
};

// The seven wearable types in the order the worn pieces are read.
inline constexpr RobotPartType kWearableRobotPartTypes[] = {
    RobotPartType::HEAD, RobotPartType::ARMSHAND,  RobotPartType::BODY,          RobotPartType::LEGSFEET,
    RobotPartType::HAT,  RobotPartType::ACCESSORY, RobotPartType::ACCESSORY_EYES};

// "HEAD", "ARMSHAND", ... "NaN"; "NaN" for a value outside the enumeration.
const char* RobotPartTypeName(RobotPartType type);
// Inverse of RobotPartTypeName (exact spelling); nullopt for an unknown name.
std::optional<RobotPartType> RobotPartTypeFromName(std::string_view name);
