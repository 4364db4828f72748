/*
 * Maps a part type to its field so that code looping over the types can fill the struct. The
 * pointer leads into this object and must not outlive it.
 */
#include "robot/RobotAssemblyInParts.h"

RobotPieceRef* RobotAssemblyInParts::PartFor(RobotPartType type) {
  switch (type) {
    case RobotPartType::HEAD:
      return &headPart;
    case RobotPartType::ARMSHAND:
      return &armsHandPart;
    case RobotPartType::BODY:
      return &bodyPart;
    case RobotPartType::LEGSFEET:
      return &legFeetPart;
    case RobotPartType::HAT:
      return &hatPart;
    case RobotPartType::ACCESSORY:
      return &accesoryPart;
    case RobotPartType::ACCESSORY_EYES:
      return &faceAccesoryPart;
    default:
      return nullptr;
  }
}
