#pragma once
// A sound source: plays one clip (Play / Stop / Pause / UnPause, optionally
// looping, from a settable position `time`) and any number of overlapping
// one-shots (PlayOneShot), all through the source's volume and pitch.
//
//   auto* src = obj->AddComponent<AudioSource>();
//   src->SetClip(AudioClip::LoadStreamed("audio/music/menu.ogg"));
//   src->SetLoop(true);
//   src->SetTime(12.5f);   // start 12.5 s in
//   src->Play();
//   src->PlayOneShot(AudioClip::Load("audio/fx/right_1.ogg"), 0.8f);
//
// Pitch changes speed and tone together (2 plays twice as fast, an octave up)
// and applies at once to everything the source is sounding. `time` is the
// main voice's position in seconds: 0 after Stop and after a clip that does
// not loop has ended; Play starts from it. Volume is 0..1, pitch 0..8.
//
// A component so it can sit on a scene object, but it also works on its own
// (a plain member or local): it registers with the mixer when constructed.
// On a scene object it falls silent (Stop) when the object is deactivated or
// the component disabled, as a hidden panel's sounds should.

#include "platform/core/Component.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioMixer.h"

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  const AudioClipRef& clip() const { return clip_; }
  void SetClip(AudioClipRef clip);  // stops the main voice when the clip changes

  float volume() const;
  void SetVolume(float v);
  float pitch() const;
  void SetPitch(float p);
  bool loop() const;
  void SetLoop(bool loop);

  float time() const;  // seconds into the main voice
  void SetTime(float seconds);

  void Play();   // the clip from `time`; also clears a pause
  void Stop();   // the main voice and every one-shot; `time` back to 0
  void Pause();  // everything the source sounds keeps its place
  void UnPause();
  bool isPaused() const;
  // Sounding: the main voice or a one-shot is playing and the source is not paused.
  bool isPlaying() const;

  void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1.0f);
  int oneShotCount() const;  // one-shots still sounding

 protected:
  void OnDisable() override { Stop(); }

 private:
  std::shared_ptr<AudioSourceState> state_;
  AudioClipRef clip_;
  double pendingTime_ = 0;  // seconds; where Play starts
};
