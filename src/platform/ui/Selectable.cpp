/*
 * Answers both queries afresh from the canvas groups and event system, caching nothing.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::InteractableAt(owner()); }

bool Selectable::isPressed() const { return EventSystem::IsPressing(owner()); }
