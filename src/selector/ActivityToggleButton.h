#pragma once
// The two-player mark of a card: the glow shows whether the card's activity
// kind is marked for two-player play (stored per kind, so the cards of both
// variants of a kind share it). Pressing it flips the stored mark.

#include "selector/SelectionGlow.h"

class ActivityInMenu;

class ActivityToggleButton : public SelectionGlow {
 public:
  Ref<ActivityInMenu> activity;

  void B_SelectToggle();

 protected:
  void OnEnable() override;
};
