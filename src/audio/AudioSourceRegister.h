#pragma once
// Sits beside an AudioSource and makes it the music source of its track's
// slot. Registers at start (after every component of its scene exists): the
// source gets the track's clip, and the first source registered for a slot
// wins. Meant for the audio manager's persistent object; one on an ordinary
// scene would leave a dead entry behind when that scene goes.

#include "platform/core/Component.h"

class AudioSource;
struct AudioMusicSO;

class AudioSourceRegister : public Component {
 public:
  Ref<AudioSource> audioSource;  // a source on the same object when left empty
  const AudioMusicSO* musicEvent = nullptr;

 protected:
  void OnStart() override;
};
