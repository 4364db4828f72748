// Making exercises and their offered answers, and showing them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "answers/Option.h"
#include "answers/OptionsManager.h"
#include "gameplay/GameplayRig.h"
#include "platform/system/Random.h"
#include "platform/ui/Text.h"

namespace {

// Seeds the shared random source and checks the pair of answers offered for a product or a missing
// factor, then checks how an exercise reaches the screen. The first two tests call the generator
// directly with a bare solution; the later ones go through a GameplayRig, which supplies the
// labels, the number slot and the options. Every draw comes from one global stream, so results
// repeat only because the seed is set before the draws being judged.
TEST(MultiplicacionTest, OfferedAnswersAreTheRightOneAndANearbyPositiveOne) {
  struct Case {
    int sol;
    std::set<int> wrongs;  // every wrong answer that may be offered
  };
  const Case cases[] = {
      {1, {2, 3, 4}},        // nothing below 1
      {2, {1, 3, 4, 5}},     // down only by 1
      {3, {1, 2, 4, 5, 6}},  // down by 1 or 2
      {42, {39, 40, 41, 43, 44, 45}},
      {90, {87, 88, 89, 91, 92, 93}},
  };
  for (const Case& c : cases) {
    std::set<int> seen;
    int rightFirst = 0;
    // The seeds are fixed, so the 400 offers are the same on each run; there are enough of them
    // for every wrong answer in the set to turn up.
    for (int seed = 0; seed < 400; ++seed) {
      Random::Seed(seed);
      const auto offered = Multiplicacion::GeneratePossibleSolutions(c.sol);
      ASSERT_NE(offered[0], offered[1]);
      ASSERT_TRUE(offered[0] == c.sol || offered[1] == c.sol);
      // The pair has no fixed order, so the wrong answer is whichever entry is not the solution.
      // The two assertions above guarantee exactly one such entry.
      const int wrong = offered[0] == c.sol ? offered[1] : offered[0];
      ASSERT_TRUE(c.wrongs.count(wrong)) << "sol " << c.sol << " offered " << wrong;
      seen.insert(wrong);
      rightFirst += offered[0] == c.sol;
    }
    EXPECT_EQ(seen, c.wrongs) << "every nearby answer turns up for " << c.sol;
    // A wide band around an even split of the 400 seeds: 101 to 299 offers with the right answer
    // first will pass.
    EXPECT_GT(rightFirst, 100) << "the right answer is on either side";
    EXPECT_LT(rightFirst, 300);
  }
}

TEST(MultiplicacionTest, TheDownwardDrawIsMadeOnlyWhenGoingDownIsPossible) {
  // Same seed, same stream: after the offer for 1 (no downward draw possible)
  // the source has moved on by two draws, for 50 by three.
  auto nextAfter = [](int sol) {
    Random::Seed(77);
    (void)Multiplicacion::GeneratePossibleSolutions(sol);
    return Random::Value();
  };
  // Makes n draws and returns the one after them. For n = 3 that is one Range and two Value calls,
  // so equality with nextAfter(50) shows that the generator used up three draws.
  auto nextAfterDraws = [](int n) {
    Random::Seed(77);
    (void)Random::Range(1, 4);
    for (int i = 1; i < n; ++i) (void)Random::Value();
    return Random::Value();
  };
  EXPECT_EQ(nextAfter(1), nextAfterDraws(2));
  EXPECT_EQ(nextAfter(50), nextAfterDraws(3));
}

TEST(MultiplicacionTest, ExercisesByKindAndVariant) {
  GameplayRig rig;
  rig.Build(ActivityKind::TABLE_RANDOM, 1, false);
  Multiplicacion& m = *rig.parts.multiplicacion;

  // A table exercise is always a practice one, whatever is selected.
  auto t = m.GenerateMultiplicacionTabla(7, 8, 1);
  EXPECT_EQ(t->te, ActivityKind::TABLE_PRACTICE);
  EXPECT_EQ(t->tabla, 7);
  EXPECT_EQ(t->sol, 56);
  EXPECT_EQ(t->Answer(), 56);
  EXPECT_TRUE(t->possibleSolA == 56 || t->possibleSolB == 56);
  auto t0 = m.GenerateMultiplicacionTabla(7, 8, 0);
  // Variant 0 offers no answers, and both fields stay at 0.
  EXPECT_EQ(t0->possibleSolA, 0);
  EXPECT_EQ(t0->possibleSolB, 0);

  for (int seed = 0; seed < 60; ++seed) {
    Random::Seed(seed);
    auto r = m.GenerateRandomExercise(ActivityKind::TABLE_RANDOM, 1, 6);
    EXPECT_EQ(r->te, ActivityKind::TABLE_RANDOM);
    EXPECT_EQ(r->mult1, 6);
    EXPECT_EQ(r->tabla, 6);
    EXPECT_GE(r->mult2, 1);
    EXPECT_LE(r->mult2, 10);
    EXPECT_EQ(r->sol, 6 * r->mult2);
    EXPECT_TRUE(r->possibleSolA == r->sol || r->possibleSolB == r->sol);

    // The missing factor: the offers surround the factor, not the product.
    auto x = m.GenerateRandomExercise(ActivityKind::TABLE_CLEAR_X, 1, 7);
    EXPECT_EQ(x->te, ActivityKind::TABLE_CLEAR_X);
    EXPECT_TRUE(x->possibleSolA == x->mult2 || x->possibleSolB == x->mult2);
    // With a missing factor of 1 the other offer can only be 2, 3 or 4, which is why both the
    // lower bound and the distance are checked.
    const int other = x->possibleSolA == x->mult2 ? x->possibleSolB : x->possibleSolA;
    EXPECT_GE(other, 1);
    EXPECT_LE(std::abs(other - x->mult2), 3);

    auto k = m.GenerateRandomExercise(ActivityKind::TABLE_RANDOM, 0, 4);
    EXPECT_EQ(k->possibleSolA, 0);
    EXPECT_EQ(k->possibleSolB, 0);
  }
}

TEST(MultiplicacionTest, ShowingAnExerciseFillsTheLabelsTheSlotAndTheOptions) {
  struct Case {
    ActivityKind kind;
    std::string second;  // what the second label shows for 7 x 6
  };
  // For the missing-factor kind the second label holds the product 42, because showing the 6 would
  // give the answer away.
  for (const Case& c : {Case{ActivityKind::TABLE_RANDOM, "6"}, Case{ActivityKind::TABLE_CLEAR_X, "42"},
                        Case{ActivityKind::TABLE_PRACTICE, "6"}}) {
    GameplayRig rig;
    rig.Build(c.kind, 1, false);
    Multiplicacion& m = *rig.parts.multiplicacion;
    NumberSelection& slot = *m.current_editableNumber;
    // The slot is left filled and marked wrong on purpose, so the checks below prove that showing
    // an exercise resets it.
    slot.AddNumber(3);
    slot.MarkAsWrong();
    auto e = std::make_shared<EjercicioMultiplicacion>(c.kind);
    e->mult1 = 7;
    e->mult2 = 6;
    e->sol = 42;
    // The right answer sits in B, so options[0] must show 43 and options[1] 42: the order is
    // carried over, not sorted by correctness.
    e->possibleSolA = 43;
    e->possibleSolB = 42;
    m.SetEjercicioMultiplicacionToUI(e, c.kind);
    EXPECT_EQ(m.current_mult1->text(), "7");
    EXPECT_EQ(m.current_mult2->text(), c.second);
    EXPECT_TRUE(slot.isEmpty);
    EXPECT_TRUE(slot.isSelected);
    EXPECT_FALSE(slot.markedAsWrong);
    EXPECT_EQ(m.current_ejercicio, e);
    EXPECT_EQ(rig.parts.options->options[0]->sol, 43);
    EXPECT_EQ(rig.parts.options->options[1]->text->text(), "42");
  }
}

}  // namespace
