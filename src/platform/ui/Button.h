#pragma once
// A pressable button. A click (press and release over it, no drag between)
// calls the onClick listeners when the button is interactable. It plays no
// sound and shows no pressed look of its own: the game's components do that.

#include "platform/ui/CallbackList.h"
#include "platform/ui/Selectable.h"

class Button : public Selectable {
 public:
  CallbackList<> onClick;

  // What a click does (also for keyboard shortcuts); nothing when the button
  // is not interactable or not active.
  void Press();

  void OnPointerClick(PointerEventData& e) override;
};
