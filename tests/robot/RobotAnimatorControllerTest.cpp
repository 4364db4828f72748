// The robot's dressing (single and paired slots, defaults, NaN) and its
// reaction bags under a fixed seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "platform/core/World.h"
#include "platform/system/Random.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"
#include "robot/RobotAnimatorController.h"
#include "robot/RobotPrefab.h"
#include "robot/RobotTestButton.h"

namespace {

// The file stem is what the slots report later: S("main") loads sprites/robot/test_main.svg and
// the checks compare against "test_main". The prefix keeps these names apart from catalogue
// sprites such as hat_crown.svg.
SpriteRef S(const std::string& name) { return LoadSprite("sprites/robot/test_" + name + ".svg"); }

// An empty name leaves that sprite null, which is how the tests get an invisible hat or an arm
// without a hand. Callers hand the controller a raw pointer, so they keep the returned reference
// in a local variable while it is used.
RobotPieceRef Piece(RobotPartType type, const std::string& main, const std::string& second = "") {
  auto p = std::make_shared<RobotPieceSO>();
  p->partID = 1;
  p->robotPartType = type;
  p->name = main;
  p->pieceSprite = main.empty() ? nullptr : S(main);
  p->secondPieceSprite = second.empty() ? nullptr : S(second);
  return p;
}

// Each default has a name of its own, so a slot that falls back to the wrong default fails the
// comparison instead of passing by coincidence.
std::shared_ptr<RobotPartsSettings> Defaults() {
  auto s = std::make_shared<RobotPartsSettings>();
  s->hatDefault = S("hatDefault");
  s->headDefault = S("headDefault");
  s->bodyDefault = S("bodyDefault");
  s->legDefault = S("legDefault");
  s->feetDefault = S("feetDefault");
  s->armDefault = S("armDefault");
  s->handDefault = S("handDefault");
  s->accesoryDefault = S("accesoryDefault");
  s->faceAccesoryDefault = S("faceAccesoryDefault");
  return s;
}

class RobotAnimatorTest : public ::testing::Test {
 protected:
  // The order matters: the world is emptied before the robot is built into it, and the settings
  // exist before Build receives them. The fixed seed makes the reaction draws repeat from run to
  // run.
  void SetUp() override {
    World::Get().Reset();
    Random::Seed(7);
    settings = Defaults();
    {
      ConstructionScope scope;
      robot = RobotPrefab::Build(nullptr, {0.5f, 0.5f}, {0, 0}, 600, "Robot", settings);
    }
    // One frame passes before each test body, so the tests start from a robot that has been
    // updated once and whose animator is expected in "Idle".
    World::Get().Tick(1.0f / 60);
  }
  void TearDown() override { World::Get().Reset(); }

  // Sprite names of the thirteen slots, in field order.
  std::array<std::string, 13> Slots() const {
    const RobotAnimatorController& r = *robot;
    // This order gives the slot numbers used in all the tests: 0 hat, 1 head, 2 accessory, 3 eye
    // accessory, 4 body, 5 and 7 legs, 6 and 8 feet, 9 and 11 arms, 10 and 12 hands. kDefaultLook
    // follows the same order, so a change here must be made there and in the index tables too.
    const SpriteRenderer* all[] = {r.hatSpriteRenderer,          r.headSpriteRenderer,     r.accesorySpriteRenderer,
                                   r.accesoryEyesSpriteRenderer, r.bodySpriteRenderer,     r.legLeftSpriteRenderer,
                                   r.feetLeftSpriteRenderer,     r.legRightSpriteRenderer, r.feetRightSpriteRenderer,
                                   r.armLeftSpriteRenderer,      r.handLeftSpriteRenderer, r.armRightSpriteRenderer,
                                   r.handRightSpriteRenderer};
    std::array<std::string, 13> names;
    // A null sprite becomes a text that no default uses, so an emptied slot can be told from one
    // that went back to its default.
    for (size_t i = 0; i < 13; ++i) names[i] = all[i]->sprite ? all[i]->sprite->name() : "<empty>";
    return names;
  }

  std::shared_ptr<RobotPartsSettings> settings;
  // Set anew by each SetUp. The fixture never deletes it; TearDown just resets the world.
  RobotAnimatorController* robot = nullptr;
};

// Thirteen entries but nine distinct names, since the left and right leg, foot, arm and hand share
// one default per kind.
const std::array<std::string, 13> kDefaultLook = {
    "test_hatDefault",  "test_headDefault", "test_accesoryDefault", "test_faceAccesoryDefault", "test_bodyDefault",
    "test_legDefault",  "test_feetDefault", "test_legDefault",      "test_feetDefault",         "test_armDefault",
    "test_handDefault", "test_armDefault",  "test_handDefault"};

}  // namespace

TEST_F(RobotAnimatorTest, EveryPartTypeDrivesItsOwnSlots) {
  EXPECT_EQ(Slots(), kDefaultLook);
  // Indices into the Slots() array: mainSlots should show the piece's pieceSprite, secondSlots its
  // secondPieceSprite.
  struct Case {
    RobotPartType type;
    std::vector<size_t> mainSlots, secondSlots;
  };
  const Case cases[] = {
      {RobotPartType::HAT, {0}, {}},
      {RobotPartType::HEAD, {1}, {}},
      {RobotPartType::ACCESSORY, {2}, {}},
      {RobotPartType::ACCESSORY_EYES, {3}, {}},
      {RobotPartType::BODY, {4}, {}},
      {RobotPartType::LEGSFEET, {5, 7}, {6, 8}},
      {RobotPartType::ARMSHAND, {9, 11}, {10, 12}},
  };
  for (const Case& c : cases) {
    // The second sprite is supplied even for types with one slot. Their secondSlots list is empty,
    // so the comparison also proves that a hat's second sprite is ignored.
    auto piece = Piece(c.type, "main", "second");
    robot->UpdateRobotPart(c.type, piece.get());
    // Starting from the full default look means all thirteen slots are compared. For LEGSFEET, 5
    // and 7 become test_main, 6 and 8 test_second, and a change in any other slot fails.
    auto expected = kDefaultLook;
    for (size_t i : c.mainSlots) expected[i] = "test_main";
    for (size_t i : c.secondSlots) expected[i] = "test_second";
    EXPECT_EQ(Slots(), expected) << RobotPartTypeName(c.type);
    // A null piece takes the part off. The next case relies on this, because its expected look is
    // again built from the defaults.
    robot->UpdateRobotPart(c.type, nullptr);
    EXPECT_EQ(Slots(), kDefaultLook) << RobotPartTypeName(c.type) << " back to defaults";
  }
}

TEST_F(RobotAnimatorTest, APairWithoutSecondSpriteShowsTheDefaultHandsNotThePreviousOnes) {
  // The claws go on first so that slots 10 and 12 hold clawHand. Without that step, a controller
  // that simply skipped a missing second sprite would pass as well.
  auto claws = Piece(RobotPartType::ARMSHAND, "clawArm", "clawHand");
  auto tentacle = Piece(RobotPartType::ARMSHAND, "tentacle");
  robot->UpdateRobotPart(RobotPartType::ARMSHAND, claws.get());
  robot->UpdateRobotPart(RobotPartType::ARMSHAND, tentacle.get());
  auto s = Slots();
  EXPECT_EQ(s[9], "test_tentacle");
  EXPECT_EQ(s[11], "test_tentacle");
  EXPECT_EQ(s[10], "test_handDefault");
  EXPECT_EQ(s[12], "test_handDefault");

  // The same rule for the legs, this time starting from the default feet, with the tentacle arms
  // still worn.
  auto wheels = Piece(RobotPartType::LEGSFEET, "wheelLeg");
  robot->UpdateRobotPart(RobotPartType::LEGSFEET, wheels.get());
  s = Slots();
  EXPECT_EQ(s[5], "test_wheelLeg");
  EXPECT_EQ(s[7], "test_wheelLeg");
  EXPECT_EQ(s[6], "test_feetDefault");
  EXPECT_EQ(s[8], "test_feetDefault");
}

TEST_F(RobotAnimatorTest, ASinglePieceWithoutSpriteEmptiesItsSlot) {
  // A piece with no sprite and no piece at all are different requests: the first empties the slot,
  // the second brings back the default.
  auto invisible = Piece(RobotPartType::HAT, "");
  robot->UpdateRobotPart(RobotPartType::HAT, invisible.get());
  EXPECT_EQ(Slots()[0], "<empty>");
  robot->UpdateRobotPart(RobotPartType::HAT, nullptr);
  EXPECT_EQ(Slots()[0], "test_hatDefault");
}

TEST_F(RobotAnimatorTest, NaNChangesNothing) {
  auto hat = Piece(RobotPartType::HAT, "crown");
  // A hat is worn first so that an unwanted reset would show: slot 0 would turn from test_crown to
  // test_hatDefault.
  robot->UpdateRobotPart(RobotPartType::HAT, hat.get());
  const auto before = Slots();
  robot->UpdateRobotPart(RobotPartType::NaN, hat.get());
  robot->UpdateRobotPart(RobotPartType::NaN, nullptr);
  // 12 lies outside the enum, whose last value is NaN. An unknown type has to be ignored just as
  // NaN is.
  robot->UpdateRobotPart(static_cast<RobotPartType>(12), nullptr);
  EXPECT_EQ(Slots(), before);
}

TEST_F(RobotAnimatorTest, FiveRightAnswersPlayEveryRightReactionOnceThenANewCycle) {
  // Independent draws would give five different reactions in only 120 of 3125 cases, so three
  // complete cycles in a row point to a bag that is drawn without putting back. The names are
  // sorted because the order within a cycle is random.
  for (int cycle = 0; cycle < 3; ++cycle) {
    std::vector<std::string> played;
    for (int i = 0; i < 5; ++i) {
      robot->PlayRandomRightAnim();
      played.push_back(robot->lastRequestedState());
    }
    std::sort(played.begin(), played.end());
    EXPECT_EQ(played, (std::vector<std::string>{"Acierto1", "Acierto2", "Acierto3", "Acierto4", "Acierto5"}))
        << "cycle " << cycle;
    // The fifth draw leaves the bag empty; refilling waits for the next draw.
    EXPECT_TRUE(robot->rightUnplayedAnims.empty());
  }
  // The sixteenth draw finds an empty bag, refills it with five and takes one, which leaves four.
  robot->PlayRandomRightAnim();
  EXPECT_EQ(robot->rightUnplayedAnims.size(), 4u);
}

TEST_F(RobotAnimatorTest, WrongAnswersDrawFromTheirOwnBag) {
  robot->PlayRandomRightAnim();
  robot->PlayRandomRightAnim();
  // A copy, not a reference, so that it still holds the old contents when the bag is compared
  // after the wrong answers.
  const std::vector<int> rightLeft = robot->rightUnplayedAnims;
  ASSERT_EQ(rightLeft.size(), 3u);

  std::vector<std::string> wrong;
  for (int i = 0; i < 5; ++i) {
    robot->PlayRandomWrongAnim();
    wrong.push_back(robot->lastRequestedState());
  }
  // Compared unsorted: the five wrong draws may neither remove a right reaction nor reorder the
  // bag.
  EXPECT_EQ(robot->rightUnplayedAnims, rightLeft);
  std::sort(wrong.begin(), wrong.end());
  EXPECT_EQ(wrong, (std::vector<std::string>{"Fallo1", "Fallo2", "Fallo3", "Fallo4", "Fallo5"}));

  // The three right reactions still due are the ones the cycle ends with.
  std::vector<int> rest;
  // GetRightAnimRandNumber takes a number from the same bag as PlayRandomRightAnim. Two were drawn
  // above, so these three use up the cycle and must equal the copy once both are sorted.
  for (int i = 0; i < 3; ++i) rest.push_back(robot->GetRightAnimRandNumber());
  std::sort(rest.begin(), rest.end());
  std::vector<int> expected = rightLeft;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(rest, expected);
}

TEST_F(RobotAnimatorTest, TheSameSeedChoosesTheSameReactions) {
  // Seeding alone is not enough to repeat a run. Both bags must be refilled too, or reactions left
  // over from the previous run would change what each draw can pick.
  auto run = [this](uint64_t seed) {
    Random::Seed(seed);
    robot->ResetRightUnplayedAnim();
    robot->ResetWrongUnplayedAnim();
    std::vector<std::string> states;
    for (int i = 0; i < 12; ++i) {
      // Steps 2, 5, 8 and 11 are wrong answers, the other eight right ones. Eight draws exceed a
      // bag of five, so the repeat check also covers a refill in the middle of a run.
      if (i % 3 == 2)
        robot->PlayRandomWrongAnim();
      else
        robot->PlayRandomRightAnim();
      states.push_back(robot->lastRequestedState());
    }
    return states;
  };
  const auto a = run(99);
  EXPECT_EQ(run(99), a);
  // Several seeds give several orders (the draw is not a fixed sequence).
  std::set<std::vector<std::string>> orders;
  // The set merges equal sequences, so its size is the number of different orders among the eight
  // seeds. At least five are asked for, which leaves room for a few to coincide.
  for (uint64_t seed = 1; seed <= 8; ++seed) orders.insert(run(seed));
  EXPECT_GT(orders.size(), 4u);
}

TEST_F(RobotAnimatorTest, AnEmptiedBagRefillsInOrderWhenAsked) {
  // A partly used bag shows that the reset replaces the contents: appending would give 4, 1, 2, 3,
  // 4, 5.
  robot->rightUnplayedAnims = {4};
  robot->ResetRightUnplayedAnim();
  EXPECT_EQ(robot->rightUnplayedAnims, (std::vector<int>{1, 2, 3, 4, 5}));
  robot->wrongUnplayedAnims.clear();
  // Drawing from an empty bag must refill it first, then return a number from 1 to 5 and leave the
  // other four.
  const int n = robot->GetWrongRandomIndex();
  EXPECT_GE(n, 1);
  EXPECT_LE(n, 5);
  EXPECT_EQ(robot->wrongUnplayedAnims.size(), 4u);
}

// These strings have to match the animator's state names letter for letter, "ldle2" with its
// lowercase l and the names with spaces included.
const char* const kReactionStates[] = {"Idle1",       "ldle2",        "Combo",    "Empezar Partida", "FinPartida1",
                                       "FinPartida2", "Nuevo Record", "Acierto1", "Acierto2",        "Acierto3",
                                       "Acierto4",    "Acierto5",     "Fallo1",   "Fallo2",          "Fallo3",
                                       "Fallo4",      "Fallo5"};

TEST_F(RobotAnimatorTest, ReactionsPlayTheirNamedStatesOnTheRobotsAnimator) {
  RobotAnimatorController& r = *robot;
  ASSERT_NE(r.anim, nullptr);
  EXPECT_TRUE(r.anim->IsInState("Idle"));
  // Pairs each public play method with the state it must reach, so a method wired to its
  // neighbour's state fails under that state's name.
  const std::pair<void (RobotAnimatorController::*)(), const char*> cases[] = {
      {&RobotAnimatorController::PlayIdle1, "Idle1"},
      {&RobotAnimatorController::PlayIdle2, "ldle2"},
      {&RobotAnimatorController::PlayCombo, "Combo"},
      {&RobotAnimatorController::PlayEmpezarPartida, "Empezar Partida"},
      {&RobotAnimatorController::PlayFinPartida1, "FinPartida1"},
      {&RobotAnimatorController::PlayFinPartida2, "FinPartida2"},
      {&RobotAnimatorController::PlayNuevoRecord, "Nuevo Record"},
      {&RobotAnimatorController::PlayAciertoAnimation1, "Acierto1"},
      {&RobotAnimatorController::PlayAciertoAnimation2, "Acierto2"},
      {&RobotAnimatorController::PlayAciertoAnimation3, "Acierto3"},
      {&RobotAnimatorController::PlayAciertoAnimation4, "Acierto4"},
      {&RobotAnimatorController::PlayAciertoAnimation5, "Acierto5"},
      {&RobotAnimatorController::PlayFalloAnimation1, "Fallo1"},
      {&RobotAnimatorController::PlayFalloAnimation2, "Fallo2"},
      {&RobotAnimatorController::PlayFalloAnimation3, "Fallo3"},
      {&RobotAnimatorController::PlayFalloAnimation4, "Fallo4"},
      {&RobotAnimatorController::PlayFalloAnimation5, "Fallo5"},
  };
  // Each method is called one frame after the previous one, without waiting for that reaction to
  // finish, so this also checks that a new request replaces a running reaction.
  for (auto [play, state] : cases) {
    (r.*play)();
    World::Get().Tick(1.0f / 60);
    EXPECT_TRUE(r.anim->IsInState(state)) << state << ", but in " << r.anim->currentStateName();
  }
  // For a random reaction the expected name isn't known beforehand, so the animator is compared
  // with the state the controller says it asked for.
  r.PlayRandomWrongAnim();
  World::Get().Tick(1.0f / 60);
  EXPECT_EQ(r.anim->currentStateName(), r.lastRequestedState());
}

TEST_F(RobotAnimatorTest, EveryReactionEndsBackInTheIdleLoopWithLimbsDown) {
  SceneObject* root = robot->owner();
  const char* joints[] = {"Rig/Pose",
                          "Rig/Pose/Torso",
                          "Rig/Pose/Torso/Neck",
                          "Rig/Pose/Torso/ArmLeft",
                          "Rig/Pose/Torso/ArmRight",
                          "Rig/Pose/Torso/ArmLeft/HandLeft",
                          "Rig/Pose/Torso/ArmRight/HandRight",
                          "Rig/Pose/LegLeft",
                          "Rig/Pose/LegRight"};
  // The interruption makes the starting pose a bad one: any joint the next state doesn't bring
  // back would keep its facepalm angle and break the limits below.
  for (const char* state : kReactionStates) {
    // Interrupt a facepalm halfway, then let the reaction run out.
    robot->anim->Play("Fallo2");
    // 36 frames at 1/60 s put the robot 0.6 s into Fallo2.
    for (int i = 0; i < 36; ++i) World::Get().Tick(1.0f / 60);
    robot->anim->Play(state);
    // 240 frames are four seconds. Every reaction has to end and hand over to "Idle" within that
    // time, so a longer new one needs a longer wait here.
    for (int i = 0; i < 60 * 4; ++i) World::Get().Tick(1.0f / 60);
    EXPECT_TRUE(robot->anim->IsInState("Idle")) << state;
    for (const char* j : joints) {
      SceneObject* o = root->Find(j);
      ASSERT_NE(o, nullptr) << j;
      // The idle loop only sways a few degrees.
      EXPECT_LT(std::abs(o->transform().localRotation()), 6.0f) << state << " left " << j << " turned";
      EXPECT_NEAR(o->transform().localScale().x, 1.0f, 1e-3) << state << " left " << j << " squashed";
    }
    EXPECT_NEAR(root->Find("Rig/Pose")->transform().localPosition().y, 0, 1e-3) << state << " left the robot airborne";
  }
}

TEST_F(RobotAnimatorTest, ATestButtonWearsItsStateNameAndPlaysItFromTheStart) {
  RobotTestButton* button = nullptr;
  Text* label = nullptr;
  {
    // The animator, state name and label are assigned inside the scope, and the label is read
    // right after it closes, with no frame in between.
    ConstructionScope scope;
    SceneObject* o = SceneObject::CreateUI("Test");
    label = o->AddComponent<Text>();
    button = o->AddComponent<RobotTestButton>();
    button->_animator = robot->anim;
    button->animToPlay = "Nuevo Record";
    button->buttonText = label;
  }
  EXPECT_EQ(label->text(), "Nuevo Record");
  button->Pressed();
  // Half a second into the reaction. The state is asserted before its time is read, since
  // normalizedTime would otherwise belong to some other state.
  for (int i = 0; i < 30; ++i) World::Get().Tick(1.0f / 60);
  ASSERT_TRUE(robot->anim->IsInState("Nuevo Record"));
  const float halfway = robot->anim->normalizedTime();
  // If a request for the state already playing were ignored, the time after one more frame would
  // be past halfway instead of below it.
  button->Pressed();
  World::Get().Tick(1.0f / 60);
  EXPECT_LT(robot->anim->normalizedTime(), halfway) << "pressed again, the reaction starts over";
}
