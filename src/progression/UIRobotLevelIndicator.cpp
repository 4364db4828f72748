#include "progression/UIRobotLevelIndicator.h"

#include "platform/ui/Text.h"
#include "model/RobotPieceHorquilla.h"

void UIRobotLevelIndicator::Refresh() {
  if (minLevelText && robotPieceHorquilla)
    minLevelText->SetText(std::to_string(robotPieceHorquilla->minLevel));
}
