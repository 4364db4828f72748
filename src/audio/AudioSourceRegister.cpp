#include "audio/AudioSourceRegister.h"

#include "audio/AudioManager.h"
#include "audio/AudioMusicSO.h"

void AudioSourceRegister::OnStart() {
  if (!audioSource) audioSource = owner()->GetComponent<AudioSource>();
  if (!audioSource || !musicEvent) return;
  audioSource->SetClip(musicEvent->audioClip);
  auto& table = AudioManager::musicAudioSources;
  auto it = table.find(musicEvent->possibleMusic);
  // A dead entry (its scene is gone) counts as empty, so the slot can be filled again.
  if (it == table.end() || !it->second) table[musicEvent->possibleMusic] = audioSource.get();
}
