#pragma once
// An on/off switch. A click flips it (when interactable); every change made
// through SetIsOn or a click calls onValueChanged(isOn). `graphic` (the check
// mark) is enabled while on. With a `group` the toggle takes part in the
// group's one-of-many rule.

#include "platform/ui/CallbackList.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

class ToggleGroup;

class Toggle : public Selectable {
 public:
  CallbackList<bool> onValueChanged;
  Ref<Graphic> graphic;
  Ref<ToggleGroup> group;  // set by the builder, or at run time with SetGroup

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  // Initial state for a builder (before the object wakes up; no notification).
  void InitIsOn(bool on) { isOn_ = on; }

  void SetGroup(ToggleGroup* g);

  void OnPointerClick(PointerEventData& e) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowGraphic();

  bool isOn_ = false;
  Ref<ToggleGroup> registeredIn_;
};
