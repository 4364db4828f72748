#pragma once
// An unlock threshold: the table level at which the pieces tied to it become
// wearable. The game's list of thresholds (assets/data/robotHorquillas.json)
// is sorted by minLevel; each piece button of the robot screen pairs one
// threshold with one table.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RobotPieceHorquilla {
 public:
  std::string name;
  int32_t minLevel = 0;

  using List = std::vector<std::shared_ptr<const RobotPieceHorquilla>>;

  // Availability: a piece behind `threshold` can be worn once its table is at
  // `tableLevel` or above.
  static bool IsAvailable(const RobotPieceHorquilla& threshold, int tableLevel);
  // A table rising from `previousLevel` to `newLevel` reaches a new piece when
  // a threshold lies above the old level and at or below the new one: the
  // hint comes with the level that makes the piece wearable. Falls and stays
  // never do.
  static bool ReachesANewPiece(const List& list, int previousLevel, int newLevel);

  // The game's thresholds, loaded once from assets/data/robotHorquillas.json
  // (an error line and an empty list when it is missing or malformed).
  static const List& GameList();
  // Parses {"horquillas":[{"name":..,"minLevel":N},...]}; nullopt-like empty
  // list plus `error` on malformed text. Unsorted input is sorted by minLevel.
  static List FromJsonText(const std::string& text, std::string* error = nullptr);
};
