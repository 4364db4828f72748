// The string-table loader on any bytes: it loads or says why not, and
// looking texts up afterwards in every language stays safe.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "localization/LocalizationManager.h"
#include "platform/system/Log.h"
#include "platform/system/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path root = [] {
    Log::SetStderr(false);
    auto dir = std::filesystem::temp_directory_path() / ("robotablas-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "Idiomas");
    Resources::SetRoot(dir.string());
    return dir;
  }();
  std::ofstream(root / "Idiomas" / "Fuzzed.xml", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  LocalizationManager::Load("Idiomas/Fuzzed");
  for (const std::string& code : {"es", "ru", "en"}) {
    LocalizationManager::SetLanguage(code);
    LocalizationManager::LocalizeString("Play");
    LocalizationManager::LocalizeString(std::string(reinterpret_cast<const char*>(data), size < 16 ? size : 16));
  }
  return 0;
}
