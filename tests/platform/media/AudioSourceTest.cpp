// Sound sources over the mixer with no sound device: the null device and
// direct rendering by frame counts, so nothing here depends on real time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/core/World.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/AudioSource.h"

namespace {
constexpr int kRate = AudioMixer::kNullRate;

AudioClipRef Sine(double hz, int frames, int rate = kRate, float amp = 0.5f) {
  std::vector<float> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) s[size_t(i)] = amp * float(std::sin(2 * M_PI * hz * i / rate));
  return AudioClip::FromSamples("sine", rate, 1, std::move(s));
}
AudioClipRef Constant(float v, int frames) {
  return AudioClip::FromSamples("dc", kRate, 1, std::vector<float>(size_t(frames), v));
}
// Sample i holds i / frames: the output tells where the voice was read.
AudioClipRef Ramp(int frames) {
  std::vector<float> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) s[size_t(i)] = float(i) / float(frames);
  return AudioClip::FromSamples("ramp", kRate, 1, std::move(s));
}

// Renders in blocks until the source falls silent; returns the frames it sounded.
int FramesUntilSilent(AudioSource& src, std::vector<float>* left = nullptr) {
  int frames = 0;
  std::vector<float> buf(2 * 64);
  while (src.isPlaying() && frames < 10 * kRate) {
    std::fill(buf.begin(), buf.end(), 0.f);
    AudioMixer::Render(buf.data(), 64);
    frames += 64;
    if (left)
      for (int i = 0; i < 64; ++i) left->push_back(buf[size_t(2 * i)]);
  }
  return frames;
}

int ZeroCrossings(const std::vector<float>& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to && i < s.size(); ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
  return n;
}

std::vector<float> RenderLeft(int frames) {
  std::vector<float> buf(size_t(2 * frames), 0.f);
  AudioMixer::Render(buf.data(), frames);
  std::vector<float> left(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) left[size_t(i)] = buf[size_t(2 * i)];
  return left;
}
}  // namespace

TEST(AudioSource, PitchChangesHowLongAndHowHighAClipSounds) {
  // A 0.1 s clip of a 1 kHz tone. Pitch p plays it in 1/p of the frames and
  // p times higher: resampling, not a volume trick.
  struct Case {
    float pitch;
    int frames;  // expected length in output frames
    double hz;   // expected tone
  };
  const Case cases[] = {{1.0f, 4800, 1000}, {2.0f, 2400, 2000}, {0.5f, 9600, 500}, {1.5f, 3200, 1500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    AudioSource src;
    src.SetClip(Sine(1000, 4800));
    src.SetPitch(c.pitch);
    src.Play();
    std::vector<float> left;
    const int frames = FramesUntilSilent(src, &left);
    EXPECT_NEAR(frames, c.frames, 64);  // the last block is whole
    // Zero crossings over the sounding part: 2 per period.
    const size_t n = size_t(c.frames) - 64;
    const double hz = ZeroCrossings(left, 0, n) / 2.0 / (double(n) / kRate);
    EXPECT_NEAR(hz, c.hz, c.hz * 0.03);
  }
}

TEST(AudioSource, PitchAlsoResamplesAClipOfAnotherRate) {
  // A 24 kHz clip of 2400 frames lasts 0.1 s at pitch 1 on the 48 kHz output.
  AudioSource src;
  src.SetClip(Sine(1000, 2400, 24000));
  src.Play();
  EXPECT_NEAR(FramesUntilSilent(src), 4800, 64);
}

TEST(AudioSource, OneShotsOverlapAndEachEndsOnItsOwn) {
  AudioSource src;
  src.PlayOneShot(Constant(0.25f, 1000), 1.0f);
  src.PlayOneShot(Constant(0.25f, 3000), 0.5f);
  EXPECT_EQ(src.oneShotCount(), 2);
  EXPECT_TRUE(src.isPlaying());
  std::vector<float> left = RenderLeft(500);
  EXPECT_NEAR(left[10], 0.25f + 0.125f, 1e-5);  // both sound together, the second at half volume
  AudioMixer::Advance(1000);
  EXPECT_EQ(src.oneShotCount(), 1);
  left = RenderLeft(10);
  EXPECT_NEAR(left[0], 0.125f, 1e-5);
  AudioMixer::Advance(2000);
  EXPECT_EQ(src.oneShotCount(), 0);
  EXPECT_FALSE(src.isPlaying());
}

TEST(AudioSource, OneShotsDoNotDisturbTheMainVoice) {
  AudioSource src;
  src.SetClip(Constant(0.5f, kRate));
  src.Play();
  AudioMixer::Advance(kRate / 4);
  src.PlayOneShot(Constant(0.1f, 100));
  EXPECT_NEAR(src.time(), 0.25f, 1e-3);
  EXPECT_NEAR(RenderLeft(1)[0], 0.6f, 1e-5);
}

TEST(AudioSource, PauseKeepsThePositionAndUnPauseGoesOnFromIt) {
  AudioSource src;
  src.SetClip(Ramp(kRate * 2));
  src.Play();
  AudioMixer::Update(0.5f);
  EXPECT_NEAR(src.time(), 0.5f, 1e-3);
  src.Pause();
  EXPECT_FALSE(src.isPlaying());
  AudioMixer::Update(1.0f);
  EXPECT_NEAR(src.time(), 0.5f, 1e-3);
  EXPECT_EQ(RenderLeft(4)[0], 0.f);  // silent while paused
  src.UnPause();
  EXPECT_TRUE(src.isPlaying());
  EXPECT_NEAR(RenderLeft(1)[0], 0.25f, 1e-3);  // the ramp is read where it was left
  AudioMixer::Update(0.25f);
  EXPECT_NEAR(src.time(), 0.75f, 1e-3);
}

TEST(AudioSource, PlayStartsFromTheTimeSetAndSeeksWhilePlaying) {
  AudioSource src;
  src.SetClip(Ramp(kRate));
  src.SetTime(0.5f);
  EXPECT_NEAR(src.time(), 0.5f, 1e-4);
  src.Play();
  EXPECT_NEAR(RenderLeft(1)[0], 0.5f, 1e-3);
  src.SetTime(0.8f);
  EXPECT_NEAR(RenderLeft(1)[0], 0.8f, 1e-3);
  // Setting a time past the end keeps it inside the clip.
  src.SetTime(5.f);
  EXPECT_LT(src.time(), 1.0f);
}

TEST(AudioSource, AClipAtItsOwnPitchSoundsSampleForSampleOnBothSides) {
  // Mono and stereo, from a frame in the middle, over several render calls
  // and the loop's end: each output frame is the clip's frame times the volume.
  constexpr int kFrames = 1000;
  std::vector<float> stereo(2 * kFrames);
  for (int i = 0; i < kFrames; ++i) {
    stereo[size_t(2 * i)] = float(i) / kFrames;
    stereo[size_t(2 * i + 1)] = -float(i) / (2 * kFrames);
  }
  const AudioClipRef clips[] = {Ramp(kFrames), AudioClip::FromSamples("lr", kRate, 2, stereo)};
  for (const AudioClipRef& clip : clips) {
    SCOPED_TRACE(clip->name());
    AudioSource src;
    src.SetClip(clip);
    src.SetLoop(true);
    src.SetVolume(0.5f);
    src.Play();
    AudioMixer::Advance(700);
    int frame = 700;
    for (int block : {1, 37, 512, 450}) {
      std::vector<float> buf(size_t(2 * block), 0.f);
      AudioMixer::Render(buf.data(), block);
      for (int k = 0; k < block; ++k, frame = (frame + 1) % kFrames) {
        const float* want = &clip->data()[size_t(frame * clip->channels())];
        ASSERT_EQ(buf[size_t(2 * k)], 0.5f * want[0]) << "frame " << frame;
        ASSERT_EQ(buf[size_t(2 * k + 1)], 0.5f * want[clip->channels() - 1]) << "frame " << frame;
      }
    }
  }
}

TEST(AudioSource, AClipThatEndsStopsAndRewindsAndALoopWrapsAround) {
  AudioSource once;
  once.SetClip(Ramp(kRate / 2));
  once.Play();
  AudioMixer::Update(0.4f);
  EXPECT_TRUE(once.isPlaying());
  AudioMixer::Update(0.2f);
  EXPECT_FALSE(once.isPlaying());
  EXPECT_EQ(once.time(), 0.f);

  AudioSource looped;
  looped.SetClip(Ramp(kRate / 2));
  looped.SetLoop(true);
  looped.Play();
  AudioMixer::Update(0.6f);
  EXPECT_TRUE(looped.isPlaying());
  EXPECT_NEAR(looped.time(), 0.1f, 1e-3);
  EXPECT_NEAR(RenderLeft(1)[0], 0.2f, 2e-3);  // 0.1 s into a 0.5 s ramp
}

TEST(AudioSource, StopSilencesTheMainVoiceAndEveryOneShot) {
  AudioSource src;
  src.SetClip(Constant(0.3f, kRate));
  src.Play();
  src.PlayOneShot(Constant(0.3f, kRate));
  AudioMixer::Update(0.3f);
  src.Stop();
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(src.oneShotCount(), 0);
  EXPECT_EQ(src.time(), 0.f);
  EXPECT_EQ(RenderLeft(4)[2], 0.f);
}

TEST(AudioSource, VolumeScalesWhatIsHeardAndIsKeptInRange) {
  AudioSource src;
  src.SetClip(Constant(0.8f, 1000));
  src.SetVolume(0.25f);
  src.Play();
  EXPECT_NEAR(RenderLeft(1)[0], 0.2f, 1e-5);
  src.SetVolume(3.f);
  EXPECT_EQ(src.volume(), 1.f);
  src.SetVolume(-1.f);
  EXPECT_EQ(src.volume(), 0.f);
  EXPECT_EQ(RenderLeft(1)[0], 0.f);
}

TEST(AudioSource, ASourceGoneFromTheMixerNoLongerSounds) {
  const size_t before = AudioMixer::sourceCount();
  {
    AudioSource src;
    src.SetClip(Constant(0.5f, kRate));
    src.Play();
    EXPECT_EQ(AudioMixer::sourceCount(), before + 1);
  }
  EXPECT_EQ(AudioMixer::sourceCount(), before);
  EXPECT_EQ(RenderLeft(1)[0], 0.f);
}

TEST(AudioSource, TheNullDeviceCarriesFractionsOfAFrameAcrossUpdates) {
  // 1/60 s is 800 frames at 48 kHz; 1/7 s is not a whole number of frames.
  AudioSource src;
  src.SetClip(Constant(0.1f, kRate * 2));
  src.Play();
  for (int i = 0; i < 7; ++i) AudioMixer::Update(1.0f / 7.0f);
  EXPECT_NEAR(src.time(), 1.0f, 1.0f / kRate * 2);
}

// ---------------------------------------------------------------- files

namespace {
void WriteWav16(const std::string& path, int rate, int channels, const std::vector<int16_t>& samples) {
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = uint32_t(samples.size() * 2);
  f.write("RIFF", 4);
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(uint16_t(channels));
  u32(uint32_t(rate));
  u32(uint32_t(rate * channels * 2));
  u16(uint16_t(channels * 2));
  u16(16);
  f.write("data", 4);
  u32(bytes);
  f.write(reinterpret_cast<const char*>(samples.data()), bytes);
}
}  // namespace

TEST(AudioClip, ReadsAStereoWavAndCachesItByPath) {
  const auto dir = std::filesystem::temp_directory_path() / ("audioclip-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "two.wav").string();
  WriteWav16(path, 22050, 2, {16384, -16384, 8192, 0, 0, 32767});
  AudioClipRef c = AudioClip::Load(path);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->frequency(), 22050);
  EXPECT_EQ(c->channels(), 2);
  EXPECT_EQ(c->samples(), 3);
  EXPECT_EQ(c->name(), "two");
  EXPECT_NEAR(c->data()[0], 0.5f, 1e-3);
  EXPECT_NEAR(c->data()[1], -0.5f, 1e-3);
  EXPECT_NEAR(c->data()[5], 1.0f, 1e-3);
  EXPECT_EQ(AudioClip::Load(path), c);
  AudioClip::ClearCache();
  std::filesystem::remove_all(dir);
}

TEST(AudioClip, AMissingOrBrokenFileGivesNoClip) {
  EXPECT_FALSE(AudioClip::Load("audio/no_such_sound.ogg"));
  const auto path = std::filesystem::temp_directory_path() / ("broken-" + std::to_string(::getpid()) + ".ogg");
  std::ofstream(path) << "not a sound";
  EXPECT_FALSE(AudioClip::Load(path.string()));
  std::filesystem::remove(path);
}

TEST(AudioClip, AStreamedTrackSoundsTheSameAsTheWholeDecodedOne) {
  // The game's menu music, whole and streamed, read side by side, also after
  // a seek into the middle and across the loop's end.
  AudioClipRef whole = AudioClip::Load("audio/music/menu.ogg");
  AudioClipRef streamed = AudioClip::LoadStreamed("audio/music/menu.ogg");
  ASSERT_TRUE(whole && streamed);
  EXPECT_TRUE(streamed->streamed());
  EXPECT_TRUE(streamed->data().empty());
  EXPECT_EQ(whole->samples(), streamed->samples());
  EXPECT_GT(whole->length(), 10.f);

  auto renderOne = [](AudioClipRef clip, float at, float pitch, int frames) {
    AudioSource src;
    src.SetClip(clip);
    src.SetLoop(true);
    src.SetPitch(pitch);
    src.SetTime(at);
    src.Play();
    return RenderLeft(frames);
  };
  for (float pitch : {1.0f, 1.37f, 0.61f})
    for (float at : {0.f, whole->length() / 2, whole->length() - 0.05f}) {
      SCOPED_TRACE(testing::Message() << "from " << at << " s at pitch " << pitch);
      // Several decode blocks, their edges, and past the end.
      const auto a = renderOne(whole, at, pitch, 40000);
      const auto b = renderOne(streamed, at, pitch, 40000);
      float peak = 0, diff = 0;
      for (size_t i = 0; i < a.size(); ++i) {
        peak = std::max(peak, std::abs(a[i]));
        diff = std::max(diff, std::abs(a[i] - b[i]));
      }
      EXPECT_GT(peak, 0.01f);
      EXPECT_LT(diff, 1e-4f);
    }
}

TEST(AudioMixer, ASoundDeviceOpensAndClosesAroundPlayingSources) {
  // SDL's silent "dummy" driver gives a real device with a callback thread.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioMixer::Install();
  AudioMixer::OpenDevice();
  const bool opened = AudioMixer::WaitForDevice();
  unsetenv("SDL_AUDIODRIVER");
  if (!opened) GTEST_SKIP() << "no dummy audio driver in this SDL";
  {
    AudioSource src;
    src.SetClip(Constant(0.2f, AudioMixer::outputRate() * 60));
    src.SetLoop(true);
    src.Play();
    src.PlayOneShot(Constant(0.1f, 100));
    // Every change takes the device lock beside the running callback.
    src.SetTime(30.0f);
    src.SetPitch(2.0f);
    src.SetVolume(0.5f);
    EXPECT_TRUE(src.isPlaying());
    src.Pause();
    src.UnPause();
    src.Stop();
    EXPECT_FALSE(src.isPlaying());
  }
  AudioMixer::Shutdown();
  EXPECT_FALSE(AudioMixer::hasDevice());
  EXPECT_EQ(AudioMixer::outputRate(), AudioMixer::kNullRate);
}

TEST(AudioSource, ASourceOnAnObjectThatIsHiddenFallsSilent) {
  World::Get().Reset();
  SceneObject* o = SceneObject::Create("Speaker");
  auto* src = o->AddComponent<AudioSource>();
  World::Get().Tick(1.0f / 60.0f);
  src->SetClip(Constant(0.5f, kRate));
  src->Play();
  src->PlayOneShot(Constant(0.5f, kRate));
  EXPECT_TRUE(src->isPlaying());
  o->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->oneShotCount(), 0);
  World::Get().Reset();
}
