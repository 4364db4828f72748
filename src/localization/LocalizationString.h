#pragma once
// One entry of the string table: language code -> text. The "en" text is the key.

#include <map>
#include <string>

struct LocalizationString {
  std::map<std::string, std::string> localized;
};
