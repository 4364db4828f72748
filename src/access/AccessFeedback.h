#pragma once
// Right and wrong told by shape as well as colour: with the option on, the
// feedback bubbles carry a tick or a cross in their badge and the option
// glows get a large tick or cross badge, the wrong one a dashed outline.

#include "gameplay/PlayerPrefab.h"

class AccessFeedback {
 public:
  // Swaps the art of a built play area's bubbles and glows; nothing changes
  // while the option is off.
  static void Decorate(const PlayerPrefab::Parts& parts);
};
