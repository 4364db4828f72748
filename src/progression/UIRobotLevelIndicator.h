#pragma once
// The label beside a group of robot pieces: the table level their unlock
// threshold needs.

#include "platform/core/Component.h"

class RobotPieceHorquilla;
class TextGraphic;

class UIRobotLevelIndicator : public Component {
 public:
  Ref<TextGraphic> minLevelText;
  const RobotPieceHorquilla* robotPieceHorquilla = nullptr;

  // Shows the threshold's minLevel; nothing without a label or a threshold.
  void Refresh();

 protected:
  void OnStart() override { Refresh(); }
};
