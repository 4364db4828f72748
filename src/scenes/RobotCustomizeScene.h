#pragma once
// The robot screen "RobotCustomize": the robot large on the left, on the right
// a horizontally scrolling grid with one column per table (2 to 9), each
// headed by its table and holding the pieces that table's levels unlock
// (assets/data/robotCustomizeGrid.json). Opened from the activity selector;
// its back button returns there.

#include <memory>
#include <string>
#include <vector>

#include "model/RobotPieceHorquilla.h"
#include "robot/RobotPieceSO.h"

// One button of the grid: the table whose level unlocks it, the piece and the
// threshold.
struct RobotGridCell {
  RobotPieceRef piece;
  std::shared_ptr<const RobotPieceHorquilla> horquilla;
};
struct RobotGridColumn {
  int table = 0;
  std::vector<RobotGridCell> cells;
};
// Parses the grid against a catalogue and a threshold list; empty and `error`
// set when a column, piece or threshold is unknown.
std::vector<RobotGridColumn> ParseRobotCustomizeGrid(const std::string& text, std::string* error = nullptr);
// The game's grid (loaded once; an error line when the file is bad).
const std::vector<RobotGridColumn>& RobotCustomizeGrid();
// The newest piece of `table`'s column that its level makes wearable (the
// highest threshold it has reached); none for a table without a column or
// below its first threshold.
RobotPieceRef NewestWearablePiece(int table);

void RegisterRobotCustomizeScene();
void BuildRobotCustomize();
