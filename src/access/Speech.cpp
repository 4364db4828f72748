#include "access/Speech.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "access/AccessOptions.h"
#include "audio/AudioManager.h"
#include "localization/LocalizationManager.h"
#include "look/SceneKit.h"
#include "look/UIKit.h"
#include "model/EjercicioMultiplicacion.h"
#include "model/GameStatus.h"
#include "platform/core/SceneObject.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/media/SpeechSynth.h"
#include "platform/system/Log.h"
#include "uikit/ButtonAnimated.h"

namespace {

std::string Fill(std::string text, const std::string& mark, const std::string& value) {
  const size_t at = text.find(mark);
  if (at != std::string::npos) text.replace(at, mark.size(), value);
  return text;
}

// The voice comes out quieter than the game's effects: brought up to a clear
// peak (at most 4 times louder, so a near-silent result stays quiet).
void Normalise(std::vector<float>& samples) {
  float peak = 0;
  for (float v : samples) peak = std::max(peak, std::fabs(v));
  if (peak <= 0) return;
  const float gain = std::min(4.0f, 0.9f / peak);
  for (float& v : samples) v *= gain;
}

// A failure is told once per run, not at every exercise.
void WarnOnce(const std::string& error) {
  static std::set<std::string> told;
  if (told.insert(error).second) Log::Warning("Speech: " + error);
}

}  // namespace

SceneObject* Speech::Build(SceneObject* parent, SceneObject* exercisePanel) {
  SceneObject* o = SceneObject::Create("Speech", parent);
  auto* src = o->AddComponent<AudioSource>();
  auto* speech = o->AddComponent<Speech>();
  speech->source = src;
  if (exercisePanel && AccessOptions::Speech() && Available()) {
    // Above the panel's left end: clear of the bubbles (above its middle),
    // the answers and keys (beside and under it) in every layout.
    auto b = UIKit::AnimatedRoundButton(exercisePanel, "HearAgain", "icon_speaker", {0, 1}, {70, 95}, 130,
                                        Palette::Yellow, Palette::TextDark);
    b.animated->OnClickFunction.AddListener([] { HearAgain(); });
    b.object->SetActive(false);
    speech->hearAgainGO = b.object;
  }
  return o;
}

void Speech::OnCreate() {
  if (s_instance && s_instance.get() != this) return;  // the scene's first one speaks
  s_instance = this;
}

void Speech::OnDestroy() {
  if (s_instance.get() != this) return;
  SpeechSynth::Cancel();
  DuckMusic(false);  // the music goes on into the next scene
  s_instance.Reset();
}

void Speech::DuckMusic(bool on) {
  AudioManager* audio = AudioManager::Instance();
  const float full = std::clamp(audio ? audio->maxMusicVolume : 1.0f, 0.0f, 1.0f);
  if (on) {
    AudioSource* music = AudioManager::current.get();
    if (!music || duckedMusic.get() == music) return;
    DuckMusic(false);
    music->SetVolume(std::min(music->volume(), full * musicDuck));
    duckedMusic = music;
    return;
  }
  // Back to full only while it is still the music playing (a change of
  // track has its own fade).
  if (duckedMusic && duckedMusic.get() == AudioManager::current.get()) duckedMusic->SetVolume(full);
  duckedMusic.Reset();
}

void Speech::OnUpdate() {
  SpeechSynth::Result r;
  while (SpeechSynth::TakeFinished(r)) {
    if (!r.ok) {
      WarnOnce(r.error);
      continue;
    }
    if (r.spoken) {  // the device says it itself
      DuckMusic(true);
      continue;
    }
    if (!source) continue;
    Normalise(r.samples);
    AudioClipRef clip = AudioClip::FromSamples("speech", r.frequency, 1, std::move(r.samples));
    if (!clip) continue;
    AudioManager* audio = AudioManager::Instance();
    source->SetClip(clip);
    source->SetVolume(audio ? audio->maxEffectsVolume : 1.0f);
    source->Play();
    DuckMusic(true);
  }
  if (duckedMusic && !(source && source->isPlaying()) && !SpeechSynth::Busy()) DuckMusic(false);
}

void Speech::Say(const std::string& text) {
  // The newest sentence is the one that matters: the old one stops at once.
  SpeechSynth::Cancel();
  if (source) source->Stop();
  // A device that says it itself is told the effects' volume; the game's own
  // samples get it where they play.
  SpeechSynth::Voice how;
  if (AudioManager* audio = AudioManager::Instance()) how.volume = audio->maxEffectsVolume;
  SpeechSynth::Speak(text, VoiceFor(LocalizationManager::Language()), how);
}

std::string Speech::ExerciseSentence(const EjercicioMultiplicacion& e) {
  const bool missingFactor = e.te == ActivityKind::TABLE_CLEAR_X;
  const std::string pattern =
      LocalizationManager::LocalizeString(missingFactor ? "{0} times what is {1}?" : "{0} times {1}");
  return Fill(Fill(pattern, "{0}", std::to_string(e.mult1)), "{1}",
              std::to_string(missingFactor ? e.mult1 * e.mult2 : e.mult2));
}

bool Speech::Available() { return SpeechSynth::HasVoice(VoiceFor(LocalizationManager::Language())); }

std::string Speech::VoiceFor(const std::string& language) {
  static const std::map<std::string, std::string> voices = {
      {"en", "en-us"}, {"es", "es"}, {"fr", "fr"}, {"pt", "pt"}, {"it", "it"}, {"de", "de"}, {"sv", "sv"}, {"ru", "ru"},
  };
  const auto it = voices.find(language);
  return it != voices.end() ? it->second : "en-us";
}

void Speech::ExerciseShown(const EjercicioMultiplicacion& e) {
  Speech* s = Instance();
  if (!s || !AccessOptions::Speech() || !Available()) return;
  s->exerciseSentence = ExerciseSentence(e);
  s->Say(s->exerciseSentence);
  if (s->hearAgainGO) s->hearAgainGO->SetActive(true);
}

void Speech::HearAgain() {
  Speech* s = Instance();
  if (!s || s->exerciseSentence.empty()) return;
  s->Say(s->exerciseSentence);
}

void Speech::AnswerRight() {
  Speech* s = Instance();
  if (!s || !AccessOptions::Speech() || !Available()) return;
  s->Say(LocalizationManager::LocalizeString("Well done!"));
}

void Speech::AnswerWrong() {
  Speech* s = Instance();
  if (!s || !AccessOptions::Speech() || !Available()) return;
  std::string text = LocalizationManager::LocalizeString("Try again!");
  // On the keypad the same exercise waits for another answer: a child who
  // cannot read hears it again. With two options the next one comes anyway.
  const GameStatus& gs = GameStatus::Get();
  const bool keypad = !gs.activity_selected || gs.activity_selected->variant == 0;
  if (keypad && !s->exerciseSentence.empty()) text += " " + s->exerciseSentence;
  s->Say(text);
}

void Speech::AnswerShown(int answer) {
  Speech* s = Instance();
  if (!s || !AccessOptions::Speech() || !Available()) return;
  s->Say(LocalizationManager::LocalizeString("Here's the answer!") + " " + std::to_string(answer));
}

void Speech::Stop() {
  Speech* s = Instance();
  if (!s) return;
  SpeechSynth::Cancel();
  if (s->source) s->source->Stop();
  s->DuckMusic(false);
  s->exerciseSentence.clear();
  if (s->hearAgainGO) s->hearAgainGO->SetActive(false);
}
