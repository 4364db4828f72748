#pragma once
// One key of the on-screen keypad: its button's click sends the key's code to
// the input manager.

#include "answers/VirtualKeyType.h"
#include "platform/core/Component.h"

class InputManager;

class VirtualKey : public Component {
 public:
  Ref<InputManager> input_manager;
  VirtualKeyType key = VirtualKeyType::CERO;

  void B_OnClick();
};
