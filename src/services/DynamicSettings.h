#pragma once
// The remote settings: once at start-up the game asks the maker's server for
// a small record (today only forceUpdate) and keeps the last good copy in the
// preference store under "DYNAMIC_SETTINGS" (plain JSON, no integrity check),
// so that an update demanded once stays demanded while the player is offline.
//
//   StartRoutine(DynamicSettings::GetInfoFromServer());
//   ... DynamicSettings::dataFromServerReceived / dataRescuedFromLocal / data.forceUpdate
//
// No failure reaches the caller: network and HTTP errors, bad JSON, and no
// endpoint configured all end with dataRescuedFromLocal and the local copy in
// force.
//
// The endpoint is configuration, not a secret: settingsURL comes from
// assets/data/dynamicSettings.json, then "settingsURL" of config.json in the
// data folder, then --settings-url; empty means "do not ask" (an offline
// family game never waits). Only https is requested (loopback http for tests).

#include <string>

#include "platform/core/Routine.h"
#include "platform/system/Http.h"
#include "services/DynamicSettingsData.h"

class DynamicSettings {
 public:
  static inline bool useTestURL = false;
  static inline bool dataFromServerReceived = false;
  static inline bool dataRescuedFromLocal = false;
  static inline std::string settingsURL;
  static inline std::string testSettingsURL;
  static constexpr const char* DYNAMIC_SETTINGS_ID = "DYNAMIC_SETTINGS";
  static inline DynamicSettingsData data;
  static inline HttpOptions httpOptions;  // 10 s, 64 KiB

  // One fetch; the caller starts the routine. Abandoning it mid-request
  // releases the request.
  static Routine GetInfoFromServer();
  // settingsURL + "?platform=and&ver=" + the installed version (encoded);
  // clears useTestURL. Empty when no endpoint is configured.
  static std::string GetURL();
  static void SetLocalValuesToData();
  static void SaveCurrentDataToLocal();

  // Reads the endpoints (see the header comment); `commandLineURL` wins when
  // not empty. Called at boot.
  static void Configure(const std::string& dataDir, const std::string& commandLineURL = {});
  // Back to the start-of-program state (tests).
  static void ResetForTests();
};
