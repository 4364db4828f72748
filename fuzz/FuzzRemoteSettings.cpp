// The remote-settings parser on any answer a server could send.
#include <cstdint>
#include <string>

#include "services/DynamicSettingsData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (auto d = DynamicSettingsData::FromJson(text)) {
    // What was accepted must survive its own round trip.
    auto again = DynamicSettingsData::FromJson(d->ToJson());
    if (!again || again->forceUpdate != d->forceUpdate) __builtin_trap();
  }
  return 0;
}
