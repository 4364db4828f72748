/*
 * Keeps the registered toggles in order and enforces the one-of-many rule. A toggle reports in
 * when it turns on, and the group then switches the others off itself; entries whose reference has
 * become null are skipped or dropped.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

void ToggleGroup::Compact() {
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(), [](auto& r) { return !r; }), toggles_.end());
}

void ToggleGroup::RegisterToggle(Toggle* t) {
  Compact();
  // SetGroup registers again when given the same group, so a listed toggle keeps its place.
  for (auto& r : toggles_)
    if (r.get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(), [&](auto& r) { return !r || r.get() == t; }),
                 toggles_.end());
}

bool ToggleGroup::AnyTogglesOn() const {
  for (auto& r : toggles_)
    if (r && r->isOn()) return true;
  return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& r : toggles_)
    if (r && r->isOn()) out.push_back(r.get());
  return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  for (auto& r : toggles_)
    if (r && r->isOn()) return r.get();
  return nullptr;
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
  // Copy: a listener may change the group while the others switch off.
  std::vector<Ref<Toggle>> list = toggles_;
  for (auto& r : list) {
    Toggle* t = r.get();
    if (!t || t == on || !t->isOn()) continue;
    const bool before = t->isOn_;
    // Written directly rather than through Set, so the group rule does not run again for each one.
    t->isOn_ = false;
    t->ShowGraphic();
    if (sendCallback && before) t->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool old = allowSwitchOff;
  // Lifted for the loop, or Toggle::Set would turn the last one back on.
  allowSwitchOff = true;
  std::vector<Ref<Toggle>> list = toggles_;
  for (auto& r : list)
    if (Toggle* t = r.get()) {
      if (sendCallback)
        t->SetIsOn(false);
      else
        t->SetIsOnWithoutNotify(false);
    }
  allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
  Compact();
  if (toggles_.empty()) return;
  if (!allowSwitchOff && !AnyTogglesOn()) {
    toggles_.front()->SetIsOn(true);
    return;
  }
  // With B and C on among A, B and C, B stays on.
  if (Toggle* first = GetFirstActiveToggle()) NotifyToggleOn(first);
}
