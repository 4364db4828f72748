#pragma once
// The mixer behind every AudioSource: sums the playing voices of all sources
// into stereo float at outputRate(), resampling each voice by its pitch (a
// higher pitch plays faster and higher, a lower one slower and deeper).
//
// Opening a sound device can take a tenth of a second or more (a sound
// server that is not there, a driver probing cards), so it happens on a
// thread of its own (OpenDevice) while the game draws its first frames.
// Until the device is there, and for good when none opens (headless runs,
// machines with no sound card), the null device runs: nothing is heard, but
// Update(dt), called once per frame by the World hook that Install() adds,
// moves every voice on by dt, so playback positions, clip ends and isPlaying
// behave exactly as they would with sound. Sounds started meanwhile are
// therefore neither lost in a queue nor piled up: they play on silently and
// whatever is still sounding (the music) is heard from where it has got to
// once the device opens.
//
// One mutex guards the mixer: the device's thread holds it while it mixes a
// block, the main thread for the few field copies of a change. Tests drive
// the mixer directly with Render/Advance by a number of frames, and can put
// a stand-in for the device (SetDeviceBackend).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/AudioClip.h"
#include "platform/system/StdShims.h"  // std::stop_token

class AudioStreamCursor;

// One sounding clip of a source: the main voice (Play) or a one-shot.
struct AudioVoice {
  AudioClipRef clip;
  std::unique_ptr<AudioStreamCursor> stream;  // streamed clips only
  double position = 0;                        // in frames of the clip
  float volumeScale = 1;
  bool loop = false;
  bool active = false;
};

// The mixer's view of one AudioSource. Fields are read by the audio thread;
// the main thread touches them only inside AudioMixer::Lock.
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

  // What opens the sound device: SDL's by default. `open` runs on the
  // opening thread and returns the device's rate, or 0 with `why` filled when
  // none opened; `stop` is asked for when the program shuts down meanwhile.
  // `start` lets an opened device pull sound (through Render); `close` closes
  // it. Both run on the main thread, or on the opening thread when the
  // program shut down while it was opening.
  struct DeviceBackend {
    std::function<int(std::stop_token stop, std::string& why)> open;
    std::function<void()> start;
    std::function<void()> close;
  };
  // Null: SDL's again. Only while no device is open or opening.
  static void SetDeviceBackend(const DeviceBackend* backend);

  // Installs the per-frame hook and the pause listener (null device). Safe to
  // call again; every boot calls it.
  static void Install();
  // Starts opening the sound device on its own thread and returns at once
  // (nothing when a device is open or opening). Call it once the window
  // exists: SDL's subsystems must not be started from two threads at once.
  static void OpenDevice();
  // Waits until an opening in progress has ended; true when a device is open.
  static bool WaitForDevice();
  static bool deviceOpening();
  // Closes the device, waiting for an opening in progress first (voices are
  // kept; the null device takes over).
  static void Shutdown();
  static bool hasDevice();
  static int outputRate();

  // Null device: moves every voice on by dt seconds. Nothing with a device.
  // Also logs, on the main thread, how the opening of a device ended.
  static void Update(float dt);
  // Mixes `frames` stereo frames into out (2 × frames floats), moving voices
  // on. A device's callback calls it; so do tests. Never inside a Lock.
  static void Render(float* out, int frames);
  // Moves every voice on by `frames` output frames without producing sound.
  static void Advance(int64_t frames);
  // Whole-program pause (application minimised): nothing moves while paused.
  static void SetPaused(bool paused);

  static void Register(const std::shared_ptr<AudioSourceState>& s);
  static void Unregister(const AudioSourceState* s);
  static size_t sourceCount();

  // Held while the main thread changes or reads a source's state.
  class Lock {
   public:
    Lock();
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
  };

 private:
  // With the mixer's mutex held.
  static void MixSource(AudioSourceState& s, float* out, int64_t frames);
  static void RenderLocked(float* out, int frames);
  static void AdvanceLocked(int64_t frames);
  // SDL's device thread.
  static void DeviceCallback(void*, uint8_t* stream, int len);
  static void FlushOpeningLog();
};
