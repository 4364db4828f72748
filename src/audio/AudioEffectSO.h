#pragma once
// One sound effect: its variants (one drawn at random each play), the volume
// scale of each play and the pitch given to the source before it. The game's
// effects live in assets/data/audioEffects.json; get them by name with
// AudioEffects::Get("right").

#include <string>
#include <vector>

#include "platform/media/AudioClip.h"

class AudioSource;

struct AudioEffectSO {
  std::string name;  // the asset's name, for log lines
  std::vector<AudioClipRef> audioClips;
  AudioSource* _previewer = nullptr;  // editing only; no role at run time
  float volume = 1;
  float pitch = 1;

  // One clip drawn uniformly (repeats allowed), or nullptr with a warning when
  // the effect has none.
  AudioClipRef GetAudioClip() const;
};
