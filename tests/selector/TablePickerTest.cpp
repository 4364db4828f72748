// Table pickers (one table or several), the level dropdown, the robot
// button's highlight and the two-player marks of the cards.
#include <gtest/gtest.h>

#include "look/SceneKit.h"
#include "model/DataManager.h"
#include "model/GameSettingsSO.h"
#include "model/GameStatus.h"
#include "model/LevelingSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "progression/TableLevelViewer.h"
#include "selector/ActivityInMenu.h"
#include "selector/ActivitySelectorManager.h"
#include "selector/ActivityToggleButton.h"
#include "selector/GoToRobotButton.h"
#include "selector/LevelDropdownController.h"
#include "selector/TablePickerPrefab.h"
#include "selector/TableSelector.h"
#include "support/GameHarness.h"

namespace {

// Both pickers on a bare canvas, without the selector scene. Building and waking are separate
// steps, so a test can change the store before the build, through the before callback, or between
// the build and the first frames.
struct Pickers {
  GameHarness game;
  TablePickerPrefab::Parts single, multi;
  // The order matters: the intro flag comes first, then the test's own store changes, then the
  // pickers. A callback can therefore override the flag as well.
  explicit Pickers(bool seenIntro = true, std::function<void()> before = {}) {
    DataManager::SetHasSeenSelectorIntro(seenIntro);
    if (before) before();
    // Stays open while both pickers are put together and closes with the constructor, before Wake
    // runs the first frames.
    ConstructionScope scope;
    SceneObject* root = SceneKit::CanvasRoot("Canvas");
    single = TablePickerPrefab::BuildSingle(root, {0.5f, 0.5f}, {0, 250});
    multi = TablePickerPrefab::BuildMultiple(root, {0.5f, 0.5f}, {0, -250});
  }
  void Wake() { game.AdvanceFrames(2); }
  // Reads what the tiles show, while StoredMulti reads what is saved. The tests need both, since a
  // tile and the store could disagree.
  static std::vector<int> On(const TablePickerPrefab::Parts& p) {
    std::vector<int> on;
    for (TableSelector* s : p.selectors)
      if (s->tableToggle->isOn()) on.push_back(s->tableNumber);
    return on;
  }
  // Walks the tables upwards, so the result is in ascending order and can be compared directly
  // with a literal list.
  static std::vector<int> StoredMulti() {
    std::vector<int> on;
    for (int t = 1; t <= 9; ++t)
      if (DataManager::GetTableSelectedStatus(t)) on.push_back(t);
    return on;
  }
  // Tables count from 1 and selectors from 0, so table 5 is selectors[4]. The table must have a
  // tile: 0 would turn into a huge index, as the cast is unsigned.
  bool TapTile(const TablePickerPrefab::Parts& p, int table) {
    return game.Tap(p.selectors[size_t(table - 1)]->owner());
  }
};

// With nothing stored, the single picker falls back to table 2 and the multiple one to 2 and 3,
// and the store reports the same. The last check confirms the index rule TapTile depends on:
// position 6 holds table 7.
TEST(TablePickerTest, FreshInstallShowsTheDefaultChoices) {
  Pickers p;
  p.Wake();
  EXPECT_EQ(Pickers::On(p.single), (std::vector<int>{2}));
  EXPECT_EQ(Pickers::On(p.multi), (std::vector<int>{2, 3}));
  EXPECT_EQ(DataManager::SingleTableSelected(), 2);
  EXPECT_EQ(Pickers::StoredMulti(), (std::vector<int>{2, 3}));
  EXPECT_EQ(p.single.selectors[6]->tableNumber, 7);
}

TEST(TablePickerTest, TableLabelReadsTheNumberAndX) {
  GameHarness game;
  Text* label = nullptr;
  TableSelector* sel = nullptr;
  {
    ConstructionScope scope;
    label = SceneKit::Label(SceneKit::CanvasRoot("Canvas"), "T", "", 40, {0.5f, 0.5f}, {0, 0}, {200, 80});
    sel = label->owner()->AddComponent<TableSelector>();
    // The selector writes into a label it is given, so the label is wired up before SetTableNumber
    // is called.
    sel->tableNumberText = label;
  }
  sel->SetTableNumber(7);
  EXPECT_EQ(label->text(), "7X..");
  EXPECT_EQ(sel->tableNumber, 7);
}

// Moving the single choice from 2 to 5 switches tile 2 off, and that also clears table 2 in the
// multiple choice. Table 3 was not switched, so it keeps its stored mark.
TEST(TablePickerTest, SingleChoiceMovesAndForgetsTheOldTableInTheMultiChoice) {
  Pickers p;
  p.Wake();
  ASSERT_TRUE(p.TapTile(p.single, 5));
  EXPECT_EQ(Pickers::On(p.single), (std::vector<int>{5}));
  EXPECT_EQ(DataManager::SingleTableSelected(), 5);
  EXPECT_FALSE(DataManager::GetTableSelectedStatus(2));  // the switched-off table
  EXPECT_TRUE(DataManager::GetTableSelectedStatus(3));
  // Tapping the chosen table again keeps it: one table is always chosen.
  ASSERT_TRUE(p.TapTile(p.single, 5));
  EXPECT_EQ(Pickers::On(p.single), (std::vector<int>{5}));
  EXPECT_EQ(DataManager::SingleTableSelected(), 5);
}

// Starting from 2 and 3, the taps take 3 out, put it back, take 2 out and add 9, which leaves 3
// and 9. Each tap is saved at once, with no confirming step.
TEST(TablePickerTest, MultiTogglesStoreEachChange) {
  Pickers p;
  p.Wake();
  ASSERT_TRUE(p.TapTile(p.multi, 3));
  EXPECT_FALSE(DataManager::GetTableSelectedStatus(3));
  ASSERT_TRUE(p.TapTile(p.multi, 3));
  EXPECT_TRUE(DataManager::GetTableSelectedStatus(3));
  ASSERT_TRUE(p.TapTile(p.multi, 2));
  ASSERT_TRUE(p.TapTile(p.multi, 9));
  EXPECT_EQ(Pickers::StoredMulti(), (std::vector<int>{3, 9}));
  EXPECT_EQ(DataManager::SingleTableSelected(), 2);  // the single choice is separate
}

TEST(TablePickerTest, StoredChoicesAreShownAgain) {
  // The callback runs before the pickers are built, as if an earlier session had saved these
  // choices. Taking 2 from the default 2 and 3 and adding 6 gives 3 and 6.
  Pickers p(true, [] {
    DataManager::SetSingleTableSelected(8);
    DataManager::SetTableSelectedStatus(2, false);
    DataManager::SetTableSelectedStatus(6, true);
  });
  p.Wake();
  EXPECT_EQ(Pickers::On(p.single), (std::vector<int>{8}));
  EXPECT_EQ(Pickers::On(p.multi), (std::vector<int>{3, 6}));
}

TEST(TablePickerTest, FirstRunChoosesTableOneBeforeTheIntroIsSeen) {
  {
    // With the intro unseen, waking the pickers adds table 1 to the defaults 2 and 3 and does not
    // replace them.
    Pickers p(false);
    p.Wake();
    EXPECT_TRUE(DataManager::GetTableSelectedStatus(1));
    EXPECT_EQ(Pickers::On(p.multi), (std::vector<int>{1, 2, 3}));
  }
  {
    Pickers p(true);
    // Cleared after the build and before waking, so a picker that still chose table 1 on waking
    // would be caught. Once the intro has been seen, the player's own choice stands.
    DataManager::SetTableSelectedStatus(1, false);
    p.Wake();
    EXPECT_FALSE(DataManager::GetTableSelectedStatus(1));
  }
}

TEST(TablePickerTest, TilesShowEachTablesLevel) {
  // Level 2 and 30 % of the way to level 3.
  Pickers p(true, [] { DataManager::SetTableXP(4, GameSettingsSO::Game().levelingSystem->expPerLevel * 23 / 10); });
  p.Wake();
  // Viewers count from 0, so index 3 is table 4, the one given points. Index 0 is table 1, which
  // has none and reads 00.
  TableLevelViewer* v = p.multi.viewers[3];
  EXPECT_EQ(v->currentLevelText->text(), "02");
  EXPECT_TRUE(v->fill2->owner()->activeSelf());
  EXPECT_FALSE(v->fill3->owner()->activeSelf());
  EXPECT_EQ(p.multi.viewers[0]->currentLevelText->text(), "00");
}

// ---------------------------------------------------------------- the selector's pieces

struct SelectorScreen {
  GameHarness game;
  ActivitySelectorManager* m = nullptr;
  // The mode, the intro flag and the test's own changes are all in place before the scene loads,
  // so the screen comes up with them.
  explicit SelectorScreen(bool multiplayer = false, std::function<void()> before = {}) {
    GameStatus::Get().multiplayerMode = multiplayer;
    DataManager::SetHasSeenSelectorIntro(true);
    if (before) before();
    game.LoadScene("ActivitySelector");
    m = ActivitySelectorManager::Instance();
  }
  // Resets the shared mode even when a failed ASSERT leaves the test early, so a two-player test
  // does not affect the next one.
  ~SelectorScreen() { GameStatus::Get().multiplayerMode = false; }
};

// isShown is not the same as visible. On opening it turns true with the press, before the list has
// unfolded. On closing it stays true until the list has folded, and then the canvas is off as
// well.
TEST(TablePickerTest, LevelDropdownIgnoresPressesWhileItMoves) {
  SelectorScreen s;
  LevelDropdownController* dd = s.m->LevelDropdownController.get();
  ASSERT_NE(dd, nullptr);
  EXPECT_FALSE(dd->dropdownCanvas->enabled());
  EXPECT_FLOAT_EQ(dd->dropdownGO->transform().localScale().y, 0);
  ASSERT_TRUE(s.game.Tap("LevelsButton"));
  EXPECT_TRUE(dd->isShown);
  EXPECT_TRUE(dd->animPlaying);
  s.game.Advance(0.1f);
  dd->DropdownButtonPressed();  // within 0.2 s: ignored
  EXPECT_TRUE(dd->isShown);
  // Makes 0.3 s since the press, past the 0.2 s the movement takes. Had the second press counted,
  // the list would not be standing fully open here.
  s.game.Advance(0.2f);
  EXPECT_FALSE(dd->animPlaying);
  EXPECT_TRUE(dd->dropdownCanvas->enabled());
  EXPECT_FLOAT_EQ(dd->dropdownCanvasGroup->alpha, 1);
  EXPECT_FLOAT_EQ(dd->dropdownGO->transform().localScale().y, 1);
  EXPECT_FLOAT_EQ(dd->arrowGO->transform().localScale().x, 1);

  // The open list covers the screen with its "outside": the button's place folds it too.
  const Vec3 button = s.game.Object("LevelsButton")->transform().position();
  // Tapped by position and not by name, because the open list's cover lies over the button and is
  // what receives the tap.
  s.game.TapXY(button.x, button.y);
  EXPECT_TRUE(dd->isShown);  // until the body has folded
  s.game.Advance(0.3f);
  EXPECT_FALSE(dd->isShown);
  EXPECT_FALSE(dd->dropdownCanvas->enabled());
  EXPECT_FLOAT_EQ(dd->dropdownGO->transform().localScale().y, 0);
}

TEST(TablePickerTest, ATapOutsideTheLevelListClosesItAndOneInsideDoesNot) {
  SelectorScreen s;
  LevelDropdownController* dd = s.m->LevelDropdownController.get();
  ASSERT_TRUE(s.game.Tap("LevelsButton"));
  s.game.Advance(0.3f);
  ASSERT_TRUE(dd->isShown);
  // Inside: on a level badge and on the list's title.
  for (const char* inside : {"LevelDropdown/Body/Table5", "LevelDropdown/Body/Title"}) {
    const Vec3 at = s.game.Object(inside)->transform().position();
    s.game.TapXY(at.x, at.y);
  }
  // Long enough for a whole fold, so a list that had wrongly begun to close would be found shut
  // here.
  s.game.Advance(0.3f);
  EXPECT_TRUE(dd->isShown);
  EXPECT_TRUE(dd->dropdownCanvas->enabled());
  // Outside: over the cards, which the tap does not reach.
  s.game.TapXY(300, 400);
  s.game.Advance(0.3f);
  EXPECT_FALSE(dd->isShown);
  EXPECT_FALSE(dd->dropdownCanvas->enabled());
  // Starting an activity raises the input blocker, so a blocker still down shows that no card
  // behind the list took the tap.
  EXPECT_FALSE(s.m->inputBlocker->activeSelf()) << "the tap closed the list and started nothing";
}

TEST(TablePickerTest, TheLevelListPointsAtItsButton) {
  SelectorScreen s;
  ASSERT_TRUE(s.game.Tap("LevelsButton"));
  // The body unfolds from a height scale of 0, so its top edge is in place for measuring once the
  // movement is over.
  s.game.Advance(0.3f);
  const Rect pointer = s.game.Object("LevelDropdown/Arrow")->transform().WorldRect();
  const Rect button = s.game.Object("LevelsButton")->transform().WorldRect();
  const Rect body = s.game.Object("LevelDropdown/Body")->transform().WorldRect();
  EXPECT_GE(pointer.width, 80) << "a pointer a child sees, not a blob";
  EXPECT_NEAR(pointer.x + pointer.width / 2, button.x + button.width / 2, 1) << "under the button's middle";
  // World y grows upwards, so the top edge is y plus height. A body at 100 that is 600 high puts
  // the foot of the pointer at 700, give or take 4.
  EXPECT_NEAR(pointer.y, body.y + body.height, 4) << "standing on the list's top edge";
  EXPECT_LE(pointer.y + pointer.height, button.y + 1) << "and clear of the button";
  EXPECT_FLOAT_EQ(s.game.Object("LevelDropdown/Arrow")->transform().localRotation(), 0);
}

TEST(TablePickerTest, RobotHighlightPulsesOnlyWhileAPieceWaits) {
  for (bool newPiece : {false, true}) {
    // The flag is stored before the scene loads, through the callback. The callback runs inside
    // the constructor, so holding newPiece by reference is fine.
    SelectorScreen s(false, [&] { DataManager::SetIsThereANewPiece(newPiece); });
    auto* robot = s.game.Find<GoToRobotButton>();
    ASSERT_NE(robot, nullptr);
    float highest = 0, lowestAfterPeak = 1;
    for (int i = 0; i < 90; ++i) {  // 1.5 s: up, down, up
      s.game.AdvanceFrames(1);
      const float a = robot->robotHighlightCG->alpha;
      highest = std::max(highest, a);
      // Low values count once the peak has been reached. The highlight may start dark, and
      // counting that would pass a highlight that rose and never came down again.
      if (highest > 0.99f) lowestAfterPeak = std::min(lowestAfterPeak, a);
    }
    if (newPiece) {
      EXPECT_GT(highest, 0.99f);
      EXPECT_LT(lowestAfterPeak, 0.1f);
    } else {
      EXPECT_FLOAT_EQ(highest, 0);
    }
  }
}

// On a fresh store practice is the one kind marked for two players, and each mark has to agree
// with the store. A press then changes the store and the pulse flag directly, while the canvas
// follows after its fade.
TEST(TablePickerTest, TwoPlayerMarksStartFromTheStoreAndFlipOnPress) {
  SelectorScreen s(true);
  s.game.Advance(0.5f);
  std::vector<ActivityToggleButton*> marks = World::Get().FindComponents<ActivityToggleButton>();
  ASSERT_FALSE(marks.empty());
  for (ActivityToggleButton* t : marks) {
    const bool practice = t->activity->activitySO->activity_type == ActivityKind::TABLE_PRACTICE;
    EXPECT_EQ(t->selectedCanvas->enabled(), practice);
    EXPECT_EQ(DataManager::GetExerciseActiveFor1vs1(t->activity->activitySO->activity_type), practice);
  }
  ActivityToggleButton* random = nullptr;
  for (ActivityToggleButton* t : marks)
    if (t->activity->activitySO->activity_type == ActivityKind::TABLE_RANDOM) random = t;
  ASSERT_NE(random, nullptr);
  ASSERT_TRUE(s.game.Tap(random->owner()));
  EXPECT_TRUE(DataManager::GetExerciseActiveFor1vs1(ActivityKind::TABLE_RANDOM));
  // Enough for the fade in, after which the pulse is running. The alpha may then be anywhere in
  // its swing, so it is checked against a lower limit and not an exact value.
  s.game.Advance(0.4f);
  EXPECT_TRUE(random->selectedCanvas->enabled());
  EXPECT_FLOAT_EQ(random->selectedCanvasGroup->alpha >= 0.6f, true);
  EXPECT_TRUE(random->bPingPongActive);
  ASSERT_TRUE(s.game.Tap(random->owner()));
  EXPECT_FALSE(DataManager::GetExerciseActiveFor1vs1(ActivityKind::TABLE_RANDOM));
  EXPECT_FALSE(random->bPingPongActive);
  // The canvas is switched off when the fade out ends, not at the press, so it is read after a
  // wait.
  s.game.Advance(0.4f);
  EXPECT_FALSE(random->selectedCanvas->enabled());
  EXPECT_FLOAT_EQ(random->selectedCanvasGroup->alpha, 0);
}

TEST(TablePickerTest, GlowFadeOutStartsFromWhereTheFadeInGot) {
  SelectorScreen s(true);
  s.game.AdvanceFrames(2);
  ActivityToggleButton* t = World::Get().FindComponents<ActivityToggleButton>().front();
  // A mark may already be lit from the store. Hiding it and waiting gives the fade in a known
  // start at 0.
  t->HideSelectedUI();
  s.game.Advance(0.5f);
  ASSERT_FALSE(t->selectedCanvas->enabled());
  t->ShowSelectedUI();
  s.game.AdvanceFrames(5);  // 5 frames at 6 alpha per second
  // At 60 frames a second, 5 frames at 6 alpha per second come to about 0.5. The limits of 0.3 and
  // 0.8 leave room for a frame more or less.
  const float reached = t->selectedCanvasGroup->alpha;
  EXPECT_GT(reached, 0.3f);
  EXPECT_LT(reached, 0.8f);
  t->HideSelectedUI();
  s.game.AdvanceFrames(1);
  // One frame later the alpha has to be a little below the value reached. A fade out that began at
  // 1 would still be above it, and one that cut straight to 0 would fall under the second limit.
  EXPECT_LT(t->selectedCanvasGroup->alpha, reached);
  EXPECT_GT(t->selectedCanvasGroup->alpha, reached - 0.2f);
  // The pulse swings between its lowest alpha and 1 once shown.
  t->ShowSelectedUI();
  float lo = 1, hi = 0;
  // Lets the fade in finish before sampling. Its low values would otherwise be taken for the
  // bottom of the pulse.
  s.game.Advance(0.3f);
  for (int i = 0; i < 120; ++i) {
    s.game.AdvanceFrames(1);
    lo = std::min(lo, t->selectedCanvasGroup->alpha);
    hi = std::max(hi, t->selectedCanvasGroup->alpha);
  }
  EXPECT_NEAR(lo, t->activityVariantButtonSettingSO->minimunPingPongAlpha, 0.02f);
  EXPECT_NEAR(hi, 1, 0.02f);
}

}  // namespace
