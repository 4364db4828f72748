#pragma once
// A set of toggles of which exactly one is on (or at most one, with
// allowSwitchOff). Turning one on turns the others off, with their
// notifications; turning the only one off is refused unless allowSwitchOff.

#include <vector>

#include "platform/core/Component.h"

class Toggle;

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  // Toggles of the group that are on, in registration order.
  std::vector<Toggle*> ActiveToggles() const;
  Toggle* GetFirstActiveToggle() const;
  void SetAllTogglesOff(bool sendCallback = true);
  // Registered toggles (active ones), in registration order.
  const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

  // Toggle side.
  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  void NotifyToggleOn(Toggle* t, bool sendCallback = true);
  // Without allowSwitchOff, one toggle must be on: the first one registered
  // is turned on when none is, and only the first of several stays on.
  void EnsureValidState();

 protected:
  void OnStart() override { EnsureValidState(); }

 private:
  void Compact();
  std::vector<Ref<Toggle>> toggles_;
};
