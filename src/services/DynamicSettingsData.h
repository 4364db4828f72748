#pragma once
// The remote settings record. Text form: a JSON object whose members are the
// field names, e.g. {"forceUpdate":true}; members left out keep their default.

#include <optional>
#include <string>

struct DynamicSettingsData {
  bool forceUpdate = false;  // the installed version must be updated before play

  // A record from its JSON text; nullopt when the text is not a JSON object
  // or a member has the wrong type.
  static std::optional<DynamicSettingsData> FromJson(const std::string& text);
  std::string ToJson() const;
};
