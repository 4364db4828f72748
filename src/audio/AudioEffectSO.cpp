/*
 * Picks a random clip from an effect's variants, so repeated plays of one effect can sound
 * different.
 */
#include "audio/AudioEffectSO.h"

#include "platform/system/Log.h"
#include "platform/system/Random.h"

AudioClipRef AudioEffectSO::GetAudioClip() const {
  if (audioClips.empty()) {
    Log::Warning("Audio effect does not have audio clip: " + name);
    return nullptr;
  }
  return audioClips[size_t(Random::Range(0, int(audioClips.size())))];
}
