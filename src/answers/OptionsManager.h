#pragma once
// The option buttons of one player (two in this game).

#include <vector>

#include "platform/core/Component.h"

class InputManager;
class Option;

class OptionsManager : public Component {
 public:
  Ref<InputManager> input_manager;
  std::vector<Ref<Option>> options;

  void DeselectAllOptions();
  // Gives every option its position and this manager.
  void SetOptionIndex();
  // Position of `op` among the options, -1 when it is not one of them.
  int IndexOf(const Option* op) const;

 protected:
  void OnStart() override { SetOptionIndex(); }
};
