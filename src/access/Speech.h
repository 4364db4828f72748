#pragma once
// Spoken exercises for children who cannot read yet: with the option on, each
// exercise of the one-player activity is read aloud when it shows ("7 times
// 8", "7 times what is 56?") and the bubbles are said ("Well done!", "Try
// again!", followed by the exercise again when it stays on screen), in the
// game's language and a voice of that language.
//
// One per activity scene (Build), reached by the gameplay hooks through the
// static calls, which do nothing without it (the two-player race has none:
// two children on different exercises cannot both be read to). Each new
// sentence cuts off whatever was still being synthesised or said, so the
// voice never lags behind the screen. Speech plays through the game's mixer
// at the sound-effects volume; it is its own option, so it still speaks with
// the effects switched off; the music steps back while it speaks.

#include <string>

#include "platform/core/Component.h"

class AudioSource;
class EjercicioMultiplicacion;

class Speech : public Component {
 public:
  static Speech* Instance() { return s_instance.get(); }
  // The object "Speech" with its sound source, under `parent`; with the
  // option on, also the round "HearAgain" button under the exercise panel
  // (shown once an exercise has been read; a tap reads it again).
  static SceneObject* Build(SceneObject* parent, SceneObject* exercisePanel);

  // Gameplay hooks; each is ignored while the option is off.
  static void ExerciseShown(const EjercicioMultiplicacion& e);
  static void AnswerRight();
  static void AnswerWrong();
  // A wrong pick of the two-answer variant: the bubble and the answer shown.
  static void AnswerShown(int answer);
  // Quiet at once (end of play, leaving the activity); the button goes.
  static void Stop();
  // The exercise on screen once more.
  static void HearAgain();

  // The sentence for an exercise in the current language, numbers as digits
  // (the voice reads them as words of its language).
  static std::string ExerciseSentence(const EjercicioMultiplicacion& e);
  // The synthesiser's voice for a game language code.
  static std::string VoiceFor(const std::string& language);
  // Reading aloud can be had in the game's language here (a browser on a
  // device without a voice for it cannot): the option shows only then.
  static bool Available();

  void Say(const std::string& text);

  Ref<AudioSource> source;
  // The music's share of its volume while a sentence is being said.
  float musicDuck = 0.3f;
  // The exercise on screen as it was read.
  std::string exerciseSentence;
  Ref<SceneObject> hearAgainGO;

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  // The music steps back while the voice speaks and comes back after it.
  void DuckMusic(bool on);
  Ref<AudioSource> duckedMusic;

  static inline Ref<Speech> s_instance;
};
