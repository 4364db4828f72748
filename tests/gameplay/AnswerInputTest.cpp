// The answer slot, the input manager's routing and blocking, the options and
// the hardware keyboard bridge.
#include <gtest/gtest.h>

#include <vector>

#include "answers/KeyboardAlternativeInput.h"
#include "answers/Option.h"
#include "answers/OptionsManager.h"
#include "answers/VirtualKey.h"
#include "gameplay/GameplayRig.h"
#include "platform/system/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

// Follows one player's input from key to subscriber on a GameplayRig: what the answer slot does
// with digits, which listeners the input manager calls, how blocking and closing stop it, and how
// hardware keys join the same path. A Recorder subscribes to each input list and writes down what
// arrives, in order. HandleInput calls its subscribers before it returns, so those checks need no
// frame, while an injected hardware key is seen only after a frame has been advanced.
TEST(NumberSelectionTest, TypingGrowsUpToThreeDigitsWithoutLeadingZero) {
  struct Case {
    std::vector<int> digits;
    int value;
    std::string label;
    int refusals;  // "No puedes meter más numeros!!" lines
  };
  // The number holds three digits and later ones are refused with one log line each: 4, 5, 6, 7, 8
  // keeps 456 and logs twice. A leading zero is replaced, so 0, 7 gives 7, yet a zero alone counts
  // as a typed number.
  const Case cases[] = {
      {{1, 2, 3, 4}, 123, "123", 1},    {{0, 7}, 7, "7", 0}, {{0, 0}, 0, "0", 0},        {{9, 9, 9}, 999, "999", 0},
      {{4, 5, 6, 7, 8}, 456, "456", 2}, {{5}, 5, "5", 0},    {{1, 0, 0}, 100, "100", 0},
  };
  GameplayRig rig;
  rig.Build(ActivityKind::TABLE_RANDOM, 0, false);
  NumberSelection& slot = *rig.parts.sequencer->editableNumber;
  for (const Case& c : cases) {
    // One slot serves all the cases, so it is emptied first, and a new log capture counts the
    // refusals of this case alone.
    slot.Clean();
    LogCapture log;
    for (int d : c.digits) slot.AddNumber(d);
    EXPECT_EQ(slot.value, c.value) << c.label;
    EXPECT_EQ(slot.number->text(), c.label);
    EXPECT_FALSE(slot.isEmpty);
    EXPECT_EQ(log.Count(LogLevel::Info, "No puedes meter más numeros!!"), c.refusals) << c.label;
  }
}

TEST(NumberSelectionTest, StatesAndTheTapThatReselects) {
  GameplayRig rig;
  rig.Build(ActivityKind::TABLE_RANDOM, 0, false);
  NumberSelection& slot = *rig.parts.sequencer->editableNumber;
  Image* border = slot.border;
  slot.AddNumber(4);
  slot.AddNumber(2);
  slot.MarkAsWrong();
  EXPECT_EQ(border->color, slot.wrongAnswer);
  EXPECT_EQ(slot.value, 42) << "a wrong mark keeps the number";

  // Erasing empties the whole number but leaves the colours alone.
  slot.RemoveNumber();
  EXPECT_TRUE(slot.isEmpty);
  EXPECT_EQ(slot.value, 0);
  EXPECT_EQ(slot.number->text(), "");
  EXPECT_EQ(border->color, slot.wrongAnswer);

  // A tap on a slot marked wrong clears it and selects it.
  slot.AddNumber(9);
  slot.MarkAsWrong();
  // Deselected first, so that the selection checked below can only come from the tap.
  slot.Deselect();
  ASSERT_TRUE(rig.game.Tap(slot.owner()));
  EXPECT_TRUE(slot.isSelected);
  EXPECT_FALSE(slot.markedAsWrong);
  EXPECT_TRUE(slot.isEmpty);
  // Here selected is the border colour, while isSelected is the state flag.
  EXPECT_EQ(border->color, slot.selected);

  slot.Deselect();
  EXPECT_EQ(border->color, slot.nonSelected);
  EXPECT_FALSE(slot.isSelected);
}

// The callbacks hold a pointer to this recorder, so it must stay in place while the manager can
// still call them. The tag tells apart two sets of subscriptions that write into one list.
struct Recorder {
  std::vector<std::string> calls;
  void Attach(InputManager& in, const std::string& tag) {
    in.SubscribeToKeyNumberInput([this, tag](int d) { calls.push_back(tag + "digit" + std::to_string(d)); });
    in.SubscribeToSpecialInput([this, tag] { calls.push_back(tag + "check"); }, VirtualKeyType::CHECK);
    in.SubscribeToSpecialInput([this, tag] { calls.push_back(tag + "erase"); }, VirtualKeyType::BORRAR);
    in.SubscribeToSpecialInput([this, tag] { calls.push_back(tag + "skip"); }, VirtualKeyType::SKIP);
    in.SubscribeToOption([this, tag](Option* op) { calls.push_back(tag + "option" + std::to_string(op->index)); });
  }
};

TEST(InputManagerTest, RoutesEveryKeyToItsSubscribersInSubscriptionOrder) {
  GameplayRig rig;
  rig.Build(ActivityKind::TABLE_RANDOM, 1, false);
  InputManager& in = rig.input();
  // A fresh manager without the player's subscriptions.
  in.keyNumberInputBroadcast.RemoveAllListeners();
  in.CheckInputBroadcast.RemoveAllListeners();
  in.EraseInputBroadcast.RemoveAllListeners();
  in.SkipInputBroadcast.RemoveAllListeners();
  in.OptionInputBroadcast.RemoveAllListeners();
  Recorder rec;
  rec.Attach(in, "a:");
  rec.Attach(in, "b:");

  struct Case {
    VirtualKeyType key;
    std::string what;
  };
  const Case cases[] = {
      {VirtualKeyType::SIETE, "digit7"},
      {VirtualKeyType::CERO, "digit0"},
      {VirtualKeyType::CHECK, "check"},
      {VirtualKeyType::BORRAR, "erase"},
      {VirtualKeyType::SKIP, "skip"},
      {VirtualKeyType::OPTION, "check"},  // an option sent as a key counts as a check
      {static_cast<VirtualKeyType>(42), "check"},
  };
  // The expected pair is also the order: "a:" subscribed first and must be called first. The value
  // 42 has no list of its own and ends at the check subscribers.
  for (const Case& c : cases) {
    rec.calls.clear();
    in.HandleInput(c.key);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"a:" + c.what, "b:" + c.what})) << c.what;
  }
  rec.calls.clear();
  Option* op = rig.parts.options->options[1];
  in.HandleOptionPressed(op);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"a:option1", "b:option1"}));

  LogCapture log;
  // A digit key is refused as a special key: the warning is logged and the callback is not kept.
  // Otherwise the press below would record three calls, not two.
  in.SubscribeToSpecialInput([&] { rec.calls.push_back("never"); }, VirtualKeyType::CINCO);
  EXPECT_EQ(log.Count(LogLevel::Warning, "El input al que estas intentando subscribirte no es una tecla especial"), 1);
  rec.calls.clear();
  in.HandleInput(VirtualKeyType::CINCO);
  EXPECT_EQ(rec.calls.size(), 2u) << "a digit reaches only the digit lists";
}

TEST(InputManagerTest, BlockedInputReachesNobodyAndClosedInputStaysClosed) {
  GameplayRig rig;
  rig.Build(ActivityKind::TABLE_RANDOM, 0, false);
  InputManager& in = rig.input();
  Recorder rec;
  rec.Attach(in, "");
  // The block is tested at the manager itself, so keys and options are both dropped before a
  // subscriber sees them.
  in.isInputBlocked = true;
  for (VirtualKeyType k : {VirtualKeyType::DOS, VirtualKeyType::CHECK, VirtualKeyType::BORRAR, VirtualKeyType::SKIP})
    in.HandleInput(k);
  in.HandleOptionPressed(rig.parts.options->options[0]);
  EXPECT_TRUE(rec.calls.empty());

  in.isInputBlocked = false;
  in.HandleInput(VirtualKeyType::DOS);
  EXPECT_EQ(rec.calls.size(), 1u);

  // Closed for good: clearing the block (as a late reveal does) opens nothing.
  in.CloseForGood();
  // Blocked and closed are separate states. The block comes and goes with each reveal, but once
  // closed, input stays shut whatever the flag says.
  in.isInputBlocked = false;
  rec.calls.clear();
  in.HandleInput(VirtualKeyType::DOS);
  in.HandleInput(VirtualKeyType::CHECK);
  in.HandleOptionPressed(rig.parts.options->options[0]);
  EXPECT_TRUE(rec.calls.empty());
}

TEST(InputManagerTest, ShowsTheKeypadOrTheOptionsByVariant) {
  // The variant is fixed when the area is built, so each needs its own rig: 0 shows the keypad, 1
  // the options.
  for (int variant : {0, 1}) {
    GameplayRig rig;
    rig.Build(ActivityKind::TABLE_RANDOM, variant, false);
    EXPECT_EQ(rig.parts.keypad->activeSelf(), variant == 0);
    EXPECT_EQ(rig.parts.optionContainer->activeSelf(), variant == 1);
  }
}

TEST(OptionTest, GlowsAndManagerIndex) {
  GameplayRig rig;
  rig.Build(ActivityKind::TABLE_RANDOM, 1, false);
  OptionsManager& om = *rig.parts.options;
  ASSERT_EQ(om.options.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(om.options[i]->index, i);
    EXPECT_EQ(om.options[i]->manager.get(), &om);
    EXPECT_FALSE(om.options[i]->selected);
  }
  Option& a = *om.options[0];
  a.SetOption(56);
  EXPECT_EQ(a.sol, 56);
  EXPECT_EQ(a.text->text(), "56");
  a.Select(true);
  EXPECT_TRUE(a.selected);
  EXPECT_TRUE(a.shineCorrect->enabled());
  EXPECT_FALSE(a.shineWrong->enabled());
  // The argument picks the glow and turns the other one off, so a wrong selection after a right
  // one leaves just the wrong glow.
  a.Select(false);
  EXPECT_FALSE(a.shineCorrect->enabled());
  EXPECT_TRUE(a.shineWrong->enabled());
  om.DeselectAllOptions();
  EXPECT_FALSE(a.selected);
  EXPECT_FALSE(a.shineCorrect->enabled());
  EXPECT_FALSE(a.shineWrong->enabled());
  EXPECT_EQ(om.IndexOf(&a), 0);
  // An unknown option, null included, gives -1 instead of an index.
  EXPECT_EQ(om.IndexOf(nullptr), -1);
}

TEST(KeyboardAlternativeInputTest, HardwareKeysPressTheOnScreenKeys) {
  GameplayRig rig;
  rig.Build(ActivityKind::TABLE_RANDOM, 0, false);
  InputManager& in = rig.input();
  Recorder rec;
  rec.Attach(in, "");
  struct Case {
    ::Key key;
    std::string what;
  };
  const Case cases[] = {
      {::Key::D7, "digit7"},      {::Key::Keypad3, "digit3"}, {::Key::D0, "digit0"},
      {::Key::Keypad0, "digit0"}, {::Key::Return, "check"},   {::Key::BackSpace, "erase"},
  };
  for (const Case& c : cases) {
    rec.calls.clear();
    rig.game.Key(c.key);
    rig.game.AdvanceFrames(1);
    // The whole list is compared, so a key that fired twice or reached a second list would fail
    // too.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{c.what})) << c.what;
  }
  // Pressed and let go between two frames: still exactly one press.
  rec.calls.clear();
  Input::InjectKeyDown(::Key::D5);
  Input::InjectKeyUp(::Key::D5);
  // The second frame is there to show that the press is not repeated.
  rig.game.AdvanceFrames(2);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"digit5"}));

  // A keypad that cannot be pressed (faded group) cannot be typed on either.
  rig.parts.keypad->AddComponent<CanvasGroup>()->interactable = false;
  rec.calls.clear();
  rig.game.Key(::Key::D4);
  rig.game.AdvanceFrames(1);
  // The hardware bridge respects the state of the on-screen key, so a keypad that is switched off
  // also silences the keyboard.
  EXPECT_TRUE(rec.calls.empty());
}

}  // namespace
