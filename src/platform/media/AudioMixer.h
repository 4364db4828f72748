#pragma once
// The mixer behind every AudioSource: sums the playing voices of all sources
// into stereo float at outputRate(), resampling each voice by its pitch (a
// higher pitch plays faster and higher, a lower one slower and deeper).
//
// With a sound device the mix runs on SDL's audio callback; main-thread
// changes take the device lock for a few field copies only, so a frame never
// waits on mixing. Without one (headless runs, machines with no sound card, or
// a device that fails to open) the null device runs instead: nothing is heard,
// but Update(dt), called once per frame by the World hook that Install() adds,
// moves every voice on by dt, so playback positions, clip ends and isPlaying
// behave exactly as they would with sound.
//
// Tests drive the mixer directly with Render/Advance by a number of frames.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/AudioClip.h"

class AudioStreamCursor;

// One sounding clip of a source: the main voice (Play) or a one-shot.
struct AudioVoice {
  AudioClipRef clip;
  std::unique_ptr<AudioStreamCursor> stream;  // streamed clips only
  double position = 0;  // in frames of the clip
  float volumeScale = 1;
  bool loop = false;
  bool active = false;
};

// The mixer's view of one AudioSource. Fields are read by the audio thread;
// the main thread writes them only inside AudioMixer::Lock.
struct AudioSourceState {
  float volume = 1;
  float pitch = 1;
  bool paused = false;
  AudioVoice main;
  std::vector<AudioVoice> oneShots;
};

class AudioMixer {
 public:
  static constexpr int kNullRate = 48000;

  // Opens the sound device when `tryDevice` (falling back to the null device
  // when none opens) and installs the per-frame hook. Safe to call again.
  static void Install(bool tryDevice);
  // Closes the device (voices are kept; the null device takes over).
  static void Shutdown();
  static bool hasDevice();
  static int outputRate();

  // Null device: moves every voice on by dt seconds. Nothing with a device.
  static void Update(float dt);
  // Mixes `frames` stereo frames into out (2 × frames floats), moving voices on.
  static void Render(float* out, int frames);
  // Moves every voice on by `frames` output frames without producing sound.
  static void Advance(int64_t frames);
  // Whole-program pause (application minimised): nothing moves while paused.
  static void SetPaused(bool paused);

  static void Register(const std::shared_ptr<AudioSourceState>& s);
  static void Unregister(const AudioSourceState* s);
  static size_t sourceCount();

  // Held while the main thread changes a source's state.
  class Lock {
   public:
    Lock();
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
  };

 private:
  static void MixSource(AudioSourceState& s, float* out, int64_t frames);
};
