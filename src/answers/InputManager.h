#pragma once
// One player's answer input: shows the keypad or the two options (by the
// selected variant) and passes every accepted key or option on to its
// subscribers, in the order they subscribed. While blocked it ignores all.

#include <functional>

#include "answers/VirtualKeyType.h"
#include "platform/core/Component.h"
#include "platform/ui/CallbackList.h"

struct AudioEffectSO;
class GameStatus;
class Option;

class InputManager : public Component {
 public:
  using KeyNumberInput = std::function<void(int input)>;
  using KeySpecialInput = std::function<void()>;
  using OptionInput = std::function<void(Option* op)>;

  GameStatus* gameStatusSO = nullptr;
  Ref<SceneObject> keyboardContainer;
  Ref<SceneObject> optionContainer;
  CallbackList<int> keyNumberInputBroadcast;
  CallbackList<> CheckInputBroadcast;
  CallbackList<> EraseInputBroadcast;
  CallbackList<> SkipInputBroadcast;
  CallbackList<Option*> OptionInputBroadcast;
  AudioEffectSO* numberInputEffect = nullptr;
  bool isInputBlocked = false;

  void SubscribeToKeyNumberInput(KeyNumberInput k);
  void SubscribeToSpecialInput(KeySpecialInput k, VirtualKeyType vkt);
  void SubscribeToOption(OptionInput oi);

  void HandleInput(VirtualKeyType vk);
  void HandleOptionPressed(Option* op);
  void ActiveInputSource();

  // Ends play on this input for good: from now on nothing gets through,
  // whoever clears isInputBlocked afterwards (a reveal still running at time
  // over, say).
  void CloseForGood() {
    closedForGood = true;
    isInputBlocked = true;
  }
  bool IsClosedForGood() const { return closedForGood; }

 protected:
  void OnCreate() override { ActiveInputSource(); }

 private:
  bool Accepts() const { return !isInputBlocked && !closedForGood; }
  bool closedForGood = false;
};
