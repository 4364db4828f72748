#pragma once
// Base of the widgets a player presses (buttons, toggles). A selectable
// reacts only when its own `interactable` flag is on and every group above it
// is interactable; the event system delivers no new press or click to it
// otherwise.

#include "platform/core/Component.h"

class Selectable : public Component {
 public:
  bool interactable = true;

  bool IsInteractable() const;
  // Held down by a pointer right now (for pressed looks).
  bool isPressed() const;

  uint32_t PointerEventMask() const override { return kPointerDown | kPointerUp | kPointerClick; }
};
