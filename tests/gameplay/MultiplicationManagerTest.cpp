// Which exercise a player meets next: active tables, batches, refills, the
// shared two-player list, the layout by kind and the number colours.
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/ExerciseManager1vs1.h"
#include "gameplay/GameplayRig.h"
#include "model/DataManager.h"
#include "platform/system/Log.h"
#include "platform/ui/Text.h"

namespace {

// Checks how the next exercise is chosen and shown. In single play the sequencer fills a queue
// from the tables saved in DataManager and refills it when it runs out; with two players it reads
// the versus manager's shared list at the player's own index. The saved tables are set before the
// rig is built, and each test then draws exercises directly with GetNextEjercicio, without playing
// answers. The remaining tests check which layout a kind shows and which texts change colour.
void ChooseTables(std::initializer_list<int> tables) {
  for (int t = 1; t <= 9; ++t) DataManager::SetTableSelectedStatus(t, false);
  for (int t : tables) DataManager::SetTableSelectedStatus(t, true);
}

TEST(MultiplicationManagerTest, RandomKindsCycleTheChosenTablesAcrossBatches) {
  struct Case {
    std::initializer_list<int> chosen;
    std::vector<int> firstTables;
  };
  // The cycle begins with the second chosen table and wraps round: 2, 3, 5 gives 3, 5, 2, and 1, 9
  // gives 9, 1. A single table simply repeats.
  const Case cases[] = {
      {{2, 3, 5}, {3, 5, 2, 3, 5, 2}}, {{8}, {8, 8, 8, 8}}, {{1, 9}, {9, 1, 9, 1}},  // table 1 is cycled like any other
  };
  for (const Case& c : cases) {
    GameplayRig rig;
    ChooseTables(c.chosen);
    rig.Build(ActivityKind::TABLE_RANDOM, 0, false);
    MultiplicationManager& seq = *rig.parts.sequencer;
    seq.SetExercises();
    // A batch holds the target number plus one spare for each possible skip, so a player who uses
    // every skip still has enough exercises.
    ASSERT_EQ(seq.ejercicios.size(), size_t(rig.settings.nEjercicios + GameSettingsSO::maxSkips));
    for (size_t i = 0; i < c.firstTables.size(); ++i) EXPECT_EQ(seq.ejercicios[i]->tabla, c.firstTables[i]) << i;
    for (auto& e : seq.ejercicios) EXPECT_EQ(e->sol, e->mult1 * e->mult2);
  }

  // 13 per batch with tables 2, 3, 5: the second batch goes on where the first stopped.
  GameplayRig rig;
  ChooseTables({2, 3, 5});
  rig.Build(ActivityKind::TABLE_RANDOM, 0, false);
  MultiplicationManager& seq = *rig.parts.sequencer;
  std::vector<int> tables;
  // Fifteen draws cross the end of a batch of 13. The thirteenth table is 3, so the refill must go
  // on with 5 and 2; starting the cycle afresh would give 3 and 5.
  for (int i = 0; i < 15; ++i) tables.push_back(seq.GetNextEjercicio()->tabla);
  const std::vector<int> expected{3, 5, 2, 3, 5, 2, 3, 5, 2, 3, 5, 2, 3, 5, 2};
  EXPECT_EQ(tables, expected);
}

TEST(MultiplicationManagerTest, PracticeIsTheTableInOrderAgainAndAgain) {
  GameplayRig rig;
  DataManager::SetSingleTableSelected(7);
  rig.Build(ActivityKind::TABLE_PRACTICE, 0, false);
  MultiplicationManager& seq = *rig.parts.sequencer;
  // The second round passes the end of the ten exercises, so it shows that the refill starts again
  // at factor 1.
  for (int round = 0; round < 2; ++round)
    for (int f = 1; f <= 10; ++f) {
      auto e = seq.GetNextEjercicio();
      ASSERT_TRUE(e);
      EXPECT_EQ(e->te, ActivityKind::TABLE_PRACTICE);
      EXPECT_EQ(e->mult1, 7);
      EXPECT_EQ(e->mult2, f);
      EXPECT_EQ(e->sol, 7 * f);
    }
}

TEST(MultiplicationManagerTest, NoChosenTableGivesAnEmptyBatchAndNothingNew) {
  GameplayRig rig;
  ChooseTables({});
  rig.Build(ActivityKind::TABLE_RANDOM, 0, false);
  MultiplicationManager& seq = *rig.parts.sequencer;
  LogCapture log;
  seq.SetExercises();
  EXPECT_TRUE(seq.ejercicios.empty());
  // At least one line, as each attempt to fill the queue with no table chosen may log the error
  // again.
  EXPECT_GE(log.Count(LogLevel::Error, "There arent any active tables"), 1);
  seq.ShowNewMultiplication();  // nothing to show: nothing changes
  EXPECT_FALSE(rig.parts.multiplicacion->current_ejercicio);
}

TEST(MultiplicationManagerTest, LayoutByKind) {
  struct Case {
    ActivityKind kind;
    bool missing;
  };
  for (const Case& c : {Case{ActivityKind::TABLE_PRACTICE, false}, Case{ActivityKind::TABLE_RANDOM, false},
                        Case{ActivityKind::TABLE_CLEAR_X, true}}) {
    GameplayRig rig;
    rig.Build(c.kind, 0, false);
    MultiplicationManager& seq = *rig.parts.sequencer;
    EXPECT_EQ(seq.mult2Container->activeSelf(), c.missing);
    EXPECT_EQ(seq.multNormalContainer->activeSelf(), !c.missing);
    // The missing-factor kind has its own set of texts and its own slot, the "_m2" ones. The
    // player and the exercise view must both point at the slot of the visible layout, or typed
    // digits would go to a hidden one.
    NumberSelection* expected = c.missing ? seq.editableNumber_m2.get() : seq.editableNumber.get();
    EXPECT_EQ(rig.player().numberEditable.get(), expected);
    EXPECT_EQ(rig.parts.multiplicacion->current_editableNumber.get(), expected);
    EXPECT_EQ(rig.parts.multiplicacion->current_mult2.get(), c.missing ? seq.mult2_m2.get() : seq.mult2.get());
  }
}

TEST(MultiplicationManagerTest, NumberColoursCoverBothLayouts) {
  GameplayRig rig;
  rig.Build(ActivityKind::TABLE_RANDOM, 0, false);
  MultiplicationManager& seq = *rig.parts.sequencer;
  // Gathers the texts of both layouts, including the one that is hidden for this kind, so the
  // colour change is checked on all six.
  auto all = [&] {
    return std::vector<Text*>{
        seq.mult1, seq.mult2, seq.mult1_m2, seq.mult2_m2, seq.editableNumber->number, seq.editableNumber_m2->number};
  };
  seq.ChangeNumberColorsToRight();
  for (Text* t : all()) EXPECT_EQ(t->color, Color(0, 1, 0, 1)) << t->owner()->Path();
  seq.ChangeNumberColorsToNormal();
  for (Text* t : all()) EXPECT_EQ(t->color, Color(1, 1, 1, 1)) << t->owner()->Path();
}

TEST(MultiplicationManagerTest, TwoPlayersWalkTheSharedListEachAtTheirOwnPace) {
  GameplayRig rig;
  DataManager::SetSingleTableSelected(4);
  rig.Build(ActivityKind::TABLE_PRACTICE, 0, false, true);
  ExerciseManager1vs1* versus = nullptr;
  {
    ConstructionScope scope;
    versus = SceneObject::Create("Versus")->AddComponent<ExerciseManager1vs1>();
  }
  // The list is filled by hand with 4 x 1 to 4 x 10, so each index has a known exercise to compare
  // by pointer.
  for (int f = 1; f <= 10; ++f) {
    auto e = std::make_shared<EjercicioMultiplicacion>(ActivityKind::TABLE_PRACTICE);
    e->mult1 = 4;
    e->mult2 = f;
    e->sol = 4 * f;
    versus->exercisesMultiplayer.push_back(e);
  }
  // A second sequencer stands for the other player.
  MultiplicationManager& a = *rig.parts.sequencer;
  Player& pa = rig.player();
  Player* pb = nullptr;
  MultiplicationManager* b = nullptr;
  {
    ConstructionScope scope;
    SceneObject* o = SceneObject::Create("Other");
    pb = o->AddComponent<Player>();
    b = o->AddComponent<MultiplicationManager>();
    b->gameStatusSO = &rig.status;
    b->player = pb;
  }
  // The place in the list belongs to the player, not to the sequencer or the manager, which lets
  // two sequencers share one list.
  pa.nextExerciseIndex = 0;
  pb->nextExerciseIndex = 3;
  for (int i = 0; i < 10; ++i) {
    // Asking for the next exercise does not move the index, so the test steps it itself.
    EXPECT_EQ(a.GetNextEjercicio(), versus->exercisesMultiplayer[i]);
    ++pa.nextExerciseIndex;
  }
  // The index is now 10, one past the last entry, and wraps round to 0.
  EXPECT_EQ(a.GetNextEjercicio(), versus->exercisesMultiplayer[0]) << "after the whole list it starts again";
  EXPECT_EQ(b->GetNextEjercicio(), versus->exercisesMultiplayer[3]) << "the other player is where they were";
  EXPECT_TRUE(a.ejercicios.empty()) << "the queue is not used by two players";
}

}  // namespace
