#include "platform/media/AudioMixer.h"

#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <string_view>

#include "platform/core/World.h"
#include "platform/system/Device.h"
#include "platform/system/Log.h"
#include "platform/system/Time.h"

// Sections: state and SDL's device, mixing, the null device, opening and closing.

namespace {

// ---------------------------------------------------------------- state and SDL's device

struct MixerState {
  std::mutex mu;      // guards everything down to `openingLog`
  bool live = false;  // a device pulls sound (the null device stands still)
  int rate = AudioMixer::kNullRate;
  bool paused = false;
  double carry = 0;  // null device: fraction of a frame left from the last Update
  std::vector<std::shared_ptr<AudioSourceState>> sources;
  std::string openingLog;  // how the last opening ended, for the main thread to log
  // Main thread only (and the opening thread while it runs).
  bool installed = false;
  int pauseListener = 0;
  std::atomic<bool> opening{false};
  AudioMixer::DeviceBackend backend;
  SDL_AudioDeviceID sdlDevice = 0;
  std::jthread opener;  // last: joined before what it uses goes
};
MixerState& M() {
  static MixerState m;
  return m;
}

// ALSA's library prints every step of a failed probe (eight lines on a
// machine without a sound card) straight to the terminal; the game reports
// the outcome in one line of its own. ROBOTABLAS_SOUND_DEBUG=1 lets them through.
#ifndef __EMSCRIPTEN__  // the browser's sound is Web Audio, not ALSA
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif
void QuietAlsaProbe() {
#ifndef __EMSCRIPTEN__
  static std::once_flag once;
  std::call_once(once, [] {
    if (const char* v = SDL_getenv("ROBOTABLAS_SOUND_DEBUG"); v && *v && std::string_view(v) != "0") return;
    // The library SDL loads for ALSA; it stays loaded so the handler lasts.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
      set(&IgnoreAlsaMessage);
  });
#endif
}

// The audio subsystem starts and stops with the device, on the thread that
// opens it (and on the main thread when closed there).
AudioMixer::DeviceBackend SdlBackend(void (*callback)(void*, Uint8*, int)) {
  AudioMixer::DeviceBackend b;
  b.open = [callback](std::stop_token, std::string& why) -> int {
    QuietAlsaProbe();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = SDL_GetError();
      return 0;
    }
    SDL_AudioSpec want{}, have{};
    // Every sound of the game is made at 44.1 kHz: at that rate a clip at its
    // own pitch is copied, not resampled. 2048 frames (46 ms) a block wake the
    // mixer 21 times a second; each wake-up costs more than its mixing.
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 2048;
    want.callback = callback;
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (dev == 0) {
      why = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return 0;
    }
    M().sdlDevice = dev;
    return have.freq > 0 ? have.freq : want.freq;
  };
  b.start = [] { SDL_PauseAudioDevice(M().sdlDevice, 0); };
  b.close = [] {
    SDL_CloseAudioDevice(M().sdlDevice);
    M().sdlDevice = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  };
  return b;
}

// ---------------------------------------------------------------- mixing

// Sample frame `index` of a voice's clip into lr[0..1] (mono copied to both).
inline void ReadFrame(AudioVoice& v, int64_t index, float* lr) {
  const AudioClip& c = *v.clip;
  float tmp[2] = {0, 0};
  if (c.streamed()) {
    if (v.stream) v.stream->Frame(index, tmp);
  } else {
    const float* f = &c.data()[size_t(index) * c.channels()];
    tmp[0] = f[0];
    tmp[1] = c.channels() > 1 ? f[1] : f[0];
  }
  if (c.channels() == 1) tmp[1] = tmp[0];
  lr[0] = tmp[0];
  lr[1] = tmp[1];
}

// The frames of the clip held in one piece of memory around `index`: the
// whole clip, or the decoded block of a stream. Null when there are none.
inline const float* Block(AudioVoice& v, int64_t index, int64_t& first, int64_t& count) {
  const AudioClip& c = *v.clip;
  if (!c.streamed()) {
    first = 0;
    count = c.samples();
    return c.data().data();
  }
  return v.stream ? v.stream->Block(index, first, count) : nullptr;
}

// One output frame the general way (a frame whose neighbour lies in another
// block, or past the clip's end).
inline void MixOne(AudioVoice& v, float gain, float* out) {
  const AudioClip& c = *v.clip;
  const int64_t i0 = int64_t(v.position);
  const float t = float(v.position - double(i0));
  int64_t i1 = i0 + 1;
  if (i1 >= c.samples()) i1 = v.loop ? 0 : i0;
  float a[2], b[2];
  ReadFrame(v, i0, a);
  if (t > 0) {
    ReadFrame(v, i1, b);
  } else {
    b[0] = a[0];
    b[1] = a[1];
  }
  out[0] += gain * (a[0] + (b[0] - a[0]) * t);
  out[1] += gain * (a[1] + (b[1] - a[1]) * t);
}

// A run of `n` output frames whose samples and their right-hand neighbours
// all lie in `src` (frames from `first`): the same sums as MixOne, without
// looking anything up per frame.
template <int kChannels>
inline void MixRun(AudioVoice& v, float gain, double step, const float* src, int64_t first, float* out, int64_t n) {
  double pos = v.position;
  if (step == 1.0 && pos == std::floor(pos)) {
    // A clip at its own pitch and rate falls on whole frames: every weight is
    // 0, so the sums are the samples themselves, added in a loop that vectorises.
    const float* a = src + (int64_t(pos) - first) * kChannels;
    for (int64_t k = 0; k < n; ++k) {
      out[2 * k] += gain * a[k * kChannels];
      out[2 * k + 1] += gain * a[k * kChannels + kChannels - 1];
    }
    v.position = pos + double(n);
    return;
  }
  for (int64_t k = 0; k < n; ++k) {
    const int64_t i0 = int64_t(pos);
    const float t = float(pos - double(i0));
    const float* a = src + (i0 - first) * kChannels;
    const float* b = t > 0 ? a + kChannels : a;
    const float l0 = a[0], l1 = b[0];
    const float r0 = kChannels == 2 ? a[1] : l0, r1 = kChannels == 2 ? b[1] : l1;
    out[2 * k] += gain * (l0 + (l1 - l0) * t);
    out[2 * k + 1] += gain * (r0 + (r1 - r0) * t);
    pos += step;
  }
  v.position = pos;
}

// Moves a voice on by `frames` output frames, mixing it into out when given
// and audible (a silent voice only moves on). Returns false once it ended.
bool StepVoice(AudioVoice& v, float gain, double step, float* out, int64_t frames) {
  const AudioClip& c = *v.clip;
  const double len = double(c.samples());
  if (len <= 0) return false;
  if (!out || gain <= 0) {
    if (step <= 0) return true;
    const double endPos = v.position + step * double(frames);
    if (endPos < len) {
      v.position = endPos;
      return true;
    }
    if (!v.loop) return false;
    v.position = std::fmod(endPos, len);
    return true;
  }
  const int ch = c.channels();
  for (int64_t i = 0; i < frames;) {
    if (v.position >= len) {
      if (!v.loop) return false;
      v.position = std::fmod(v.position, len);
    }
    int64_t first = 0, count = 0;
    const float* src = Block(v, int64_t(v.position), first, count);
    // Frames whose right-hand neighbour is in the block too lie below
    // first + count - 1; a frame's margin more keeps the run inside it
    // whatever the sums of the steps round to.
    const double edge = double(first + count - 2);
    int64_t n = 0;
    if (src && v.position < edge) {
      n = frames - i;
      if (step > 0) {
        n = std::min<int64_t>(n, int64_t((edge - v.position) / step) + 1);
        while (n > 0 && v.position + double(n - 1) * step >= edge) --n;
      }
    }
    if (n > 0) {
      if (ch == 2)
        MixRun<2>(v, gain, step, src, first, out + 2 * i, n);
      else
        MixRun<1>(v, gain, step, src, first, out + 2 * i, n);
      i += n;
    } else {
      MixOne(v, gain, out + 2 * i);
      v.position += step;
      ++i;
    }
  }
  if (v.position >= len && !v.loop) return false;
  return true;
}
}  // namespace

void AudioMixer::MixSource(AudioSourceState& s, float* out, int64_t frames) {
  if (s.paused) return;
  const int rate = M().rate;
  auto stepOf = [&](const AudioVoice& v) { return double(s.pitch) * v.clip->frequency() / rate; };
  if (s.main.active && s.main.clip) {
    if (!StepVoice(s.main, s.volume * s.main.volumeScale, stepOf(s.main), out, frames)) {
      s.main.active = false;
      s.main.position = 0;
    }
  }
  for (auto& v : s.oneShots)
    if (v.active && v.clip && !StepVoice(v, s.volume * v.volumeScale, stepOf(v), out, frames)) v.active = false;
  // Ended one-shots are dropped by the main thread (AudioSource), which owns
  // freeing; the audio thread only marks them.
}

void AudioMixer::RenderLocked(float* out, int frames) {
  bool heard = false;
  for (auto& s : M().sources) {
    // Sources with nothing playing cost nothing; silent ones only move on.
    if (s->paused || (!s->main.active && s->oneShots.empty())) continue;
    heard = heard || s->volume > 0;
    MixSource(*s, out, frames);
  }
  if (!heard) return;  // the block stays as it came: silence costs no pass over it
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

void AudioMixer::AdvanceLocked(int64_t frames) {
  if (frames <= 0) return;
  for (auto& s : M().sources) MixSource(*s, nullptr, frames);
}

void AudioMixer::Render(float* out, int frames) {
  std::lock_guard lk(M().mu);
  RenderLocked(out, frames);
}

void AudioMixer::Advance(int64_t frames) {
  std::lock_guard lk(M().mu);
  AdvanceLocked(frames);
}

void AudioMixer::DeviceCallback(void*, uint8_t* stream, int len) {
  auto* out = reinterpret_cast<float*>(stream);
  const int frames = len / int(2 * sizeof(float));
  std::fill(out, out + size_t(frames) * 2, 0.f);
  MixerState& m = M();
  std::lock_guard lk(m.mu);
  // Paused, the device keeps pulling silence (pausing it would take SDL's
  // device lock, which this callback runs under, against ours).
  if (!m.paused) RenderLocked(out, frames);
}

// ---------------------------------------------------------------- the null device

void AudioMixer::Update(float dt) {
  MixerState& m = M();
  FlushOpeningLog();
  std::lock_guard lk(m.mu);
  if (m.live || m.paused || dt <= 0) return;
  const double exact = double(dt) * m.rate + m.carry;
  const int64_t frames = int64_t(exact);
  m.carry = exact - double(frames);
  AdvanceLocked(frames);
}

void AudioMixer::SetPaused(bool paused) {
  std::lock_guard lk(M().mu);
  M().paused = paused;
}

void AudioMixer::Register(const std::shared_ptr<AudioSourceState>& s) {
  Lock lk;
  M().sources.push_back(s);
}

void AudioMixer::Unregister(const AudioSourceState* s) {
  std::shared_ptr<AudioSourceState> keep;  // freed outside the lock
  {
    Lock lk;
    auto& v = M().sources;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == s; });
    if (it != v.end()) {
      keep = std::move(*it);
      v.erase(it);
    }
  }
}

size_t AudioMixer::sourceCount() {
  Lock lk;
  return M().sources.size();
}

AudioMixer::Lock::Lock() { M().mu.lock(); }
AudioMixer::Lock::~Lock() { M().mu.unlock(); }

// ---------------------------------------------------------------- opening and closing

void AudioMixer::Install() {
  MixerState& m = M();
  if (!m.installed) {
    m.installed = true;
    World::Get().AddHook(HookPhase::PostUpdate, [] { AudioMixer::Update(Time::deltaTime()); });
  }
  // Device forgets its listeners between test boots, so this one is renewed at every boot.
  if (m.pauseListener) Device::RemovePauseListener(m.pauseListener);
  m.pauseListener = Device::AddPauseListener([](bool paused) { AudioMixer::SetPaused(paused); });
  SetPaused(false);
}

void AudioMixer::SetDeviceBackend(const DeviceBackend* backend) {
  MixerState& m = M();
  if (m.opener.joinable() || hasDevice()) {
    Log::Error("AudioMixer: the device backend cannot change while a device is open or opening");
    return;
  }
  m.backend = backend ? *backend : DeviceBackend{};
}

namespace {
// Opens the device and reports how (the log line waits for the main thread).
void OpenNow(std::stop_token stop) {
  MixerState& m = M();
  std::string why;
  int rate = m.backend.open(stop, why);
  if (rate > 0 && stop.stop_requested()) {
    // Shut down meanwhile: nobody would close it after this.
    m.backend.close();
    rate = 0;
    why = "the game stopped while it opened";
  }
  {
    std::lock_guard lk(m.mu);
    if (rate > 0) {
      m.rate = rate;
      m.live = true;
      m.openingLog = "Audio: sound device open at " + std::to_string(rate) + " Hz";
    } else {
      m.openingLog = "Audio: no sound device, playing silently (" + why + ")";
    }
  }
  if (rate > 0) m.backend.start();
}
}  // namespace

void AudioMixer::OpenDevice() {
  MixerState& m = M();
  if (m.opening || hasDevice()) return;
  if (m.opener.joinable()) m.opener.join();  // an earlier opening that found no device
  if (!m.backend.open) m.backend = SdlBackend(&AudioMixer::DeviceCallback);
  m.opening = true;
#ifdef __EMSCRIPTEN__
  // No threads in the browser, where opening makes an audio context and
  // returns at once: done here, on the main thread. The context waits for a
  // child's first tap to sound (SDL resumes it then).
  OpenNow({});
  m.opening = false;
  FlushOpeningLog();
#else
  m.opener = std::jthread([](std::stop_token stop) {
    OpenNow(stop);
    // SDL keeps per-thread data (its error text) for threads it did not make.
    SDL_TLSCleanup();
    M().opening = false;
  });
#endif
}

bool AudioMixer::WaitForDevice() {
  MixerState& m = M();
  if (m.opener.joinable()) m.opener.join();
  FlushOpeningLog();
  return hasDevice();
}

bool AudioMixer::deviceOpening() { return M().opening; }

void AudioMixer::FlushOpeningLog() {
  MixerState& m = M();
  std::string line;
  {
    std::lock_guard lk(m.mu);
    if (m.openingLog.empty()) return;
    std::swap(line, m.openingLog);
  }
  Log::Info(line);
}

void AudioMixer::Shutdown() {
  MixerState& m = M();
  if (m.opener.joinable()) {
    m.opener.request_stop();
    m.opener.join();
  }
  FlushOpeningLog();
  if (!hasDevice()) return;
  // Closed outside the mutex: closing waits for the device's callback, which takes it.
  m.backend.close();
  std::lock_guard lk(m.mu);
  m.live = false;
  m.rate = kNullRate;
  m.carry = 0;
}

bool AudioMixer::hasDevice() {
  std::lock_guard lk(M().mu);
  return M().live;
}

int AudioMixer::outputRate() {
  std::lock_guard lk(M().mu);
  return M().rate;
}
