/*
 * Copies the threshold's minLevel into the label; a later change of threshold shows after another
 * Refresh.
 */
#include "progression/UIRobotLevelIndicator.h"

#include "model/RobotPieceHorquilla.h"
#include "platform/ui/Text.h"

void UIRobotLevelIndicator::Refresh() {
  if (minLevelText && robotPieceHorquilla) minLevelText->SetText(std::to_string(robotPieceHorquilla->minLevel));
}
