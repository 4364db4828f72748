/*
 * Forwards a click on this key to its input manager, if assigned.
 */
#include "gameplay/VirtualKey.h"

#include "gameplay/InputManager.h"

void VirtualKey::B_OnClick() {
  if (input_manager) input_manager->HandleInput(key);
}
