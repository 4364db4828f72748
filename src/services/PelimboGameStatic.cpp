#include "services/PelimboGameStatic.h"

#include <nlohmann/json.hpp>

#include "platform/system/Log.h"
#include "platform/system/Resources.h"

namespace {
struct Links {
  bool read = false;
  std::string privacy, appId, review = "market://details?id=", moreGames = "market://search?q=pub:Pelimbo";
  std::string iosAppId, iosReview, iosMoreGames, iosPrivacy;
};
Links& L() {
  static Links l;
  if (!l.read) {
    l.read = true;
    auto text = Resources::LoadText("data/store_links", {".json"});
    auto j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!j.is_object()) {
      Log::Error("PelimboGameStatic: data/store_links.json is missing or not valid");
    } else {
      auto get = [&](const char* k, std::string& v) {
        if (j.contains(k) && j[k].is_string()) v = j[k].get<std::string>();
      };
      get("gameAndroidPrivacyPolicyURL", l.privacy);
      get("androidAppID", l.appId);
      get("androidReviewURL", l.review);
      get("androidMoreGamesURL", l.moreGames);
      get("iosAppID", l.iosAppId);
      get("iosReviewURL", l.iosReview);
      get("iosMoreGamesURL", l.iosMoreGames);
      get("gameIosPrivacyPolicyURL", l.iosPrivacy);
    }
  }
  return l;
}
}  // namespace

const std::string& PelimboGameStatic::gameAndroidPrivacyPolicyURL() { return L().privacy; }
const std::string& PelimboGameStatic::androidAppID() { return L().appId; }
const std::string& PelimboGameStatic::androidReviewURL() { return L().review; }
const std::string& PelimboGameStatic::androidMoreGamesURL() { return L().moreGames; }
const std::string& PelimboGameStatic::iosAppID() { return L().iosAppId; }
const std::string& PelimboGameStatic::iosReviewURL() { return L().iosReview; }
const std::string& PelimboGameStatic::iosMoreGamesURL() { return L().iosMoreGames; }
const std::string& PelimboGameStatic::gameIosPrivacyPolicyURL() { return L().iosPrivacy; }
void PelimboGameStatic::Reload() { L() = Links{}; }
