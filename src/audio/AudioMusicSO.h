#pragma once
// One music track and the slot it fills. volume and pitch are kept with the
// asset but playback does not apply them: the manager's fades set the volume.
// The game's tracks live in assets/data/audioMusics.json (AudioEffects::Music).

#include <string>

#include "audio/PossibleMusics.h"
#include "platform/media/AudioClip.h"

struct AudioMusicSO {
  std::string name;
  AudioClipRef audioClip;
  PossibleMusics possibleMusic = PossibleMusics::MENU;
  float volume = 1;
  float pitch = 1;
};
