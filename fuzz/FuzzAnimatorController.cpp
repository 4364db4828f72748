// The animation-clip (controller) loader on any text.
#include <cstdint>
#include <string>

#include "platform/ui/AnimatorController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  AnimatorController::FromJson(std::string(reinterpret_cast<const char*>(data), size), &error);
  return 0;
}
