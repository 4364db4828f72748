// The sound device opening on its own thread: sounds asked for before it is
// there, a device that never opens, and the game stopping while it opens.
// A stand-in device opens exactly when the test lets it, so nothing here
// waits on time.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <vector>

#include "platform/media/AudioMixer.h"
#include "platform/media/AudioSource.h"
#include "platform/system/Log.h"

namespace {
constexpr int kRate = AudioMixer::kNullRate;
constexpr float kFrame = 1.0f / 60.0f;

AudioClipRef Constant(float v, int frames) {
  return AudioClip::FromSamples("dc", kRate, 1, std::vector<float>(size_t(frames), v));
}

// Opens when Release() is called (or when the mixer asks it to stop),
// answering `rate` (0: no device, saying `why`).
struct FakeDevice {
  std::mutex mu;
  std::condition_variable_any cv;
  bool released = false, entered = false;
  int rate = 44100;
  std::string why = "no card here";
  std::atomic<int> starts{0}, closes{0};

  AudioMixer::DeviceBackend Backend() {
    AudioMixer::DeviceBackend b;
    b.open = [this](std::stop_token stop, std::string& w) {
      std::unique_lock lk(mu);
      entered = true;
      cv.notify_all();
      cv.wait(lk, stop, [&] { return released; });
      if (rate == 0) w = why;
      return rate;
    };
    b.start = [this] { ++starts; };
    b.close = [this] { ++closes; };
    return b;
  }
  void Release() {
    {
      std::lock_guard lk(mu);
      released = true;
    }
    cv.notify_all();
  }
  void WaitUntilOpening() {
    std::unique_lock lk(mu);
    cv.wait(lk, [&] { return entered; });
  }
};

class AudioDeviceOpening : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioMixer::Shutdown();
    backend_ = fake.Backend();
    AudioMixer::SetDeviceBackend(&backend_);
    AudioMixer::Install();
  }
  void TearDown() override {
    fake.Release();
    AudioMixer::Shutdown();
    AudioMixer::SetDeviceBackend(nullptr);
  }
  FakeDevice fake;
  AudioMixer::DeviceBackend backend_;
};

TEST_F(AudioDeviceOpening, SoundsStartedBeforeTheDeviceOpensPlayOnSilentlyAndTheMusicIsHeardOnceItIsThere) {
  LogCapture log;
  AudioMixer::OpenDevice();
  EXPECT_TRUE(AudioMixer::deviceOpening());
  EXPECT_FALSE(AudioMixer::hasDevice());

  AudioSource music, effects;
  music.SetClip(Constant(0.25f, kRate * 60));
  music.SetLoop(true);
  music.Play();
  // Ten seconds of frames with an effect asked for in every one: each ends
  // after its 0.1 s, so they never pile up while nothing can be heard.
  const AudioClipRef blip = Constant(0.5f, kRate / 10);
  for (int i = 0; i < 600; ++i) {
    effects.PlayOneShot(blip);
    AudioMixer::Update(kFrame);
  }
  EXPECT_LE(effects.oneShotCount(), 7);
  EXPECT_NEAR(music.time(), 10.0f, 0.01f);
  effects.Stop();

  fake.Release();
  ASSERT_TRUE(AudioMixer::WaitForDevice());
  EXPECT_FALSE(AudioMixer::deviceOpening());
  EXPECT_EQ(AudioMixer::outputRate(), 44100);
  EXPECT_EQ(fake.starts, 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "Audio: sound device open at 44100 Hz"), 1);

  // Now the device moves the voices, not the frames...
  const float before = music.time();
  AudioMixer::Update(1.0f);
  EXPECT_FLOAT_EQ(music.time(), before);
  // ...and the music sounds from where it had got to.
  std::vector<float> out(2 * 441, 0.f);
  AudioMixer::Render(out.data(), 441);
  for (float v : out) ASSERT_NEAR(v, 0.25f, 1e-6f);
  EXPECT_NEAR(music.time(), before + 0.01f, 1e-4f);

  AudioMixer::Shutdown();
  EXPECT_EQ(fake.closes, 1);
  EXPECT_FALSE(AudioMixer::hasDevice());
  EXPECT_EQ(AudioMixer::outputRate(), kRate);
  const float closedAt = music.time();
  AudioMixer::Update(1.0f);
  EXPECT_NEAR(music.time(), closedAt + 1.0f, 1e-3f);
}

TEST_F(AudioDeviceOpening, ADeviceThatDoesNotOpenLeavesTheNullDeviceAndSaysWhy) {
  LogCapture log;
  fake.rate = 0;
  fake.Release();
  AudioMixer::OpenDevice();
  EXPECT_FALSE(AudioMixer::WaitForDevice());
  EXPECT_EQ(log.Count(LogLevel::Info, "Audio: no sound device, playing silently (no card here)"), 1);
  EXPECT_EQ(fake.starts, 0);
  EXPECT_EQ(AudioMixer::outputRate(), kRate);

  AudioSource src;
  src.SetClip(Constant(0.5f, kRate));
  src.Play();
  AudioMixer::Update(0.5f);
  EXPECT_NEAR(src.time(), 0.5f, 1e-3f);
  AudioMixer::Update(0.6f);
  EXPECT_FALSE(src.isPlaying());
  AudioMixer::Shutdown();
  EXPECT_EQ(fake.closes, 0);
}

TEST_F(AudioDeviceOpening, StoppingTheGameWhileTheDeviceOpensWaitsForItAndLeavesNothingOpen) {
  // The device may still come up as the stop arrives, or give up.
  for (const int rate : {44100, 0}) {
    SCOPED_TRACE(rate);
    AudioMixer::Shutdown();
    FakeDevice device;
    device.rate = rate;
    backend_ = device.Backend();
    AudioMixer::SetDeviceBackend(&backend_);
    AudioMixer::Install();
    LogCapture log;

    AudioSource music;
    music.SetClip(Constant(0.25f, kRate * 60));
    music.SetLoop(true);
    music.Play();
    AudioMixer::OpenDevice();
    device.WaitUntilOpening();
    AudioMixer::Update(kFrame);
    AudioMixer::Shutdown();  // never released: only the stop ends the opening

    EXPECT_FALSE(AudioMixer::deviceOpening());
    EXPECT_FALSE(AudioMixer::hasDevice());
    EXPECT_EQ(AudioMixer::outputRate(), kRate);
    EXPECT_EQ(device.starts, 0);
    EXPECT_EQ(device.closes, rate > 0 ? 1 : 0);
    EXPECT_TRUE(log.Contains("Audio: no sound device, playing silently ("));
    // The sources play on over the null device.
    const float t = music.time();
    AudioMixer::Update(0.5f);
    EXPECT_NEAR(music.time(), t + 0.5f, 1e-3f);
    AudioMixer::SetDeviceBackend(nullptr);
  }
}

}  // namespace
