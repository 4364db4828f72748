/*
 * Turns the settings record into JSON text and back, reporting unusable text as nullopt instead of
 * throwing.
 */
#include "services/DynamicSettingsData.h"

#include <nlohmann/json.hpp>

std::optional<DynamicSettingsData> DynamicSettingsData::FromJson(const std::string& text) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  DynamicSettingsData d;
  // An empty object gives the defaults, while {"forceUpdate":1} rejects the whole record because 1
  // is not a boolean.
  if (auto it = j.find("forceUpdate"); it != j.end()) {
    if (!it->is_boolean()) return std::nullopt;
    d.forceUpdate = it->get<bool>();
  }
  return d;
}

std::string DynamicSettingsData::ToJson() const { return nlohmann::json{{"forceUpdate", forceUpdate}}.dump(); }
