#pragma once
// One activity card of the selector (a data asset, shared for the run). The
// game's cards are assets/data/activities.json, in selector order.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/ActivityKind.h"

class ActivitySO {
 public:
  ActivityKind activity_type = ActivityKind::TABLE_PRACTICE;
  int variant = kVariantKeypad;  // 0 keypad, 1 two options
  std::string nameInMenu;        // text key of the card's name in the selector
  std::string nameInActivity;    // text key of the title on the activity screen
  bool canBePlayedInMultiplayer = true;

  using Ref = std::shared_ptr<const ActivitySO>;
  using List = std::vector<Ref>;

  // The game's cards, loaded once (an error line and an empty list when the
  // file is missing or malformed).
  static const List& GameList();
  // The first card of the game's list with this kind and variant; null if none.
  static Ref Find(ActivityKind kind, int variant);
  // {"activities":[{"activity_type":"TABLE_RANDOM","variant":1,...},...]};
  // the kind may be given by name or number. Empty list and `error` on bad input.
  static List FromJson(const nlohmann::json& j, std::string* error = nullptr);
};
