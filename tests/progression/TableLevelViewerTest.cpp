// The level badge of a table: level text and the five-segment bar.
#include <gtest/gtest.h>

#include "look/SceneKit.h"
#include "model/DataManager.h"
#include "model/GameSettingsSO.h"
#include "model/LevelingSystem.h"
#include "model/RobotPieceHorquilla.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/TableLevelViewer.h"
#include "progression/UIRobotLevelIndicator.h"
#include "selector/TablePickerPrefab.h"
#include "support/GameHarness.h"

namespace {

// Reads the bar from left to right as the active state of each fill's object, not its colour or
// fill amount. All five references must be assigned.
std::vector<bool> Segments(const TableLevelViewer* v) {
  std::vector<bool> on;
  for (const Ref<Image>* f : {&v->fill1, &v->fill2, &v->fill3, &v->fill4, &v->fill5})
    on.push_back((*f)->owner()->activeSelf());
  return on;
}

TEST(TableLevelViewerTest, LevelTextAndBarFromTheSavedExperience) {
  GameHarness game;
  const LevelingSystem& ls = *GameSettingsSO::Game().levelingSystem;
  // The amounts are built from the game's own settings, so most cases follow a change of
  // expPerLevel. The "MAX" rows also need a maxLevel of at least 10, since one-digit levels are
  // written as numbers.
  const int per = ls.expPerLevel;
  struct Case {
    int xp;
    const char* text;
    std::vector<bool> segments;
  } cases[] = {
      {0, "00", {false, false, false, false, false}},
      {per, "01", {false, false, false, false, false}},
      {per + per * 3 / 10, "01", {true, true, false, false, false}},
      {per + per * 29 / 100, "01", {true, false, false, false, false}},
      {per + per * 6 / 10, "01", {true, true, true, false, false}},
      {per + per * 95 / 100, "01", {true, true, true, true, false}},
      {9 * per, "09", {false, false, false, false, false}},
      {10 * per + 1, ls.maxLevel > 10 ? "10" : "MAX", {true, false, false, false, false}},
      {ls.maxLevel * per, "MAX", {false, false, false, false, false}},
      {(ls.maxLevel + 3) * per, "MAX", {false, false, false, false, false}},
  };
  TableLevelViewer* v = nullptr;
  {
    ConstructionScope scope;
    v = TablePickerPrefab::LevelBadge(SceneKit::CanvasRoot("Canvas"), "Badge", 6, {0.5f, 0.5f}, {0, 0}, {250, 200});
  }
  // One badge serves all the cases, so UpdateUI must also turn segments off: the step from 95% of
  // a level to exactly level 9 goes from four lit to none. A single point above a level is enough
  // to light the first segment.
  for (const Case& c : cases) {
    DataManager::SetTableXP(6, c.xp);
    v->UpdateUI();
    EXPECT_EQ(v->currentLevelText->text(), c.text) << c.xp;
    EXPECT_EQ(Segments(v), c.segments) << c.xp;
  }
  EXPECT_EQ(v->tableNumberText->text(), "6<size=40>X..");
}

TEST(TableLevelViewerTest, LevelTextRule) {
  struct Case {
    int level, maxLevel;
    const char* text;
  } cases[] = {{0, 10, "00"},  {9, 10, "09"},   {10, 10, "MAX"}, {10, 12, "10"},
               {11, 12, "11"}, {12, 12, "MAX"}, {40, 12, "MAX"}, {5, 5, "05"}};
  // Levels are padded to two digits. "MAX" replaces the number from maxLevel up, also far past it
  // (40 of 12), but not for one digit: 5 of 5 stays "05".
  for (const Case& c : cases) EXPECT_EQ(TableLevelViewer::LevelText(c.level, c.maxLevel), c.text) << c.level;
}

TEST(TableLevelViewerTest, RobotLevelIndicatorShowsItsThreshold) {
  GameHarness game;
  RobotPieceHorquilla h;
  h.minLevel = 5;
  Text* label = nullptr;
  UIRobotLevelIndicator* withBoth = nullptr;
  UIRobotLevelIndicator* withoutThreshold = nullptr;
  {
    ConstructionScope scope;
    SceneObject* root = SceneKit::CanvasRoot("Canvas");
    label = SceneKit::Label(root, "A", "?", 40, {0.5f, 0.5f}, {0, 0}, {100, 60});
    withBoth = label->owner()->AddComponent<UIRobotLevelIndicator>();
    withBoth->minLevelText = label;
    withBoth->robotPieceHorquilla = &h;
    // The second indicator gets a label but no threshold. The "?" in both labels shows whether the
    // component wrote anything: with a threshold it becomes "5", without one it must stay.
    Text* other = SceneKit::Label(root, "B", "?", 40, {0.5f, 0.5f}, {0, 100}, {100, 60});
    withoutThreshold = other->owner()->AddComponent<UIRobotLevelIndicator>();
    withoutThreshold->minLevelText = other;
  }
  // The labels are read only after frames have run, because the test itself makes no call that
  // fills them.
  game.AdvanceFrames(2);
  EXPECT_EQ(label->text(), "5");
  EXPECT_EQ(withoutThreshold->minLevelText->text(), "?");
}

}  // namespace
