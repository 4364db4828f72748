// The browser's speech: the page's speech synthesis says each sentence in a
// device voice of its language. No threads: the page calls back between
// frames with the voice's start, end or error.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <algorithm>
#include <deque>
#include <set>

#include "platform/media/SpeechSynth.h"
#include "platform/media/SpeechVoices.h"
#include "platform/system/Log.h"

extern "C" {
EMSCRIPTEN_KEEPALIVE void robotablas_speech_event(double id, int kind, int error);
EMSCRIPTEN_KEEPALIVE void robotablas_speech_voices_changed();
}

namespace {

// The reasons the page gives for a failed utterance, in the order the page's
// side numbers them.
const char* const kErrors[] = {"canceled",          "interrupted",           "audio-busy",       "audio-hardware",
                               "network",           "synthesis-unavailable", "synthesis-failed", "language-unavailable",
                               "voice-unavailable", "text-too-long",         "invalid-argument", "not-allowed"};
constexpr int kCanceled = 0, kInterrupted = 1;
enum Event { kStart = 1, kEnd = 2, kError = 3 };

// (The formatter is kept off the JavaScript: it would split its "===".)
// clang-format off
EM_JS(int, robotablas_speech_supported, (), {
  return (typeof speechSynthesis !== 'undefined' && typeof SpeechSynthesisUtterance !== 'undefined') ? 1 : 0;
});
// clang-format on

// Voices load after the page: the list is read again when the page says it changed.
// clang-format off
EM_JS(void, robotablas_speech_watch, (), {
  if (speechSynthesis.addEventListener)
    speechSynthesis.addEventListener('voiceschanged', function() { _robotablas_speech_voices_changed(); });
  else
    speechSynthesis.onvoiceschanged = function() { _robotablas_speech_voices_changed(); };
});
// clang-format on

// clang-format off
EM_JS(int, robotablas_speech_voice_count, (), { return speechSynthesis.getVoices().length; });
// clang-format on

// One field of voice `i` into `buf`: 0 name, 1 language; 2 on the device, 3 the default (as "1"/"0").
// clang-format off
EM_JS(void, robotablas_speech_voice_field, (int i, int field, char* buf, int size), {
  var v = speechSynthesis.getVoices()[i];
  var text = "";
  if (v) {
    if (field === 0) text = v.name || "";
    else if (field === 1) text = v.lang || "";
    else if (field === 2) text = v.localService ? '1' : '0';
    else text = v['default'] ? '1' : '0';
  }
  stringToUTF8(text, buf, size);
});
// clang-format on

// The utterances are kept until they end: a browser may otherwise collect
// one mid-sentence and never tell that it ended.
// clang-format off
EM_JS(int, robotablas_speech_say, (double id, const char* text, const char* voiceName, const char* lang, float rate,
                                   float pitch, float volume), {
  var name = UTF8ToString(voiceName);
  var voice = speechSynthesis.getVoices().find(function(v) { return v.name === name; });
  if (!voice) return 0;
  var errors = ['canceled', 'interrupted', 'audio-busy', 'audio-hardware', 'network', 'synthesis-unavailable',
                'synthesis-failed', 'language-unavailable', 'voice-unavailable', 'text-too-long',
                'invalid-argument', 'not-allowed'];
  var u = new SpeechSynthesisUtterance(UTF8ToString(text));
  u.voice = voice;
  u.lang = UTF8ToString(lang);
  u.rate = rate;
  u.pitch = pitch;
  u.volume = volume;
  var held = Module.robotablasUtterances || (Module.robotablasUtterances = new Set());
  held.add(u);
  u.onstart = function() { _robotablas_speech_event(id, 1, -1); };
  u.onend = function() { held.delete(u); _robotablas_speech_event(id, 2, -1); };
  u.onerror = function(e) {
    held.delete(u);
    var code = errors.indexOf(e && e.error);
    _robotablas_speech_event(id, 3, code < 0 ? 6 : code);
  };
  speechSynthesis.speak(u);
  return 1;
});
// clang-format on

// clang-format off
EM_JS(void, robotablas_speech_cancel, (), { speechSynthesis.cancel(); });
// clang-format on

// clang-format off
EM_JS(int, robotablas_speech_active, (), { return (speechSynthesis.speaking || speechSynthesis.pending) ? 1 : 0; });
// clang-format on

struct State {
  uint64_t nextId = 1;
  uint64_t cancelledUpTo = 0;  // every id up to it was cancelled
  std::set<uint64_t> live;     // handed to the page and not ended
  std::deque<SpeechSynth::Result> finished;
  bool recording = false;
  std::vector<SpeechSynth::Request> recorded;
  int supported = -1;  // -1 not asked yet
  bool voicesDirty = true;
};

State& S() {
  static State s;
  return s;
}

bool Supported() {
  State& s = S();
  if (s.supported < 0) {
    s.supported = robotablas_speech_supported();
    if (s.supported)
      robotablas_speech_watch();
    else
      Log::Info("SpeechSynth: this browser has no speech synthesis");
  }
  return s.supported == 1;
}

std::string Field(int i, int field) {
  char buf[256];
  robotablas_speech_voice_field(i, field, buf, sizeof buf);
  return buf;
}

// The page's voices into SpeechVoices' list; an empty list is read again at
// every ask (some browsers fill it without a word).
void RefreshVoices() {
  State& s = S();
  if (!Supported()) {
    if (!SpeechVoices::DeviceVoices()) SpeechVoices::SetDeviceVoices(std::vector<SpeechVoices::DeviceVoice>{});
    return;
  }
  const auto& current = SpeechVoices::DeviceVoices();
  if (!s.voicesDirty && current && !current->empty()) return;
  std::vector<SpeechVoices::DeviceVoice> voices;
  const int n = robotablas_speech_voice_count();
  for (int i = 0; i < n; ++i) voices.push_back({Field(i, 0), Field(i, 1), Field(i, 2) == "1", Field(i, 3) == "1"});
  if (s.voicesDirty || !current || current->size() != voices.size())
    Log::Info("SpeechSynth: " + std::to_string(voices.size()) + " voices on this device");
  s.voicesDirty = false;
  SpeechVoices::SetDeviceVoices(std::move(voices));
}

void Fail(uint64_t id, std::string why) {
  SpeechSynth::Result r;
  r.id = id;
  r.error = std::move(why);
  S().finished.push_back(std::move(r));
}

}  // namespace

void robotablas_speech_voices_changed() { S().voicesDirty = true; }

void robotablas_speech_event(double idValue, int kind, int error) {
  State& s = S();
  const auto id = static_cast<uint64_t>(idValue);
  if (kind != kStart) s.live.erase(id);
  if (id <= s.cancelledUpTo) return;
  if (kind == kStart) {
    SpeechSynth::Result r;
    r.id = id;
    r.ok = true;
    r.spoken = true;
    s.finished.push_back(std::move(r));
  } else if (kind == kError && error != kCanceled && error != kInterrupted) {
    Fail(id, std::string("speech failed: ") + (error >= 0 && error < int(std::size(kErrors)) ? kErrors[error] : "?"));
  }
}

uint64_t SpeechSynth::Speak(const std::string& text, const std::string& voice, const Voice& how) {
  State& s = S();
  const uint64_t id = s.nextId++;
  if (s.recording) {
    Log::Info("SpeechSynth: [" + voice + "] " + text);
    s.recorded.push_back({id, text, voice});
    return id;
  }
  if (!Supported()) {
    Fail(id, "this browser has no speech synthesis");
    return id;
  }
  RefreshVoices();
  const auto& voices = *SpeechVoices::DeviceVoices();
  const int pick = SpeechVoices::Pick(voices, voice);
  if (pick < 0) {
    Fail(id, "no voice " + voice + " on this device");
    return id;
  }
  const auto& v = voices[size_t(pick)];
  if (!robotablas_speech_say(double(id), text.c_str(), v.name.c_str(), SpeechVoices::LanguageTag(voice).c_str(),
                             SpeechVoices::Rate(how.wordsPerMinute), SpeechVoices::Pitch(how.pitch),
                             std::clamp(how.volume, 0.0f, 1.0f))) {
    s.voicesDirty = true;  // the voice went away since the list was read
    Fail(id, "no voice " + voice + " on this device");
    return id;
  }
  s.live.insert(id);
  return id;
}

void SpeechSynth::Cancel() {
  State& s = S();
  s.cancelledUpTo = s.nextId - 1;
  s.finished.clear();
  if (!s.live.empty()) robotablas_speech_cancel();
  s.live.clear();
}

bool SpeechSynth::TakeFinished(Result& out) {
  State& s = S();
  if (s.finished.empty()) return false;
  out = std::move(s.finished.front());
  s.finished.pop_front();
  return true;
}

bool SpeechSynth::Busy() {
  State& s = S();
  // An end the page never told (it happens) must not hold the music down.
  if (!s.live.empty() && !robotablas_speech_active()) s.live.clear();
  return !s.live.empty();
}

// The page cannot wait: it says whether it is idle now.
bool SpeechSynth::WaitIdle(int) { return !Busy(); }

bool SpeechSynth::HasVoice(const std::string& voice) {
  RefreshVoices();
  return SpeechVoices::Available(voice);
}

void SpeechSynth::SetRecording(bool on) { S().recording = on; }
bool SpeechSynth::Recording() { return S().recording; }
std::vector<SpeechSynth::Request> SpeechSynth::Recorded() { return S().recorded; }
void SpeechSynth::ClearRecorded() { S().recorded.clear(); }

void SpeechSynth::Shutdown() { Cancel(); }

#endif  // __EMSCRIPTEN__
