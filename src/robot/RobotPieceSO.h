#pragma once
// One wearable piece of the robot (a data asset, shared for the run).

#include <cstdint>
#include <memory>
#include <string>

#include "model/RobotPartType.h"
#include "platform/media/Sprite.h"

class RobotPieceSO {
 public:
  std::string name;  // asset name, for logs and the developer scene
  // Identifier within its part type; what the saved data keeps. Never 0
  // (0 means "nothing worn").
  int32_t partID = 0;
  RobotPartType robotPartType = RobotPartType::HEAD;
  // Emptied when this piece is put on (a helmet takes the hat off); NaN: none.
  RobotPartType excludePartType = RobotPartType::NaN;
  SpriteRef thumbnail;          // may be empty: the button then shows pieceSprite
  SpriteRef pieceSprite;        // worn sprite; paired parts: both arms or both legs
  SpriteRef secondPieceSprite;  // paired parts: both hands or feet; empty: their defaults

  SpriteRef GetThumbnail() const { return thumbnail ? thumbnail : pieceSprite; }
};

using RobotPieceRef = std::shared_ptr<const RobotPieceSO>;
