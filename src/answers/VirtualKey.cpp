/*
 * Forwards the key's code on a click, if a manager is set.
 */
#include "answers/VirtualKey.h"

#include "answers/InputManager.h"

void VirtualKey::B_OnClick() {
  if (input_manager) input_manager->HandleInput(key);
}
