#pragma once
// The voices of a device that speaks itself (the browser's speech synthesis),
// and which one says a synthesiser voice name ("en-us", "de", "ru"...) best.
// Where no list was ever given (the desktop's own synthesiser, which has
// every language the game uses) every voice name is there.

#include <optional>
#include <string>
#include <vector>

namespace SpeechVoices {

struct DeviceVoice {
  std::string name;
  std::string lang;       // as the device writes it: "en-US", "de_DE", "ru"
  bool onDevice = false;  // works offline (not a voice from a server)
  bool deviceDefault = false;
};

// "en-us" -> "en-US", "pt_br" -> "pt-BR", "de" -> "de".
std::string LanguageTag(const std::string& voice);

// The best voice for `voice`, or -1 when none speaks its language: the same
// language and region before the language alone, a voice on the device before
// one from a server, the device's default among equals, then the first.
int Pick(const std::vector<DeviceVoice>& voices, const std::string& voice);

// The device's list (nullopt: no list, every voice there).
void SetDeviceVoices(std::optional<std::vector<DeviceVoice>> voices);
const std::optional<std::vector<DeviceVoice>>& DeviceVoices();
bool Available(const std::string& voice);

// The synthesiser's speed and pitch as the browser's utterance takes them:
// words per minute against a normal 175 (rate 1), pitch 0..100 with 50 the
// voice's own against 0..2 with 1 its own.
float Rate(int wordsPerMinute);
float Pitch(int pitch);

}  // namespace SpeechVoices
