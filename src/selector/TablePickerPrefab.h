#pragma once
// The table pickers and the level badges, as pieces the activity scenes and
// the selector place:
//   - BuildSingle: nine big toggles (tables 1-9) of which exactly one is on,
//     stored as SingleTableSelected (practice of one table);
//   - BuildMultiple: nine toggles, each table on or off by itself (the random
//     kinds);
//   - LevelBadge: a table's number, level and five-segment bar (the level
//     dropdown of the selector).
// Every tile carries a TableLevelViewer, so the child sees each table's level
// while choosing. The pickers read and store the choice themselves.
//
//   TablePickerPrefab::BuildSingle(panel, {0.5f, 0.5f}, {0, -40});

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

class TableLevelViewer;
class TableSelector;
class Toggle;

class TablePickerPrefab {
 public:
  struct Parts {
    SceneObject* root = nullptr;
    std::vector<TableSelector*> selectors;  // in table order
    std::vector<TableLevelViewer*> viewers;
  };
  static constexpr Vec2 kTileSize{176, 236};
  static constexpr float kSpacing = 16;

  // `columns` tiles per row (9: one row).
  static Parts BuildSingle(SceneObject* parent, Vec2 anchor, Vec2 pos, int columns = 9);
  static Parts BuildMultiple(SceneObject* parent, Vec2 anchor, Vec2 pos, int columns = 9);
  // One badge (no toggle), `size` in reference units.
  static TableLevelViewer* LevelBadge(SceneObject* parent, const std::string& name, int table, Vec2 anchor, Vec2 pos,
                                      Vec2 size);

 private:
  static Parts Build(SceneObject* parent, Vec2 anchor, Vec2 pos, bool single, int columns);
};
