// Choosing a device voice for the game's language (the browser's speech).
#include <gtest/gtest.h>

#include "platform/media/SpeechVoices.h"

using SpeechVoices::DeviceVoice;

TEST(SpeechVoices, TheBestVoiceForALanguageOrNone) {
  const std::vector<DeviceVoice> device = {
      {"Server English", "en-US", false, false},  // 0
      {"British", "en-GB", true, false},          // 1
      {"American", "en_US", true, false},         // 2
      {"Deutsch", "de-DE", true, true},           // 3
      {"Portugues", "pt-BR", true, false},        // 4
      {"Portugues PT", "pt-PT", false, false},    // 5
      {"Svenska 1", "sv-SE", true, false},        // 6
      {"Svenska 2", "sv-SE", true, true},         // 7
  };
  struct Case {
    const char* voice;
    int pick;
  } cases[] = {
      {"en-us", 2},             // language and region, on the device, before a server's
      {"EN_GB", 1}, {"en", 1},  // the language alone: the first on the device
      {"de", 3},    {"pt", 4},  // on the device before a server's
      {"pt-pt", 5},             // the region first, even from a server
      {"sv", 7},                // the device's default among equals
      {"ru", -1},               // no Russian voice here
      {"e", -1},                // not a prefix match
      {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(SpeechVoices::Pick(device, c.voice), c.pick) << c.voice;
  EXPECT_EQ(SpeechVoices::Pick({}, "en-us"), -1);
}

TEST(SpeechVoices, WithoutADeviceListEveryVoiceIsThere) {
  SpeechVoices::SetDeviceVoices(std::nullopt);
  EXPECT_TRUE(SpeechVoices::Available("ru"));
  SpeechVoices::SetDeviceVoices(std::vector<DeviceVoice>{{"Deutsch", "de-AT", true, false}});
  EXPECT_TRUE(SpeechVoices::Available("de"));
  EXPECT_FALSE(SpeechVoices::Available("ru"));
  SpeechVoices::SetDeviceVoices(std::vector<DeviceVoice>{});  // a device with no voice at all
  EXPECT_FALSE(SpeechVoices::Available("en-us"));
  SpeechVoices::SetDeviceVoices(std::nullopt);
}

TEST(SpeechVoices, TagsSpeedAndPitchAsThePageTakesThem) {
  EXPECT_EQ(SpeechVoices::LanguageTag("en-us"), "en-US");
  EXPECT_EQ(SpeechVoices::LanguageTag("pt_br"), "pt-BR");
  EXPECT_EQ(SpeechVoices::LanguageTag("de"), "de");
  EXPECT_FLOAT_EQ(SpeechVoices::Rate(175), 1.0f);
  EXPECT_LT(SpeechVoices::Rate(150), 1.0f);  // the game's slower voice for young listeners
  EXPECT_FLOAT_EQ(SpeechVoices::Pitch(50), 1.0f);
  EXPECT_FLOAT_EQ(SpeechVoices::Pitch(55), 1.1f);
  EXPECT_FLOAT_EQ(SpeechVoices::Pitch(150), 2.0f);  // within what the page accepts
}
