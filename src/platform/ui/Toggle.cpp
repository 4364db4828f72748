/*
 * Keeps the on state, the check mark and the group membership in step: a toggle is registered only
 * while live, and Set consults the group before telling its own listeners.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/EventSystem.h"
#include "platform/ui/ToggleGroup.h"

void Toggle::SetGroup(ToggleGroup* g) {
  if (registeredIn_.get() && registeredIn_.get() != g) registeredIn_->UnregisterToggle(this);
  registeredIn_.Reset();
  group = g;
  if (g && isLive()) {
    g->RegisterToggle(this);
    registeredIn_ = g;
    if (isOn_) g->NotifyToggleOn(this);
  }
}

void Toggle::OnEnable() {
  // Registers with a group assigned before waking, since SetGroup registers only live toggles.
  SetGroup(group.get());
  ShowGraphic();
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = registeredIn_.get()) g->UnregisterToggle(this);
  registeredIn_.Reset();
}

void Toggle::OnDestroy() { OnDisable(); }

void Toggle::OnPointerClick(PointerEventData& e) {
  e.Use();
  if (!isLive() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::Set(bool on, bool notify) {
  const bool before = isOn_;
  isOn_ = on;
  ToggleGroup* g = registeredIn_.get();
  if (g && g->isLive() && isLive()) {
    // The last one on in a group that needs one stays on.
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
      // When an on toggle is refused switching off, before and isOn_ are both true, so
      // onValueChanged stays silent.
      isOn_ = true;
      g->NotifyToggleOn(this, notify);
    }
  }
  ShowGraphic();
  if (notify && before != isOn_) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
  if (Graphic* gr = graphic.get()) gr->SetEnabled(isOn_);
}
