#pragma once
// The languages of the language panel, in display order, from
// assets/Idiomas/LanguageList.json:
//   { "list": [ { "langCode": "en", "langFlagSprite": "sprites/flags/flag_en.svg",
//                 "nativeName": "English" }, ... ] }

#include <memory>
#include <string>
#include <vector>

#include "localization/LanguageSO.h"

class LanguageListSO {
 public:
  std::vector<std::shared_ptr<const LanguageSO>> list;

  // First entry with exactly this code; null when there is none.
  const LanguageSO* GetLanguageSOFromCode(const std::string& langCode) const;

  // The game's list, loaded once (an empty list, logged, when the file is
  // missing or malformed).
  static std::shared_ptr<const LanguageListSO> Game();
  static std::shared_ptr<LanguageListSO> Parse(const std::string& json, std::string& error);
};
