#include "platform/system/Persist.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <atomic>

namespace {
std::atomic<long> calls{0};  // a desktop catch-up lands writes on a thread of its own
}

void Persist::Changed() {
  ++calls;
#ifdef __EMSCRIPTEN__
  // web/persist.js: one FS.syncfs at a time, another after it when asked meanwhile.
  EM_ASM(if (Module.robotablasPersist) Module.robotablasPersist(););
#endif
}

long Persist::changes() { return calls; }
