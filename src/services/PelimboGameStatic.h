#pragma once
// Store links, read once from assets/data/store_links.json (the package
// identifier and privacy-policy page are configuration; the store prefixes
// have defaults). Only the Android values are used by this build.

#include <string>

class PelimboGameStatic {
 public:
  static const std::string& gameAndroidPrivacyPolicyURL();
  static const std::string& androidAppID();
  static const std::string& androidReviewURL();    // default "market://details?id="
  static const std::string& androidMoreGamesURL();  // default "market://search?q=pub:Pelimbo"
  static const std::string& iosAppID();
  static const std::string& iosReviewURL();
  static const std::string& iosMoreGamesURL();
  static const std::string& gameIosPrivacyPolicyURL();

  static std::string GetAppReviewPage() { return androidReviewURL() + androidAppID(); }
  static std::string GetAppMoreGamesPage() { return androidMoreGamesURL(); }
  static std::string GetGamePrivacyPolicyURL() { return gameAndroidPrivacyPolicyURL(); }
  static std::string GetAndroidAppID() { return androidAppID(); }

  static void Reload();  // tests that switch the assets folder
};
