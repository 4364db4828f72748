/*
 * Reads the store links from JSON text built into the program and answers which of them can be
 * used. The first getter call parses the text through L() and keeps the result in one static
 * record; later calls return references into that record. The Has... checks build the full page
 * address and ask Device whether it can be opened. Replacing the text for tests or going back to
 * the build's own clears the record, so the next getter parses again.
 */
#include "services/PelimboGameStatic.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/system/Device.h"
#include "platform/system/Log.h"

// The file named by ROBOTABLAS_STORE_LINKS, made part of the build by CMake.
extern const char* const kStoreLinksOfThisBuild;

namespace {
// The initial values of review and moreGames stay in force when the JSON lacks the key or holds
// something other than a string. A placeholder address, by contrast, clears them.
struct Links {
  bool read = false;
  std::string privacy, appId, review = "market://details?id=", moreGames = "market://search?q=pub:Pelimbo";
  std::string iosAppId, iosReview, iosMoreGames, iosPrivacy;
};

std::optional<std::string>& TestText() {
  static std::optional<std::string> text;
  return text;
}

Links& Stored() {
  static Links l;
  return l;
}

Links& L() {
  Links& l = Stored();
  if (l.read) return l;
  // Set before parsing, so a bad text is reported once and not parsed again at every getter call;
  // the initial values then stand.
  l.read = true;
  const std::string text = TestText() ? *TestText() : std::string(kStoreLinksOfThisBuild);
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    Log::Error("PelimboGameStatic: the store links of this build are not a JSON object");
    return l;
  }
  // `link` is false for the app ids, which are not addresses and so skip the placeholder test.
  auto get = [&](const char* k, std::string& v, bool link) {
    if (!j.contains(k) || !j[k].is_string()) return;
    v = j[k].get<std::string>();
    if (link && PelimboGameStatic::IsPlaceholderURL(v)) {
      Log::Warning(std::string("PelimboGameStatic: a placeholder address is left unset: ") + k);
      v.clear();
    }
  };
  get("gameAndroidPrivacyPolicyURL", l.privacy, true);
  get("androidAppID", l.appId, false);
  get("androidReviewURL", l.review, true);
  get("androidMoreGamesURL", l.moreGames, true);
  get("iosAppID", l.iosAppId, false);
  get("iosReviewURL", l.iosReview, true);
  get("iosMoreGamesURL", l.iosMoreGames, true);
  get("gameIosPrivacyPolicyURL", l.iosPrivacy, true);
  return l;
}

bool Usable(const std::string& url) { return !url.empty() && Device::IsOpenableURL(url); }

// The size test must come first: for a shorter s the subtraction would wrap around and compare
// would throw.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

// The getters return references into the static record. They stay valid after a reload, but the
// text behind them changes.
const std::string& PelimboGameStatic::gameAndroidPrivacyPolicyURL() { return L().privacy; }
const std::string& PelimboGameStatic::androidAppID() { return L().appId; }
const std::string& PelimboGameStatic::androidReviewURL() { return L().review; }
const std::string& PelimboGameStatic::androidMoreGamesURL() { return L().moreGames; }
const std::string& PelimboGameStatic::iosAppID() { return L().iosAppId; }
const std::string& PelimboGameStatic::iosReviewURL() { return L().iosReview; }
const std::string& PelimboGameStatic::iosMoreGamesURL() { return L().iosMoreGames; }
const std::string& PelimboGameStatic::gameIosPrivacyPolicyURL() { return L().iosPrivacy; }

// The page is the review address followed by the app id. The address is tested alone first, since
// with it empty the id by itself would make the joined text non-empty.
bool PelimboGameStatic::HasAppReviewPage() { return !androidReviewURL().empty() && Usable(GetAppReviewPage()); }
bool PelimboGameStatic::HasAppMoreGamesPage() { return Usable(GetAppMoreGamesPage()); }
bool PelimboGameStatic::HasGamePrivacyPolicy() { return Usable(GetGamePrivacyPolicyURL()); }

bool PelimboGameStatic::IsPlaceholderURL(const std::string& url) {
  // The host: after "scheme://" and any "user@", up to a port, path, query or fragment.
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  std::string host = url.substr(scheme + 3);
  host = host.substr(0, host.find_first_of("/?#"));
  if (const size_t at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
  host = host.substr(0, host.find(':'));
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  while (!host.empty() && host.back() == '.') host.pop_back();
  for (const char* domain : {"example.com", "example.net", "example.org"})
    if (host == domain || EndsWith(host, std::string(".") + domain)) return true;
  for (const char* tld : {"example", "invalid", "test", "localhost"})
    if (host == tld || EndsWith(host, std::string(".") + tld)) return true;
  return false;
}

void PelimboGameStatic::UseLinksForTests(const std::string& jsonText) {
  TestText() = jsonText;
  Stored() = Links{};
}

void PelimboGameStatic::Reload() {
  TestText().reset();
  Stored() = Links{};
}
