/*
 * Matches synthesiser voice names to a device's voices and converts speed and pitch to the
 * browser's scales. One list, shared by the whole program, is replaced whole by SetDeviceVoices
 * and read by Available, while Pick scores whatever list it is handed. Tags are normalised before
 * they are compared.
 */
#include "platform/media/SpeechVoices.h"

#include <algorithm>
#include <cctype>

namespace SpeechVoices {

namespace {
std::optional<std::vector<DeviceVoice>>& List() {
  static std::optional<std::vector<DeviceVoice>> list;
  return list;
}

// Lower case with "-" between the parts: "en_US" and "en-us" are one tag.
std::string Normal(const std::string& tag) {
  std::string out;
  for (char c : tag) out += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Primary(const std::string& normal) { return normal.substr(0, normal.find('-')); }
}  // namespace

std::string LanguageTag(const std::string& voice) {
  const std::string n = Normal(voice);
  const size_t dash = n.find('-');
  if (dash == std::string::npos) return n;
  std::string region = n.substr(dash + 1);
  if (region.size() == 2)
    for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return n.substr(0, dash) + "-" + region;
}

int Pick(const std::vector<DeviceVoice>& voices, const std::string& voice) {
  const std::string want = Normal(voice);
  const std::string wantPrimary = Primary(want);
  // Without this, an empty name would match voices that report no language.
  if (wantPrimary.empty()) return -1;
  int best = -1, bestScore = -1;
  for (size_t i = 0; i < voices.size(); ++i) {
    const std::string lang = Normal(voices[i].lang);
    if (Primary(lang) != wantPrimary) continue;
    // An exact tag outweighs both other merits together: for "en-us", a server's en-US scores 4, a
    // default en-GB on the device 3.
    const int score = (lang == want ? 4 : 0) + (voices[i].onDevice ? 2 : 0) + (voices[i].deviceDefault ? 1 : 0);
    // Strictly greater keeps the earlier voice on a tie; starting from -1 lets a score of 0 win.
    if (score > bestScore) {
      best = int(i);
      bestScore = score;
    }
  }
  return best;
}

void SetDeviceVoices(std::optional<std::vector<DeviceVoice>> voices) { List() = std::move(voices); }
const std::optional<std::vector<DeviceVoice>>& DeviceVoices() { return List(); }

// An empty list, unlike no list, makes every voice unavailable.
bool Available(const std::string& voice) { return !List() || Pick(*List(), voice) >= 0; }

float Rate(int wordsPerMinute) { return std::clamp(float(wordsPerMinute) / 175.0f, 0.1f, 10.0f); }
float Pitch(int pitch) { return std::clamp(float(pitch) / 50.0f, 0.0f, 2.0f); }

}  // namespace SpeechVoices
