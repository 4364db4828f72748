/*
 * Compares the press with the last frame's and starts an animation only on a change, so holding
 * does not restart it.
 */
#include "uikit/PressSquash.h"

#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"

void PressSquash::OnUpdate() {
  const Selectable* s = owner()->GetComponent<Selectable>();
  const bool pressed = EventSystem::IsPressing(owner()) && (!s || s->IsInteractable());
  if (pressed == wasPressed) return;
  wasPressed = pressed;
  if (player) player->PlayAnim(pressed ? pressAnimSO : releaseAnimSO);
}
