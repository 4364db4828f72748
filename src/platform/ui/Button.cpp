#include "platform/ui/Button.h"

#include "platform/ui/EventSystem.h"

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
  e.Use();
  Press();
}
