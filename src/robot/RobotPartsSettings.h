#pragma once
// The robot catalogue (a data asset, one for the game): the default sprite of
// every drawn slot and the wearable pieces of every part type, loaded from
// assets/data/robotParts.json.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "robot/RobotAssemblyInParts.h"
#include "robot/RobotPieceSO.h"

class RobotPartsSettings {
 public:
  using PieceList = std::vector<RobotPieceRef>;

  // What a slot shows with no piece worn (the starting look).
  SpriteRef hatDefault, headDefault, bodyDefault, legDefault, feetDefault, armDefault, handDefault, accesoryDefault,
      faceAccesoryDefault;

  PieceList headPartsList;            // HEAD
  PieceList armsPartsList;            // ARMSHAND
  PieceList legFeetPartsList;         // LEGSFEET
  PieceList bodyPartsList;            // BODY
  PieceList hatsPartsList;            // HAT
  PieceList accesoriesPartsList;      // ACCESSORY
  PieceList accesoriesEyesPartsList;  // ACCESSORY_EYES

  // First piece of `list` with this partID, scanning from the start; empty
  // when none matches.
  static RobotPieceRef GetRobotPieceInList(const PieceList& list, int id);

  // The worn pieces from the saved choices (DataManager). A stored id of 0, or
  // one no longer in the catalogue, leaves its field empty.
  RobotAssemblyInParts GetCurrentRobotParts() const;
  // Same, reading the stored ids through `storedId` (tests, previews).
  RobotAssemblyInParts GetCurrentRobotParts(const std::function<int(RobotPartType)>& storedId) const;

  // The list of a wearable type; nullptr for NaN.
  const PieceList* ListFor(RobotPartType type) const;
  PieceList* ListFor(RobotPartType type) {
    return const_cast<PieceList*>(static_cast<const RobotPartsSettings*>(this)->ListFor(type));
  }
  // Every piece of every list, in part-type order then list order.
  std::vector<RobotPieceRef> AllPieces() const;

  // The game's catalogue, loaded once (an error line and an empty catalogue,
  // whose slots draw nothing, when the file is missing or malformed).
  static const std::shared_ptr<const RobotPartsSettings>& Game();
  // Parses the catalogue JSON (format in assets/data/robotParts.json); null
  // and `error` set on malformed text.
  static std::shared_ptr<RobotPartsSettings> FromJsonText(const std::string& text, std::string* error = nullptr);
};
