#pragma once
// An invisible area that reports a tap on it: laid behind a pop-up, it is
// where "a tap outside" lands (the pop-up's own graphics cover the rest).

#include <functional>

#include "platform/core/Component.h"

class TapCatcher : public Component {
 public:
  std::function<void()> onTap;

  uint32_t PointerEventMask() const override { return kPointerClick; }
  void OnPointerClick(PointerEventData& e) override;
};
