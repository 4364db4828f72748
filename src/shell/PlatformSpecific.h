#pragma once
// Hides its object in builds for the platforms it is flagged for (a quit
// button has no place on iOS, say). Desktop builds hide nothing.

#include "platform/core/Component.h"

class PlatformSpecific : public Component {
 public:
  bool HideForAndroid = false;
  bool HideForiOS = false;
  bool HideForWebGL = false;

  // Whether the flags hide the object in this build.
  bool HiddenHere() const;

 protected:
  void OnCreate() override {
    if (HiddenHere()) owner()->SetActive(false);
  }
};
