// One player's answer loop: scoring with the combo, wrong answers, options,
// skips, the reveal, the two-player winner and nothing after time over.
#include <gtest/gtest.h>

#include "answers/Option.h"
#include "answers/OptionsManager.h"
#include "gameplay/ActivityMessagesController.h"
#include "gameplay/ExerciseManager1vs1.h"
#include "gameplay/GameplayRig.h"
#include "gameplay/ScoreUIController.h"
#include "model/DataManager.h"
#include "platform/system/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

// Plays one player's answer loop on a GameplayRig and checks the score, the combo, the message
// bubbles, the slot and the options after each step. A test chooses the table, builds the rig,
// calls StartGame to put up the first exercise, and then answers through the rig's helpers or the
// options. A right answer blocks input for a reveal of about one second before the next exercise
// appears, so tests advance 1.1 s between answers. Race play uses the same loop with a versus
// manager, and there nothing scores.
void ChooseOnly(int table) {
  for (int t = 1; t <= 9; ++t) DataManager::SetTableSelectedStatus(t, t == table);
}

// A copy of the bubble's state at one moment, so the checks still see what was shown after time
// has moved on.
struct Bubble {
  bool plain, withScore, combo, wrong;
  std::string points, comboText;
};
Bubble BubbleOf(const ActivityMessagesController& m) {
  return {m.rightMessageGO->activeSelf(), m.rightMessageWithScoreGO->activeSelf(),
          m.comboCounterGO->activeSelf(), m.wrongMessageGO->activeSelf(),
          m.scoreBaseText->text(),        m.comboCountText->text()};
}

TEST(PlayerTest, KeypadRowOfRightAnswersScoresWithTheCombo) {
  GameplayRig rig;
  ChooseOnly(6);
  rig.Build(ActivityKind::TABLE_RANDOM, 0);
  rig.player().StartGame();
  const ActivityMessagesController& msg = *rig.parts.messages;
  struct Step {
    bool right;
    int totalAfter;
    std::string combo;  // "" : the combo part hidden
  };
  // Each right answer in a row is worth 10 times its place: 10, then 20 for a total of 30, then 30
  // for 60. The wrong one adds nothing and restarts the row, so the next two add 10 and 20, giving
  // 70 and 90.
  const Step steps[] = {
      {true, 10, ""}, {true, 30, "X2"}, {true, 60, "X3"}, {false, 60, ""}, {true, 70, ""}, {true, 90, "X2"},
  };
  int solved = 0;
  for (const Step& s : steps) {
    // Keeps the pointer to the exercise on show, so the checks below compare the very object and
    // not its numbers, which could repeat.
    auto shown = rig.parts.multiplicacion->current_ejercicio;
    if (s.right) {
      rig.AnswerRight();
      ++solved;
      Bubble b = BubbleOf(msg);
      EXPECT_TRUE(b.withScore);
      // The bubble shows the base points even when more is added; the factor appears in the
      // separate combo part.
      EXPECT_EQ(b.points, "+10");
      EXPECT_EQ(b.combo, !s.combo.empty());
      // The combo text is compared only while its part is visible, because a hidden part may hold
      // any text.
      if (!s.combo.empty()) {
        EXPECT_EQ(b.comboText, s.combo);
      }
      EXPECT_TRUE(rig.input().isInputBlocked) << "no second answer during the reveal";
      ASSERT_FALSE(rig.status.GetSolvedExecersicesList().empty());
      EXPECT_EQ(rig.status.GetSolvedExecersicesList().back(), shown) << "the record shown is the one kept";
      rig.game.Advance(1.1f);
      EXPECT_FALSE(rig.input().isInputBlocked);
      EXPECT_NE(rig.parts.multiplicacion->current_ejercicio, shown) << "a new exercise after the reveal";
    } else {
      rig.AnswerWrong();
      EXPECT_TRUE(BubbleOf(msg).wrong);
      EXPECT_EQ(rig.parts.multiplicacion->current_ejercicio, shown) << "the exercise stays";
      EXPECT_FALSE(rig.input().isInputBlocked) << "the player may try again at once";
      // One is the neutral value: the next right answer is multiplied by 1.
      EXPECT_EQ(rig.player().comboCounter, 1);
      rig.game.Advance(1.1f);
    }
    EXPECT_EQ(rig.status.currentScore, s.totalAfter);
  }
  EXPECT_EQ(rig.player().nExercisesSolved, solved);
  EXPECT_EQ(int(rig.status.GetSolvedExecersicesList().size()), solved);
}

TEST(PlayerTest, WrongCheckKeepsTheExerciseAndNewDigitsReplaceTheNumber) {
  GameplayRig rig;
  ChooseOnly(3);
  rig.Build(ActivityKind::TABLE_RANDOM, 0);
  rig.player().StartGame();
  // Read once, as the same exercise stays up through the two wrong checks that follow.
  const int answer = rig.current().Answer();

  // An empty slot is a wrong answer too.
  rig.Check();
  EXPECT_TRUE(rig.slot().markedAsWrong);
  EXPECT_EQ(rig.status.currentScore, 0);

  rig.Type(answer + 1);
  rig.Check();
  EXPECT_TRUE(rig.slot().markedAsWrong);
  // The slot still holds the wrong number here. The first digit after a wrong mark must clear it,
  // or the new digits would be added to the old ones.
  rig.Type(answer);  // at once, before the wrong bubble goes
  EXPECT_EQ(rig.slot().value, answer) << "replaced, not appended";
  EXPECT_FALSE(rig.slot().markedAsWrong);
  rig.Check();
  EXPECT_EQ(rig.status.currentScore, 10);

  // Erase takes the whole number.
  rig.game.Advance(1.1f);
  // The reveal of the right answer has ended by now; during it these digits would have been
  // ignored.
  rig.Type(12);
  rig.input().HandleInput(VirtualKeyType::BORRAR);
  EXPECT_TRUE(rig.slot().isEmpty);
  EXPECT_EQ(rig.slot().value, 0);
}

TEST(PlayerTest, MissingFactorIsAnsweredWithTheFactor) {
  GameplayRig rig;
  ChooseOnly(7);
  rig.Build(ActivityKind::TABLE_CLEAR_X, 0);
  rig.player().StartGame();
  const EjercicioMultiplicacion& e = rig.current();
  EXPECT_EQ(rig.player().GetCurrentSol(), e.mult2);
  // The table is 7, so the product is seven times the missing factor and cannot pass for it. Being
  // wrong, it leaves the same exercise up for the second attempt.
  rig.Type(e.sol);  // the product is on screen, not the answer
  rig.Check();
  EXPECT_EQ(rig.status.currentScore, 0);
  rig.Type(e.mult2);
  rig.Check();
  EXPECT_EQ(rig.status.currentScore, 10);
}

TEST(PlayerTest, OptionsScoreWithoutComboAndRevealTheRightOne) {
  GameplayRig rig;
  ChooseOnly(8);
  rig.Build(ActivityKind::TABLE_RANDOM, 1);
  rig.player().StartGame();
  OptionsManager& om = *rig.parts.options;
  // Finds the first option that is right, or wrong, for the exercise on screen at the moment of
  // the call, and gives null when there is none. It has to be called again for each new exercise,
  // since the options are given new numbers.
  auto pick = [&](bool right) {
    const int answer = rig.current().Answer();
    for (auto& o : om.options)
      if ((o->sol == answer) == right) return o.get();
    return static_cast<Option*>(nullptr);
  };
  const ActivityMessagesController& msg = *rig.parts.messages;
  // Three keypad answers in a row would total 10, 30 and 60; picks add a flat 10 each.
  const int totals[] = {10, 20, 30};
  const char* combos[] = {"", "X2", "X3"};
  for (int i = 0; i < 3; ++i) {
    Option* right = pick(true);
    ASSERT_TRUE(right);
    right->B_Select();
    EXPECT_EQ(rig.status.currentScore, totals[i]) << "10 a pick, the combo is not applied";
    Bubble b = BubbleOf(msg);
    EXPECT_EQ(b.combo, i > 0);
    if (i > 0) {
      EXPECT_EQ(b.comboText, combos[i]) << "the bubble still shows the row";
    }
    EXPECT_TRUE(right->shineCorrect->enabled());
    rig.game.Advance(1.1f);
  }
  EXPECT_EQ(rig.player().nextExerciseIndex, 3);

  // A wrong pick: right option glows right, the chosen one wrong, for 1 s; then the next exercise.
  auto shown = rig.parts.multiplicacion->current_ejercicio;
  // Both options are found before the pick, while they still carry this exercise's numbers.
  Option* wrong = pick(false);
  Option* right = pick(true);
  ASSERT_TRUE(wrong && right);
  wrong->B_Select();
  EXPECT_TRUE(right->shineCorrect->enabled());
  EXPECT_FALSE(right->shineWrong->enabled());
  EXPECT_TRUE(wrong->shineWrong->enabled());
  EXPECT_FALSE(BubbleOf(msg).wrong) << "no \"Try again!\": there is no second try";
  EXPECT_TRUE(msg.wrongAnswerShownMessageGO->activeSelf());
  EXPECT_EQ(rig.player().comboCounter, 1);
  EXPECT_EQ(rig.status.currentScore, 30);
  rig.game.Advance(0.5f);
  right->B_Select();  // blocked during the reveal
  EXPECT_EQ(rig.status.currentScore, 30);
  // With the 0.5 s above this makes 1.1 s, just past the one-second reveal. The blocked pick in
  // between must not have scored.
  rig.game.Advance(0.6f);
  EXPECT_NE(rig.parts.multiplicacion->current_ejercicio, shown) << "no second try after a wrong pick";
  EXPECT_FALSE(right->shineCorrect->enabled());
  EXPECT_FALSE(wrong->shineWrong->enabled());
}

// A wrong pick of two answers ends the exercise: for the whole reveal the slot
// holds the right answer, marked as the answer, under a bubble that says so.
TEST(PlayerTest, AWrongPickWritesTheAnswerIntoTheSlotForTheWholeReveal) {
  // The two kinds write into different slots and expect different answers, the product or the
  // missing factor, so both are played.
  for (ActivityKind kind : {ActivityKind::TABLE_RANDOM, ActivityKind::TABLE_CLEAR_X}) {
    GameplayRig rig;
    ChooseOnly(7);
    rig.Build(kind, 1);
    rig.player().StartGame();
    const auto shown = rig.parts.multiplicacion->current_ejercicio;
    const int answer = rig.player().GetCurrentSol();  // the factor when it is missing
    Option* wrong = nullptr;
    for (auto& o : rig.parts.options->options)
      if (o->sol != answer) wrong = o.get();
    ASSERT_TRUE(wrong);
    wrong->B_Select();
    const ActivityMessagesController& msg = *rig.parts.messages;
    const auto* bubbleText = msg.wrongAnswerShownMessageGO->Find("Text")->GetComponent<Text>();
    EXPECT_EQ(bubbleText->text(), "Here's the answer!");
    NumberSelection& slot = rig.slot();
    int frames = 0;
    // Checks each frame until the exercise changes, so a single frame without the answer would
    // fail. The limit of 120 frames ends the loop if the exercise never changes.
    while (rig.parts.multiplicacion->current_ejercicio == shown && frames < 120) {
      EXPECT_EQ(slot.number->text(), std::to_string(answer)) << "frame " << frames;
      EXPECT_TRUE(slot.markedAsAnswer) << "frame " << frames;
      EXPECT_FALSE(slot.markedAsWrong) << "frame " << frames;
      EXPECT_EQ(slot.border->color, slot.rightAnswer) << "frame " << frames;
      EXPECT_EQ(slot.number->color, slot.rightAnswer) << "frame " << frames;
      EXPECT_FALSE(msg.wrongMessageGO->activeSelf()) << "frame " << frames;
      rig.game.AdvanceFrames(1);
      ++frames;
    }
    // The frames counted, times the frame length, must match the reveal time within three frames.
    EXPECT_NEAR(frames * rig.game.step(), Player::kRevealSeconds, 3 * rig.game.step()) << "the whole reveal";
    EXPECT_FALSE(slot.markedAsAnswer) << "the next exercise starts empty";
    EXPECT_EQ(slot.number->text(), "");
  }
  // The keypad keeps its second try, and says so.
  GameplayRig rig;
  ChooseOnly(7);
  rig.Build(ActivityKind::TABLE_RANDOM, 0);
  rig.player().StartGame();
  rig.AnswerWrong();
  EXPECT_TRUE(rig.parts.messages->wrongMessageGO->activeSelf());
  // The two bubbles exclude each other: one invites another try, the other says that the answer is
  // being shown.
  EXPECT_FALSE(rig.parts.messages->wrongAnswerShownMessageGO->activeSelf());
  EXPECT_TRUE(rig.slot().markedAsWrong);
}

// The exercise after a right answer appears in its normal colours, with the
// last answer's bubble already gone.
TEST(PlayerTest, TheNextExerciseNeverAppearsAnswered) {
  for (int variant : {0, 1}) {
    GameplayRig rig;
    ChooseOnly(4);
    rig.Build(ActivityKind::TABLE_RANDOM, variant);
    rig.player().StartGame();
    // The bubbles fade as one group, so the alpha of the animator's own object tells whether one
    // of them can still be seen.
    auto* bubbles = rig.parts.messages->animator->owner()->GetComponent<CanvasGroup>();
    ASSERT_NE(bubbles, nullptr);
    for (int answer = 0; answer < 2; ++answer) {
      const auto shown = rig.parts.multiplicacion->current_ejercicio;
      if (variant == 0) {
        rig.AnswerRight();
      } else {
        // Picks the right option and stops at once, so one pass of the outer loop gives one
        // answer.
        for (auto& o : rig.parts.options->options)
          if (o->sol == rig.player().GetCurrentSol()) {
            o->B_Select();
            break;
          }
      }
      ASSERT_EQ(rig.status.currentScore > 0, true);
      EXPECT_EQ(rig.parts.sequencer->mult1->color, Color(0, 1, 0, 1)) << "the answer turns green";
      // Stops at the first frame that shows the new exercise. A fixed wait would run past it and
      // miss green numbers or a bubble that stayed a frame too long.
      ASSERT_TRUE(rig.game.AdvanceUntil([&] { return rig.parts.multiplicacion->current_ejercicio != shown; }, 2));
      for (Text* t : {rig.parts.sequencer->mult1.get(), rig.parts.sequencer->mult2.get(), rig.slot().number.get()})
        EXPECT_EQ(t->color, Color::White()) << "variant " << variant;
      EXPECT_LE(bubbles->alpha, 0.01f) << "variant " << variant << ": no \"+10\" over the new exercise";
      rig.game.Advance(0.2f);
    }
  }
}

TEST(PlayerTest, SkipsGoOneByOneThenTheButtonFades) {
  GameplayRig rig;
  ChooseOnly(5);
  rig.Build(ActivityKind::TABLE_RANDOM, 0);
  rig.player().StartGame();
  Player& p = rig.player();
  // Set by hand to a value above 1, so that a skip that reset the row would show up in the check
  // below.
  p.comboCounter = 3;
  struct Expect {
    bool f1, f2, f3;
  };
  // The marks go out from the third to the first, one for each skip used.
  const Expect after[] = {{true, true, false}, {true, false, false}, {false, false, false}};
  for (const Expect& e : after) {
    auto shown = rig.parts.multiplicacion->current_ejercicio;
    rig.input().HandleInput(VirtualKeyType::SKIP);
    EXPECT_NE(rig.parts.multiplicacion->current_ejercicio, shown) << "a skip moves on at once";
    // Unlike an answer, a skip starts no reveal, so the next key is accepted immediately.
    EXPECT_FALSE(rig.input().isInputBlocked);
    EXPECT_EQ(p.skipFill1->enabled(), e.f1);
    EXPECT_EQ(p.skipFill2->enabled(), e.f2);
    EXPECT_EQ(p.skipFill3->enabled(), e.f3);
  }
  EXPECT_EQ(p.currentSkipsLeft, 0);
  EXPECT_FLOAT_EQ(p.skipsCG->alpha, 0.1f);
  EXPECT_FALSE(p.skipsCG->interactable);
  EXPECT_EQ(p.comboCounter, 3) << "a skip does not break the row";
  EXPECT_EQ(p.nextExerciseIndex, 3);

  LogCapture log;
  auto shown = rig.parts.multiplicacion->current_ejercicio;
  rig.input().HandleInput(VirtualKeyType::SKIP);
  // The fourth press still reaches the player and is logged, but with no skips left the exercise,
  // the count and the index stay as they were.
  EXPECT_EQ(log.Count(LogLevel::Info, "Skip pulsado"), 1);
  EXPECT_EQ(rig.parts.multiplicacion->current_ejercicio, shown);
  EXPECT_EQ(p.currentSkipsLeft, 0);
  EXPECT_EQ(p.nextExerciseIndex, 3);
}

TEST(PlayerTest, NothingIsAcceptedOnceTimeIsOverEvenDuringAReveal) {
  GameplayRig rig;
  ChooseOnly(4);
  rig.Build(ActivityKind::TABLE_RANDOM, 0);
  rig.player().StartGame();
  rig.AnswerRight();
  ASSERT_EQ(rig.status.currentScore, 10);
  // Time runs out while the reveal routine is still waiting.
  rig.input().CloseForGood();
  // Outlasts the one-second reveal, whose end clears the ordinary block. Input must stay shut all
  // the same.
  rig.game.Advance(1.5f);
  rig.AnswerRight();
  rig.input().HandleInput(VirtualKeyType::SKIP);
  EXPECT_EQ(rig.status.currentScore, 10);
  EXPECT_EQ(rig.status.GetSolvedExecersicesList().size(), 1u);
  // The skip count is still full, so the late skip was dropped before the player used one.
  EXPECT_EQ(rig.player().currentSkipsLeft, GameSettingsSO::maxSkips);
}

TEST(PlayerTest, InARaceTheTargetRightAnswerWinsAndNothingScores) {
  GameplayRig rig;
  DataManager::SetSingleTableSelected(2);
  rig.Build(ActivityKind::TABLE_PRACTICE, 0, false, true);
  ExerciseManager1vs1* versus = nullptr;
  {
    ConstructionScope scope;
    versus = SceneObject::Create("Versus")->AddComponent<ExerciseManager1vs1>();
    versus->gameStatusSO = &rig.status;
    versus->gameSettingsSO = &rig.settings;
    // The rig was built without a single-player controller, so this manager is the only one, and
    // it needs the player in its list to follow the race.
    versus->players.push_back(rig.parts.player);
  }
  // The winning target is separate from the length of the list: four right answers win although
  // the practice table holds ten exercises.
  rig.settings.nEjercicios = 4;
  rig.player().uppperPlayer = true;
  versus->SetExercises();
  ASSERT_EQ(versus->exercisesMultiplayer.size(), 10u);
  rig.player().StartGame();
  LogCapture log;
  // Three right answers stay one short of the target, so no winner may be declared yet.
  for (int i = 0; i < 3; ++i) {
    rig.AnswerRight();
    EXPECT_EQ(rig.parts.messages->rightMessageGO->activeSelf(), true) << "the plain bubble in a race";
    // The combo does not grow in a race, so the row of right answers leaves it at 1.
    EXPECT_EQ(rig.player().comboCounter, 1);
    rig.game.Advance(1.1f);
  }
  EXPECT_FALSE(rig.player().MultiplayerWinner());
  EXPECT_FALSE(versus->RaceEnded());
  rig.AnswerRight();
  EXPECT_TRUE(rig.player().MultiplayerWinner());
  EXPECT_EQ(log.Count(LogLevel::Info, "TENEMOS UN GANADOR"), 1);
  EXPECT_TRUE(versus->RaceEnded());
  EXPECT_TRUE(rig.input().IsClosedForGood());
  EXPECT_EQ(rig.status.currentScore, 0);
  // Race answers are left out of the solved list as well as the score.
  EXPECT_TRUE(rig.status.GetSolvedExecersicesList().empty());
}

}  // namespace

namespace {

TEST(ScoreUIControllerTest, ShowsTheTotalAndPopsTheAddedPoints) {
  GameHarness game;
  ScoreUIController* score = nullptr;
  Animator* pop = nullptr;
  {
    ConstructionScope scope;
    SceneObject* root = SceneObject::CreateUI("Score");
    score = root->AddComponent<ScoreUIController>();
    score->currentScoreText = SceneObject::CreateUI("Total", root)->AddComponent<Text>();
    SceneObject* add = SceneObject::CreateUI("Add", root);
    add->AddComponent<CanvasGroup>();
    score->scoreToAddText = add->AddComponent<Text>();
    pop = add->AddComponent<Animator>();
    pop->LoadController("anim/gameplay_bubbles");
    score->addScoreAnimator = pop;
  }
  game.AdvanceFrames(1);
  score->SetScoreUIValue(120);
  EXPECT_EQ(score->currentScoreText->text(), "120");
  // Setting a total directly, as at the start, must not play the added-points animation.
  EXPECT_NE(pop->currentStateName(), "FadeIn");
  // The first number is the new total and the second the part just added: 150 replaces 120 and
  // "+30" pops up. The total is not summed here.
  score->GivePointsAnim(150, 30);
  EXPECT_EQ(score->currentScoreText->text(), "150");
  EXPECT_EQ(score->scoreToAddText->text(), "+30");
  // The texts change at once, but the animator is checked after a frame so that it can enter the
  // new state.
  game.AdvanceFrames(1);
  EXPECT_EQ(pop->currentStateName(), "FadeIn");
}

}  // namespace
