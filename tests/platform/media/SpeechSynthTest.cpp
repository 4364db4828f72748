// The speech synthesiser on its worker thread: real PCM from the voice data,
// cancelling that drops everything asked for before it, and the recording
// mode of headless runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/media/SpeechSynth.h"

namespace {

constexpr int kWaitMs = 60000;  // a bound for a stuck worker, not a timing

struct RealSynth : ::testing::Test {
  void SetUp() override {
    SpeechSynth::Shutdown();
    SpeechSynth::SetRecording(false);
  }
  void TearDown() override { SpeechSynth::Shutdown(); }

  static std::vector<SpeechSynth::Result> Drain() {
    std::vector<SpeechSynth::Result> all;
    SpeechSynth::Result r;
    while (SpeechSynth::TakeFinished(r)) all.push_back(std::move(r));
    return all;
  }
  // Skips the test when this machine has no voice data (the error says so).
  static bool NoVoiceData(const SpeechSynth::Result& r) { return !r.ok && r.error.rfind("no voice data", 0) == 0; }
};

double Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += double(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / s.size());
}

}  // namespace

TEST_F(RealSynth, ShortSentenceBecomesAudibleSpeechOfPlausibleLength) {
  const uint64_t id = SpeechSynth::Speak("7 times 8", "en-us");
  ASSERT_TRUE(SpeechSynth::WaitIdle(kWaitMs));
  EXPECT_FALSE(SpeechSynth::Busy());
  auto all = Drain();
  ASSERT_EQ(all.size(), 1u);
  const auto& r = all[0];
  if (NoVoiceData(r)) GTEST_SKIP() << "espeak-ng voice data missing (install espeak-ng-data): " << r.error;
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.id, id);
  ASSERT_GT(r.frequency, 8000);
  const double seconds = double(r.samples.size()) / r.frequency;
  // Three short words at a child's pace: well over a blip, well under a speech.
  EXPECT_GT(seconds, 0.5);
  EXPECT_LT(seconds, 4.0);
  EXPECT_GT(Rms(r.samples), 0.01) << "not silence";
  const float peak = *std::max_element(r.samples.begin(), r.samples.end(),
                                       [](float a, float b) { return std::fabs(a) < std::fabs(b); });
  EXPECT_GT(std::fabs(peak), 0.1f);
  EXPECT_LE(std::fabs(peak), 1.0f);

  // A longer sentence gives longer speech (the text really is read, not a canned sound).
  SpeechSynth::Speak("7 times 8 is 56, and 9 times 9 is 81", "en-us");
  ASSERT_TRUE(SpeechSynth::WaitIdle(kWaitMs));
  auto longer = Drain();
  ASSERT_EQ(longer.size(), 1u);
  ASSERT_TRUE(longer[0].ok) << longer[0].error;
  EXPECT_GT(longer[0].samples.size(), r.samples.size() * 2);
}

TEST_F(RealSynth, CancelDropsEverythingAskedBeforeIt) {
  // Whatever the worker has reached when Cancel comes (queued, half
  // synthesised or finished and untaken), none of it is handed out.
  const std::string longText(
      "This is a long sentence that keeps the synthesiser busy for a good while, so that the cancel arrives "
      "while it is still being read and the sentences queued behind it are still waiting.");
  for (int i = 0; i < 3; ++i) SpeechSynth::Speak(longText, "en-us");
  SpeechSynth::Cancel();
  const uint64_t kept = SpeechSynth::Speak("9", "en-us");
  ASSERT_TRUE(SpeechSynth::WaitIdle(kWaitMs));
  auto all = Drain();
  ASSERT_EQ(all.size(), 1u);
  if (NoVoiceData(all[0])) GTEST_SKIP() << "espeak-ng voice data missing: " << all[0].error;
  EXPECT_EQ(all[0].id, kept);
  EXPECT_TRUE(all[0].ok) << all[0].error;

  // A cancel after the last result was made but before it was taken drops it too.
  SpeechSynth::Speak("8", "en-us");
  ASSERT_TRUE(SpeechSynth::WaitIdle(kWaitMs));
  SpeechSynth::Cancel();
  EXPECT_TRUE(Drain().empty());
}

TEST_F(RealSynth, UnknownVoiceIsAFailedResultNotACrash) {
  SpeechSynth::Speak("7", "xx-no-such-voice");
  SpeechSynth::Speak("7", "en-us");  // the worker carries on with the next one
  ASSERT_TRUE(SpeechSynth::WaitIdle(kWaitMs));
  auto all = Drain();
  ASSERT_EQ(all.size(), 2u);
  if (NoVoiceData(all[0])) GTEST_SKIP() << "espeak-ng voice data missing: " << all[0].error;
  EXPECT_FALSE(all[0].ok);
  EXPECT_NE(all[0].error.find("xx-no-such-voice"), std::string::npos) << all[0].error;
  EXPECT_TRUE(all[0].samples.empty());
  EXPECT_TRUE(all[1].ok) << all[1].error;
  EXPECT_FALSE(all[1].samples.empty());
}

TEST(SpeechSynthRecording, KeepsRequestsInOrderAndSynthesisesNothing) {
  SpeechSynth::Shutdown();
  SpeechSynth::SetRecording(true);
  SpeechSynth::ClearRecorded();
  const uint64_t a = SpeechSynth::Speak("7 times 8", "en-us");
  const uint64_t b = SpeechSynth::Speak("7 por 8", "es");
  EXPECT_LT(a, b);
  EXPECT_FALSE(SpeechSynth::Busy());
  SpeechSynth::Result r;
  EXPECT_FALSE(SpeechSynth::TakeFinished(r));
  const auto rec = SpeechSynth::Recorded();
  ASSERT_EQ(rec.size(), 2u);
  EXPECT_EQ(rec[0].id, a);
  EXPECT_EQ(rec[0].text, "7 times 8");
  EXPECT_EQ(rec[0].voice, "en-us");
  EXPECT_EQ(rec[1].text, "7 por 8");
  EXPECT_EQ(rec[1].voice, "es");
  SpeechSynth::ClearRecorded();
  EXPECT_TRUE(SpeechSynth::Recorded().empty());
  SpeechSynth::SetRecording(false);
}
