#pragma once
// An invisible touch area: takes part in pointer hit-testing (inside its
// rectangle) and draws nothing.

#include "platform/ui/Graphic.h"

class NonDrawingGraphic : public Graphic {
 public:
  void Populate(DrawList& /*dl*/, float /*alpha*/) override {}
  bool DrawsSomething() const override { return false; }
};
