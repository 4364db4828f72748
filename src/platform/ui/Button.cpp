/*
 * Pointer clicks and direct calls share one guarded path to onClick.
 */
#include "platform/ui/Button.h"

#include "platform/ui/EventSystem.h"

void Button::Press() {
  if (!isLive() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
  e.Use();
  Press();
}
