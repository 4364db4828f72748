#pragma once
// Children side by side, left to right in sibling order (see LayoutGroup).

#include "platform/ui/LayoutGroup.h"

class HorizontalLayoutGroup : public LayoutGroup {
 protected:
  bool Vertical() const override { return false; }
};
