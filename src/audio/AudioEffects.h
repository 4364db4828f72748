#pragma once
// The game's sound assets by name, loaded once from assets/data/audioEffects.json
// and assets/data/audioMusics.json and shared for the run.
//
//   AudioManager::PlayEffect(AudioEffects::Get("right"));
//
// Effect names: buttonForward buttonBack keyTap right wrong combo skip
// countdownTick go curtainClose curtainOpen panelShow panelHide levelUp
// segmentFilled newHighScore expPour batteryFly batteryExplode unlockSparkle
// robotHappy robotSad logoJingle victory defeat focusMove.
// An unknown name logs a warning and gives nullptr (PlayEffect then logs
// "AudioManager: effectSO is null"), so a typo is heard as silence and read in
// the log, never a crash.

#include <string>
#include <vector>

#include "audio/AudioEffectSO.h"
#include "audio/AudioMusicSO.h"

class AudioEffects {
 public:
  static AudioEffectSO* Get(const std::string& name);
  static const AudioMusicSO* Music(PossibleMusics slot);
  static const std::vector<const AudioMusicSO*>& AllMusic();
  static std::vector<std::string> Names();
  // Forgets the loaded assets (tests that switch the assets folder).
  static void Reload();
};
