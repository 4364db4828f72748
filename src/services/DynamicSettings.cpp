/*
 * Gathers the settings address at boot and later fetches the settings record once, with the stored
 * copy as fallback. Configure must run before GetInfoFromServer, since it resets the static state
 * and then fills in settingsURL. The fetch loads the local copy first, then replaces and stores it
 * only when the answer parses. All results are left in static members: data holds the record in
 * force, and one of the two flags is set when the routine runs to its end.
 */
#include "services/DynamicSettings.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/system/Device.h"
#include "platform/system/Log.h"
#include "platform/system/Prefs.h"
#include "platform/system/Resources.h"
#include "platform/system/SafeFile.h"

// An empty result tells GetInfoFromServer that no request is to be made. The query starts with its
// own question mark, so settingsURL has to come without one.
std::string DynamicSettings::GetURL() {
  useTestURL = false;  // the production endpoint, always
  if (settingsURL.empty()) return {};
  return settingsURL + "?platform=and&ver=" + HttpRequest::Escape(Device::versionText());
}

// A missing key and a text that does not parse both end in the defaults; `stored` only decides
// whether that is worth a warning.
void DynamicSettings::SetLocalValuesToData() {
  const bool stored = Prefs::HasKey(DYNAMIC_SETTINGS_ID);
  const std::string local = Prefs::GetString(DYNAMIC_SETTINGS_ID, "");
  if (auto parsed = DynamicSettingsData::FromJson(local)) {
    data = *parsed;
    return;
  }
  // A first start has nothing stored yet: the default is simply the start.
  if (stored)
    Log::Warning("DynamicSettings: Error parsing json stored locally. Creating a default one. Local: " + local);
  data = DynamicSettingsData{};
  // Writes the defaults back, so the next start finds a record that parses and does not warn
  // again.
  SaveCurrentDataToLocal();
}

void DynamicSettings::SaveCurrentDataToLocal() { Prefs::SetString(DYNAMIC_SETTINGS_ID, data.ToJson()); }

namespace {
// What a log line may show of a server's answer: its start, on one line, with
// control and non-ASCII bytes escaped, so an answer cannot forge log lines.
std::string LogExcerpt(const std::string& body) {
  constexpr size_t kShown = 120;
  std::string out;
  // A line feed comes out as the four characters \x0a. For a body of 500 bytes the first 120 are
  // shown, followed by "... (500 bytes)".
  for (size_t i = 0; i < body.size() && i < kShown; ++i) {
    const unsigned char c = static_cast<unsigned char>(body[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += char(c);
    } else {
      // An escape takes four characters and the terminator, so eight bytes are enough.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  if (body.size() > kShown) out += "... (" + std::to_string(body.size()) + " bytes)";
  return out;
}
}  // namespace

Routine DynamicSettings::GetInfoFromServer() {
  const std::string url = GetURL();
  if (url.empty())
    Log::Info("DynamicSettings: remote settings are off (no settings address is configured)");
  else
    Log::Info("DynamicSettings: requesting settings to " + url);
  dataFromServerReceived = false;
  dataRescuedFromLocal = false;
  // Loaded before the request, so data is usable while the transfer runs and the failure paths
  // below only have to set a flag.
  SetLocalValuesToData();
  if (url.empty()) {
    dataRescuedFromLocal = true;
    co_return;
  }
  // Owned by this frame: a stopped routine destroys it, which cancels the transfer.
  std::unique_ptr<HttpRequest> request = HttpRequest::Get(url, httpOptions);
  // The lambda polls through a plain pointer, which stays valid because the unique_ptr lives in
  // this frame across the wait.
  HttpRequest* req = request.get();
  co_await Until([req] { return req->Poll(); });
  if (req->result() != HttpRequest::Result::Success) {
    Log::Warning("Error: " + req->error());
    dataRescuedFromLocal = true;
    co_return;
  }
  Log::Info("DynamicSettings: Data received successful");
  // Parsed into a separate value first: a bad answer changes neither data nor the stored copy.
  if (auto parsed = DynamicSettingsData::FromJson(req->body())) {
    Log::Info("DynamicSettings: Parsing json success");
    data = *parsed;
    SaveCurrentDataToLocal();
    dataFromServerReceived = true;
  } else {
    Log::Error("DynamicSettings: Error parsing json, check strcuture " + LogExcerpt(req->body()));
    dataRescuedFromLocal = true;
  }
}

namespace {

void ReadEndpoints(const std::string& text, const std::string& where) {
  // With exceptions turned off, broken text gives a discarded value, which is not an object and so
  // ends in the warning below.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    Log::Warning("DynamicSettings: " + where + " is not a JSON object");
    return;
  }
  // Only a string member overwrites its target. A file that names one address therefore leaves the
  // other as an earlier file set it.
  auto take = [&](const char* key, std::string& into) {
    if (auto it = j.find(key); it != j.end() && it->is_string()) into = it->get<std::string>();
  };
  take("settingsURL", DynamicSettings::settingsURL);
  take("testSettingsURL", DynamicSettings::testSettingsURL);
}

}  // namespace

void DynamicSettings::Configure(const std::string& dataDir, const std::string& commandLineURL) {
  // This also resets httpOptions and data, so options meant for the fetch have to be set after
  // Configure.
  ResetForTests();  // a new run starts from nothing

  if (auto text = Resources::LoadText("data/dynamicSettings", {".json"}))
    ReadEndpoints(*text, "data/dynamicSettings.json");
  if (!dataDir.empty()) {
    // A grown-up's file: read through a link, but never a pipe that would hold up the start.
    const auto f = SafeFile::Read(dataDir + "/config.json", 64 * 1024, /*followLinks=*/true);
    if (f.ok())
      ReadEndpoints(f.text, dataDir + "/config.json");
    else if (f.status != SafeFile::Status::Missing)
      Log::Warning("DynamicSettings: cannot read " + dataDir + "/config.json (" + f.why + ")");
  }
  if (!commandLineURL.empty()) settingsURL = commandLineURL;
  // Only the address that won is checked. If it is refused, remote settings are off; an address
  // from an earlier source does not come back.
  if (!settingsURL.empty() && !HttpRequest::IsAllowedURL(settingsURL)) {
    Log::Warning("DynamicSettings: ignoring a settings address that is not https: " + settingsURL);
    settingsURL.clear();
  }
}

void DynamicSettings::ResetForTests() {
  useTestURL = false;
  dataFromServerReceived = false;
  dataRescuedFromLocal = false;
  settingsURL.clear();
  testSettingsURL.clear();
  data = DynamicSettingsData{};
  httpOptions = HttpOptions{};
}
