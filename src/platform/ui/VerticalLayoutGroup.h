#pragma once
// Children stacked top to bottom in sibling order (see LayoutGroup).

#include "platform/ui/LayoutGroup.h"

class VerticalLayoutGroup : public LayoutGroup {
 protected:
  bool Vertical() const override { return true; }
};
