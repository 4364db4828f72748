#pragma once
// Receives the end event of a tutorial animation; nothing follows from it.

#include "platform/core/Component.h"

class TutorialAnimEnd : public Component {
 public:
  void A_TutorialAsEnded() {}
  bool OnAnimationEvent(std::string_view name) override {
    if (name != "A_TutorialAsEnded") return false;
    A_TutorialAsEnded();
    return true;
  }
};
