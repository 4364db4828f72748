#pragma once
// A variant button of a card: the same glow as the two-player mark, shown and
// hidden by whoever drives it; pressing it does nothing by itself.

#include "selector/SelectionGlow.h"

class ActivityInMenu;

class ActivityVariantButton : public SelectionGlow {
 public:
  int variantNumber = 0;
  Ref<ActivityInMenu> activity;

  void B_SelectVariant() {}
};
