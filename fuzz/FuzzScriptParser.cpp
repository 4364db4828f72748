// The script runner's parser on any text: it accepts or names a line.
#include <cstdint>
#include <string>

#include "app/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScriptRunner runner;
  std::string error;
  const bool ok = runner.Load(std::string(reinterpret_cast<const char*>(data), size), error);
  if (!ok && error.rfind("line ", 0) != 0) __builtin_trap();  // every refusal names its line
  return 0;
}
