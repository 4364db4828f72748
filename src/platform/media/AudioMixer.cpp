#include "platform/media/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/system/Device.h"
#include "platform/system/Log.h"

namespace {
struct MixerState {
  SDL_AudioDeviceID device = 0;
  int rate = AudioMixer::kNullRate;
  bool paused = false;
  bool installed = false;
  int pauseListener = 0;
  double carry = 0;  // null device: fraction of a frame left from the last Update
  std::vector<std::shared_ptr<AudioSourceState>> sources;
  std::vector<float> scratch;  // the audio callback's mono-to-stereo work space
};
MixerState& M() {
  static MixerState m;
  return m;
}

void Callback(void*, Uint8* stream, int len) {
  auto* out = reinterpret_cast<float*>(stream);
  const int frames = len / int(2 * sizeof(float));
  std::fill(out, out + size_t(frames) * 2, 0.f);
  // SDL holds the device lock around the callback.
  if (!M().paused) AudioMixer::Render(out, frames);
}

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

// Moves a voice on by `frames` output frames, mixing it into out when given.
// Returns false once the voice has ended.
bool StepVoice(AudioVoice& v, float gain, double step, float* out, int64_t frames) {
  const AudioClip& c = *v.clip;
  const double len = double(c.samples());
  if (len <= 0) return false;
  if (!out) {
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
  for (int64_t i = 0; i < frames; ++i) {
    if (v.position >= len) {
      if (!v.loop) return false;
      v.position = std::fmod(v.position, len);
    }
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
    out[2 * i] += gain * (a[0] + (b[0] - a[0]) * t);
    out[2 * i + 1] += gain * (a[1] + (b[1] - a[1]) * t);
    v.position += step;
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

void AudioMixer::Render(float* out, int frames) {
  for (auto& s : M().sources) MixSource(*s, out, frames);
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

void AudioMixer::Advance(int64_t frames) {
  if (frames <= 0) return;
  for (auto& s : M().sources) MixSource(*s, nullptr, frames);
}

void AudioMixer::Update(float dt) {
  MixerState& m = M();
  if (m.device || m.paused || dt <= 0) return;
  const double exact = double(dt) * m.rate + m.carry;
  const int64_t frames = int64_t(exact);
  m.carry = exact - double(frames);
  Advance(frames);
}

void AudioMixer::Install(bool tryDevice) {
  MixerState& m = M();
  if (!m.installed) {
    m.installed = true;
    World::Get().AddHook(HookPhase::PostUpdate, [] { AudioMixer::Update(Time::deltaTime()); });
  }
  // Device forgets its listeners between test boots, so this one is renewed at every boot.
  if (m.pauseListener) Device::RemovePauseListener(m.pauseListener);
  m.pauseListener = Device::AddPauseListener([](bool paused) { AudioMixer::SetPaused(paused); });
  m.paused = false;
  if (!tryDevice || m.device) return;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info(std::string("Audio: no sound device, playing silently (") + SDL_GetError() + ")");
    return;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Callback;
  SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (dev == 0) {
    Log::Info(std::string("Audio: no sound device, playing silently (") + SDL_GetError() + ")");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  m.rate = have.freq;
  m.device = dev;
  SDL_PauseAudioDevice(dev, m.paused ? 1 : 0);
}

void AudioMixer::Shutdown() {
  MixerState& m = M();
  if (!m.device) return;
  SDL_CloseAudioDevice(m.device);
  m.device = 0;
  m.rate = kNullRate;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioMixer::hasDevice() { return M().device != 0; }
int AudioMixer::outputRate() { return M().rate; }

void AudioMixer::SetPaused(bool paused) {
  MixerState& m = M();
  m.paused = paused;
  if (m.device) SDL_PauseAudioDevice(m.device, paused ? 1 : 0);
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

size_t AudioMixer::sourceCount() { return M().sources.size(); }

AudioMixer::Lock::Lock() {
  if (M().device) SDL_LockAudioDevice(M().device);
}
AudioMixer::Lock::~Lock() {
  if (M().device) SDL_UnlockAudioDevice(M().device);
}
