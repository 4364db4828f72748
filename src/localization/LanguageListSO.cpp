/*
 * Turns the language list's JSON into shared LanguageSO entries and finds one by its code. Game()
 * reads the text on its first call and passes it to Parse, which returns a complete list or sets
 * `error` and returns null. Game() logs such a failure and keeps an empty list instead, so its
 * callers get a non-null pointer.
 */
#include "localization/LanguageListSO.h"

#include <nlohmann/json.hpp>

#include "platform/system/Log.h"
#include "platform/system/Resources.h"

const LanguageSO* LanguageListSO::GetLanguageSOFromCode(const std::string& langCode) const {
  // The returned pointer is owned by the list entry, so it must not outlive it.
  for (const auto& l : list)
    if (l && l->langCode == langCode) return l.get();
  return nullptr;
}

std::shared_ptr<LanguageListSO> LanguageListSO::Parse(const std::string& json, std::string& error) {
  // With exceptions off, malformed text gives a discarded value, which the next check rejects.
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("list") || !doc["list"].is_array()) {
    error = "needs an object with a \"list\" array";
    return nullptr;
  }
  auto so = std::make_shared<LanguageListSO>();
  for (const auto& row : doc["list"]) {
    // One row without a code rejects the whole list; a flag or name that is not text is just left
    // unset.
    if (!row.is_object() || !row.value("langCode", nlohmann::json()).is_string()) {
      error = "an entry has no langCode text";
      return nullptr;
    }
    auto lang = std::make_shared<LanguageSO>();
    lang->langCode = row["langCode"].get<std::string>();
    if (auto f = row.value("langFlagSprite", nlohmann::json()); f.is_string()) lang->langFlagSprite = LoadSprite(f);
    if (auto n = row.value("nativeName", nlohmann::json()); n.is_string()) lang->nativeName = n.get<std::string>();
    so->list.push_back(std::move(lang));
  }
  return so;
}

std::shared_ptr<const LanguageListSO> LanguageListSO::Game() {
  static std::shared_ptr<const LanguageListSO> game = [] {
    std::string error = "file missing";
    std::shared_ptr<LanguageListSO> so;
    if (auto text = Resources::LoadText("Idiomas/LanguageList", {".json"})) so = Parse(*text, error);
    if (!so) {
      Log::Error("LanguageListSO: Idiomas/LanguageList.json: " + error);
      so = std::make_shared<LanguageListSO>();
    }
    return std::shared_ptr<const LanguageListSO>(so);
  }();
  return game;
}
