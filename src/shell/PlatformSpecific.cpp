/*
 * Picks the flag for the build's target at compile time; macOS ends up in the last branch.
 */
#include "shell/PlatformSpecific.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

bool PlatformSpecific::HiddenHere() const {
#if defined(__ANDROID__)
  return HideForAndroid;
#elif defined(__APPLE__) && TARGET_OS_IOS
  return HideForiOS;
#elif defined(__EMSCRIPTEN__)
  return HideForWebGL;
#else
  return false;
#endif
}
