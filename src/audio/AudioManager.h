#pragma once
// The game's one sound service: one music track at a time, changed with a
// fade-out of the old track beside a fade-in of the new one; short effects
// through a small pool of sources used in rotation; the forward and back
// button sounds; and the two sound options of the settings screen, kept in the
// saved data.
//
//   AudioManager::PlayMusic(AudioManager::PossibleMusics::MENU, 0);
//   AudioManager::PlayEffect(AudioEffects::Get("right"));
//   AudioManager::PlayButtonForwardEffect();
//   AudioManager::SetMusic(false);        // stores the option, stops the music
//
// Every static call is harmless before the manager exists (it logs or does
// nothing). One per program: SpawnPersistentServices() builds it with Spawn();
// a later copy destroys its whole object when it is created.

#include <map>
#include <vector>

#include "audio/AudioEffectSO.h"
#include "audio/PossibleMusics.h"
#include "platform/core/Component.h"
#include "platform/media/AudioSource.h"

class AudioManager : public Component {
 public:
  using PossibleMusics = ::PossibleMusics;

  static AudioManager* Instance() { return s_musicManager.get(); }

  // Changes the music to a slot, starting newMusicTime seconds in.
  static void PlayMusic(PossibleMusics newMusicName, float newMusicTime);
  // Changes the music to a slot at the position the current track has reached.
  static void MixMusic(PossibleMusics newMusicName);
  // Fades the current music out and forgets it.
  static void FadeOutCurrentMusic();
  // Stops the current music at once and forgets it.
  static void StopAll();

  // The options, read from the saved data on every call (on when unset).
  static bool Music() { return IsMusicOptionEnable(); }
  static void SetMusic(bool status) { SetMusicOptionEnable(status); }
  static bool SoundEffects() { return IsSoundEffectsOptionEnable(); }
  static void SetSoundEffects(bool status) { SetSoundEffectsOptionEnable(status); }

  // Pauses or resumes the current music; ignored while the music option is off.
  bool Pausa() const { return _pausa; }
  void SetPausa(bool pausa);

  static void PlayEffect(const AudioEffectSO* effectSO);
  static void PlayButtonForwardEffect();
  static void PlayButtonBackEffect();

  // The persistent object: this manager, a pool of effect sources and one
  // looping music source per track of assets/data/audioMusics.json.
  static SceneObject* Spawn();

  // ------------------------------------------------ set on the component
  float maxMusicVolume = 1;
  float maxEffectsVolume = 1;
  const AudioEffectSO* buttonClickForward = nullptr;
  const AudioEffectSO* buttonClickBack = nullptr;
  std::vector<Ref<AudioSource>> effectsSources;

  // ------------------------------------------------ state of the live instance
  static inline std::vector<Ref<AudioSource>> s_effectsSources;
  static inline int32_t numEffectSources = 0;
  static inline int32_t nextEffectSource = 0;
  // Filled by AudioSourceRegister; at most one source per slot.
  static inline std::map<PossibleMusics, Ref<AudioSource>> musicAudioSources;
  static inline bool _pausa = false;
  static inline PossibleMusics _lastMusicName = PossibleMusics::MENU;
  static inline Ref<AudioSource> current;  // playing or fading in
  static inline float fadeSpeed = 2;       // volume per second, both ways
  static inline Ref<AudioManager> s_musicManager;

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  static bool IsMusicOptionEnable();
  static void SetMusicOptionEnable(bool status);
  static bool IsSoundEffectsOptionEnable();
  static void SetSoundEffectsOptionEnable(bool status);
  // The slot's live source, or nullptr.
  static AudioSource* SourceFor(PossibleMusics slot);
  // Stops every music source but `keep` that still sounds (an earlier track fading out).
  static void StopMusicFadingOut(AudioSource* keep);

  Routine FadeOut(Ref<AudioSource> fadeOutMusic, bool SetCurrentNull);
  Routine FadeIn(Ref<AudioSource> fadeInMusic);
};
