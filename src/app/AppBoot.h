#pragma once
// Start-up and shut-down of the game's services, shared by the program and
// the in-process test harness so that both boot the same game: data folder,
// log file, random seed, device defaults, input, scenes.
//
// Services that need the data folder (saved data, analytics) are started in
// BootGameServices and stopped in ShutdownGameServices; add them there, not
// in RunApp, so tests get them too.

#include <cstdint>
#include <optional>
#include <string>

struct BootOptions {
  std::string dataDir;           // created when missing
  std::optional<uint64_t> seed;  // none: from the system's entropy
  bool headless = true;
  std::string lang;         // --lang CODE, empty: from the device
  std::string settingsURL;  // --settings-url, empty: from the configuration
};

// The data folder of the running game (empty before boot).
const std::string& GameDataDir();

void BootGameServices(const BootOptions& options);
void ShutdownGameServices();
