// The browser build's engine services where node can run them: the saved
// data's digest (libmd) against the desktop's table of known answers, and
// what speech and links do on a page without speech synthesis or windows.
// Built and run under node by check.sh (the desktop's test binary compiles it to
// nothing); exits non-zero when a check fails.
#ifdef __EMSCRIPTEN__

#include <cstdio>
#include <string>

#include "../Sha1KnownAnswers.h"
#include "platform/media/SpeechSynth.h"
#include "platform/system/Crypto.h"
#include "platform/system/Device.h"

namespace {
int g_failed = 0;
void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++g_failed;
}
}  // namespace

int main() {
  for (const Sha1KnownAnswer& c : Sha1KnownAnswers())
    Check(Crypto::Sha1Base64(c.text) == c.base64,
          "SHA-1 of " + std::to_string(c.text.size()) + " bytes is " + c.base64);

  // Node has no speech synthesis: no voice, and a sentence fails at once.
  Check(!SpeechSynth::HasVoice("en-us"), "no voice without speech synthesis");
  const uint64_t id = SpeechSynth::Speak("7 times 8", "en-us");
  SpeechSynth::Result r;
  Check(SpeechSynth::TakeFinished(r) && r.id == id && !r.ok && !r.error.empty(), "a sentence without a voice fails");
  Check(!SpeechSynth::Busy(), "nothing is being said");

  // Nor windows: a link cannot open, and only web links are tried.
  Check(!Device::OpenURL("https://example.org/"), "no tab without a window");
  Check(!Device::OpenURL("javascript:alert(1)"), "a script link is refused");
  return g_failed == 0 ? 0 : 1;
}

#endif  // __EMSCRIPTEN__
