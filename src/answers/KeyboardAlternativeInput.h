#pragma once
// Lets a hardware keyboard press the on-screen keys: digits (top row and
// numeric pad) press the digit keys, Return the check key, Backspace the erase
// key; the up and down arrows switch between two answer slots when a layout
// has two. The on-screen button gets the same pointer-down, pointer-up and
// click a finger would give it, so it looks and sounds pressed.

#include <array>
#include <vector>

#include "platform/core/Component.h"

class NumberSelection;
class Selectable;

class KeyboardAlternativeInput : public Component {
 public:
  std::vector<Ref<Selectable>> keyboardButtons;
  std::array<Ref<SceneObject>, 10> button{};  // button0 ... button9
  Ref<SceneObject> buttonCheck;
  Ref<SceneObject> buttonErase;
  Ref<NumberSelection> numeratorSelector;
  Ref<NumberSelection> denoSelector;

  void SetButtonsInteractibility(bool interactable);

 protected:
  void OnStart() override;  // focus: leaves the arrows to two answer slots
  void OnUpdate() override;

 private:
  void PressOn(SceneObject* target);
  void ReleaseAndClickOn(SceneObject* target);
};
