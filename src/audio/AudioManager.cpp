/*
 * Keeps playback state in statics that the one live component fills in OnCreate and empties in
 * OnDestroy. A music request finds the source registered for its slot and starts coroutines on the
 * live component. `current` ties these together: FadeIn sets it, and both fades look at it every
 * frame to see which track counts. Effects need no coroutine; a clip drawn from the effect goes to
 * the next source in a rotating pool. Both paths check the saved options before playing.
 */
#include "audio/AudioManager.h"

#include <algorithm>
#include <string>

#include "audio/AudioEffects.h"
#include "audio/AudioMusicSO.h"
#include "audio/AudioSourceRegister.h"
#include "model/DataManager.h"
#include "platform/core/OnePerProgram.h"
#include "platform/system/Log.h"
#include "platform/system/Time.h"

namespace {
std::string Name(PossibleMusics m) { return PossibleMusicsName(m); }
}  // namespace

// ---------------------------------------------------------------- one per program

void AudioManager::OnCreate() {
  // A second copy must leave before touching the statics below, or it would wipe the live
  // manager's sources.
  if (!ClaimOnePerProgram(this, s_musicManager)) return;
  musicAudioSources.clear();
  numEffectSources = int32_t(effectsSources.size());
  // This is a copy, so a source added to `effectsSources` afterwards is neither counted nor
  // played.
  s_effectsSources = effectsSources;
  nextEffectSource = 0;
  for (auto& s : effectsSources)
    if (s) s->SetVolume(maxEffectsVolume);
}

void AudioManager::OnDestroy() {
  // A copy destroying itself leaves the live state alone.
  if (!ReleaseOnePerProgram(this, s_musicManager)) return;
  // Statics outlive the component, so they are reset by hand; a later manager would otherwise
  // begin with the old track and pause state.
  s_effectsSources.clear();
  numEffectSources = 0;
  nextEffectSource = 0;
  musicAudioSources.clear();
  current.Reset();
  _pausa = false;
  _lastMusicName = PossibleMusics::MENU;
}

SceneObject* AudioManager::Spawn() {
  SceneObject* root = SceneObject::Create("AudioManager");
  auto* manager = root->AddComponent<AudioManager>();
  manager->buttonClickForward = AudioEffects::Get("buttonForward");
  manager->buttonClickBack = AudioEffects::Get("buttonBack");
  // Four sources: enough for a right answer, its combo and a robot blip to
  // sound together with different pitches.
  for (int i = 0; i < 4; ++i) {
    SceneObject* o = SceneObject::Create("Effects" + std::to_string(i), root);
    manager->effectsSources.emplace_back(o->AddComponent<AudioSource>());
  }
  // The music sources are not entered in the slot table here. Each AudioSourceRegister does that
  // in its OnStart, and until then PlayMusic reports the slot as unknown.
  for (const AudioMusicSO* m : AudioEffects::AllMusic()) {
    SceneObject* o = SceneObject::Create(std::string("Music_") + PossibleMusicsName(m->possibleMusic), root);
    auto* src = o->AddComponent<AudioSource>();
    src->SetLoop(true);
    auto* reg = o->AddComponent<AudioSourceRegister>();
    reg->audioSource = src;
    reg->musicEvent = m;
  }
  return root;
}

AudioSource* AudioManager::SourceFor(PossibleMusics slot) {
  auto it = musicAudioSources.find(slot);
  return it == musicAudioSources.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------- music

void AudioManager::PlayMusic(PossibleMusics newMusicName, float newMusicTime) {
  AudioManager* self = Instance();
  if (!self) {
    Log::Warning("No hay instancia de AudioManager");
    return;
  }
  // Remembered before the option is checked, so turning music on later starts the track last asked
  // for while it was off.
  _lastMusicName = newMusicName;
  if (!IsMusicOptionEnable()) {
    Log::Info("AudioManager: Music is off, not playing: " + Name(newMusicName));
    return;
  }
  AudioSource* source = SourceFor(newMusicName);
  if (!source) {
    Log::Info("AudioManager: Music unknown: " + Name(newMusicName));
    return;
  }
  // `newMusicTime` is ignored in this case; the track plays on from where it is.
  if (current.get() == source) {
    Log::Info("AudioManager: Same music, not restarting: " + Name(newMusicName));
    return;
  }
  source->SetTime(newMusicTime);
  // Both fades run side by side. FadeOut gets its own Ref to the old source, since FadeIn is about
  // to change `current`.
  if (current) self->StartRoutine(self->FadeOut(current, false));
  self->StartRoutine(self->FadeIn(source));
}

void AudioManager::MixMusic(PossibleMusics newMusicName) {
  if (!Instance()) {
    Log::Warning("No hay instancia de AudioManager");
    return;
  }
  if (!IsMusicOptionEnable()) {
    Log::Info("Music is off, not playing mix: " + Name(newMusicName));
    return;
  }
  AudioSource* source = SourceFor(newMusicName);
  if (!source) {
    Log::Info("Music unknown for mix: " + Name(newMusicName));
    return;
  }
  if (current.get() == source) {
    Log::Info("Same music, not mixing: " + Name(newMusicName));
    return;
  }
  // Must be read before PlayMusic changes `current`. If the old track is 12.5 seconds in, the new
  // one starts at 12.5; with no current track it starts at 0.
  const float position = current ? current->time() : 0.f;
  PlayMusic(newMusicName, position);
}

void AudioManager::FadeOutCurrentMusic() {
  AudioManager* self = Instance();
  if (!self) return;
  if (!current) {
    Log::Error("There is not a current music set ");
    return;
  }
  // Ends any fade-in still running, which would otherwise raise the volume while the new fade-out
  // lowers it. Fade-outs of earlier tracks end too, so the next call stops those sources outright.
  self->StopAllRoutines();
  StopMusicFadingOut(current.get());
  self->StartRoutine(self->FadeOut(current, true));
}

void AudioManager::StopAll() {
  AudioManager* self = Instance();
  if (!current || !self) return;
  self->StopAllRoutines();
  current->Stop();
  current.Reset();
  // With `current` already reset, no source is spared: nullptr means stop every one that is
  // playing.
  StopMusicFadingOut(nullptr);
}

void AudioManager::StopMusicFadingOut(AudioSource* keep) {
  // Stopping every routine also stops the fade-out of an earlier track, which
  // would then sound on for good at whatever volume it had reached.
  for (auto& [slot, src] : musicAudioSources)
    if (src && src.get() != keep && src->isPlaying()) src->Stop();
}

Routine AudioManager::FadeIn(Ref<AudioSource> fadeInMusic) {
  // Sources clamp volume to 1, so the target does too (else the fade never ends).
  const float target = std::clamp(maxMusicVolume, 0.f, 1.f);
  // Close enough counts as done: with a target of 1 the loop ends at 0.99 and the volume is then
  // set to exactly 1. At a speed of 2 per second, a full fade takes about half a second.
  const float limit = target - 0.01f;
  current = fadeInMusic;
  if (!current) co_return;
  current->SetVolume(0);
  current->Play();
  co_await NextFrame();
  for (;;) {
    // Whatever is current now: a later change of music takes this fade over.
    AudioSource* c = current.get();
    if (!c) co_return;
    c->SetVolume(MoveTowards(c->volume(), target, fadeSpeed * Time::deltaTime()));
    if (c->volume() >= limit) {
      c->SetVolume(target);
      co_return;
    }
    co_await NextFrame();
  }
}

Routine AudioManager::FadeOut(Ref<AudioSource> fadeOutMusic, bool SetCurrentNull) {
  // PlayMusic starts this routine before FadeIn. The wait gives FadeIn time to make the new track
  // current; without it, the test below could still find the old track there and end the fade at
  // once.
  co_await NextFrame();
  for (;;) {
    AudioSource* s = fadeOutMusic.get();
    // Asked for again while fading out: it is the music now, so leave it playing.
    if (!s || (!SetCurrentNull && s == current.get())) co_return;
    // Scaled by frame time, so the fade lasts equally long at any frame rate: a frame of 0.05
    // seconds lowers the volume by 0.1.
    s->SetVolume(MoveTowards(s->volume(), 0.f, fadeSpeed * Time::deltaTime()));
    if (s->volume() <= 0.01f) {
      s->SetVolume(0);
      s->Stop();
      if (SetCurrentNull) current.Reset();
      co_return;
    }
    co_await NextFrame();
  }
}

void AudioManager::SetPausa(bool pausa) {
  if (!IsMusicOptionEnable()) return;
  // Recorded even when no track is current; only the pausing itself needs one.
  _pausa = pausa;
  if (!current) return;
  if (pausa)
    current->Pause();
  else
    current->UnPause();
}

// ---------------------------------------------------------------- options

bool AudioManager::IsMusicOptionEnable() { return DataManager::Music(); }

void AudioManager::SetMusicOptionEnable(bool status) {
  // Has to come first, because PlayMusic checks the option again and would refuse to start while
  // it is still off.
  DataManager::SetMusic(status);
  if (status)
    PlayMusic(_lastMusicName, 0);
  else
    StopAll();
}

bool AudioManager::IsSoundEffectsOptionEnable() { return DataManager::SoundEffects(); }

void AudioManager::SetSoundEffectsOptionEnable(bool status) { DataManager::SetSoundEffects(status); }

// ---------------------------------------------------------------- effects

void AudioManager::PlayEffect(const AudioEffectSO* effectSO) {
  if (!effectSO) {
    Log::Warning("AudioManager: effectSO is null");
    return;
  }
  // Checked before a clip is drawn, so a muted effect causes no missing-clip warnings.
  if (!IsSoundEffectsOptionEnable()) return;
  AudioClipRef clip = effectSO->GetAudioClip();
  if (!clip) {
    Log::Warning("AudioManager: audio clip is null");
    return;
  }
  if (numEffectSources <= 0) {
    Log::Info("No hay AudioSources definidas para efectos");
    return;
  }
  if (nextEffectSource >= numEffectSources) nextEffectSource = 0;
  if (AudioSource* src = s_effectsSources[size_t(nextEffectSource)].get()) {
    // Pitch is set on the source, while volume goes along with the single shot. Effects with
    // different pitches therefore need different sources to sound together.
    src->SetPitch(effectSO->pitch);
    src->PlayOneShot(clip, effectSO->volume);
  }
  // With four sources the order is 0, 1, 2, 3, 0. The turn advances even if the source was gone,
  // so one dead source silences only its own turns.
  nextEffectSource = (nextEffectSource + 1) % numEffectSources;
}

void AudioManager::PlayButtonForwardEffect() {
  if (AudioManager* self = Instance()) PlayEffect(self->buttonClickForward);
}

void AudioManager::PlayButtonBackEffect() {
  if (AudioManager* self = Instance()) PlayEffect(self->buttonClickBack);
}
