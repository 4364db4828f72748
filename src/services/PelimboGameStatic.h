#pragma once
// Store links of this build: the review page, the maker's other games and the
// privacy policy. They come from one JSON file chosen when the build is
// configured (ROBOTABLAS_STORE_LINKS, default packaging/store_links.json,
// which leaves them unset). A link that is unset, is not a page this device
// opens, or points at a reserved placeholder name (example.org, .test, ...)
// counts as absent: its button hides and nothing ever opens it. Only the
// Android values are used by this build.

#include <string>

class PelimboGameStatic {
 public:
  static const std::string& gameAndroidPrivacyPolicyURL();
  static const std::string& androidAppID();
  static const std::string& androidReviewURL();     // default "market://details?id="
  static const std::string& androidMoreGamesURL();  // default "market://search?q=pub:Pelimbo"
  static const std::string& iosAppID();
  static const std::string& iosReviewURL();
  static const std::string& iosMoreGamesURL();
  static const std::string& gameIosPrivacyPolicyURL();

  static std::string GetAppReviewPage() { return androidReviewURL() + androidAppID(); }
  static std::string GetAppMoreGamesPage() { return androidMoreGamesURL(); }
  static std::string GetGamePrivacyPolicyURL() { return gameAndroidPrivacyPolicyURL(); }
  static std::string GetAndroidAppID() { return androidAppID(); }

  // Whether this build has the link (see above).
  static bool HasAppReviewPage();
  static bool HasAppMoreGamesPage();
  static bool HasGamePrivacyPolicy();

  // A name reserved for examples and tests, never a real page (RFC 2606, 6761).
  static bool IsPlaceholderURL(const std::string& url);

  // The links of another build's file (tests); Reload() goes back to this build's.
  static void UseLinksForTests(const std::string& jsonText);
  static void Reload();
};
