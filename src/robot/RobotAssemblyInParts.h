#pragma once
// The pieces the robot wears right now, one per part type (empty: default look).
// Made on demand from the saved choices and owned by the caller.

#include "robot/RobotPieceSO.h"

struct RobotAssemblyInParts {
  RobotPieceRef headPart;
  RobotPieceRef armsHandPart;
  RobotPieceRef bodyPart;
  RobotPieceRef legFeetPart;
  RobotPieceRef accesoryPart;
  RobotPieceRef faceAccesoryPart;
  RobotPieceRef hatPart;

  // The field of a wearable type; nullptr for NaN.
  RobotPieceRef* PartFor(RobotPartType type);
};
