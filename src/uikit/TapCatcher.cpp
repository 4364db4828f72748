/*
 * Marks the click used even when no onTap is set.
 */
#include "uikit/TapCatcher.h"

#include "platform/ui/EventSystem.h"

void TapCatcher::OnPointerClick(PointerEventData& e) {
  e.Use();
  if (onTap) onTap();
}
