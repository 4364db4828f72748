/*
 * Reads the activity cards from JSON and looks them up by kind and variant. GameList hands the
 * data asset to FromJson, logs what went wrong and shares the resulting list, which Find searches.
 * Parsing is all or nothing: the first bad card ends it with an empty list and a message that says
 * which card.
 */
#include "model/ActivitySO.h"

#include "platform/system/DataAssets.h"
#include "platform/system/Log.h"

ActivitySO::List ActivitySO::FromJson(const nlohmann::json& j, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return List{};
  };
  if (!j.is_object() || !j.contains("activities") || !j["activities"].is_array())
    return fail("missing array \"activities\"");
  List out;
  for (const auto& e : j["activities"]) {
    // Each card before this one was added, so the size of the list is this card's index, counted
    // from 0.
    const std::string at = "card " + std::to_string(out.size());
    if (!e.is_object()) return fail(at + ": not an object");
    auto a = std::make_shared<ActivitySO>();
    // A missing kind becomes a JSON null, which fits neither branch below and is refused.
    const auto& kind = e.value("activity_type", nlohmann::json());
    if (kind.is_string()) {
      auto k = ActivityKindFromName(kind.get<std::string>());
      if (!k) return fail(at + ": unknown activity_type " + kind.get<std::string>());
      a->activity_type = *k;
    } else if (kind.is_number_integer() && kind.get<int>() >= 0 && kind.get<int>() <= 2) {
      a->activity_type = ActivityKind(kind.get<int>());
    } else {
      return fail(at + ": activity_type must be TABLE_PRACTICE, TABLE_RANDOM or TABLE_CLEAR_X");
    }
    // A card without a variant is a keypad card.
    const auto& variant = e.value("variant", nlohmann::json(0));
    if (!variant.is_number_integer() ||
        (variant.get<int>() != kVariantKeypad && variant.get<int>() != kVariantTwoOptions))
      return fail(at + ": variant must be 0 (keypad) or 1 (two options)");
    a->variant = variant.get<int>();
    a->nameInMenu = e.value("nameInMenu", "");
    a->nameInActivity = e.value("nameInActivity", "");
    a->canBePlayedInMultiplayer = e.value("canBePlayedInMultiplayer", true);
    out.push_back(std::move(a));
  }
  return out;
}

const ActivitySO::List& ActivitySO::GameList() {
  auto list = DataAssets::Get<List>("data/activities", [](const nlohmann::json& j) {
    std::string error;
    auto l = std::make_shared<List>(FromJson(j, &error));
    if (!error.empty()) Log::Error("ActivitySO: data/activities.json: " + error);
    return l;
  });
  // The reference relies on DataAssets keeping the list after this local pointer is gone.
  return *list;
}

ActivitySO::Ref ActivitySO::Find(ActivityKind kind, int variant) {
  // File order decides between cards with the same kind and variant.
  for (const auto& a : GameList())
    if (a->activity_type == kind && a->variant == variant) return a;
  return nullptr;
}
