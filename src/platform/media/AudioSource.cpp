/*
 * Controls one source's voices by editing a state block shared with the mixer, whose mixing moves
 * positions on and clears the active flag of a voice that ends. While the main voice is inactive,
 * its start time waits in pendingTime_; Play turns it into a frame position. Stream cursors are
 * built before the mixer's lock is taken and old ones freed after it is released, so mixing is not
 * held up by either.
 */
#include "platform/media/AudioSource.h"

#include <algorithm>

AudioSource::AudioSource() : state_(std::make_shared<AudioSourceState>()) { AudioMixer::Register(state_); }

AudioSource::~AudioSource() { AudioMixer::Unregister(state_.get()); }

void AudioSource::SetClip(AudioClipRef clip) {
  if (clip == clip_) return;
  // Stop also drops the one-shots and zeroes the pending time, so a start time must be set after
  // the clip.
  Stop();
  clip_ = std::move(clip);
}

float AudioSource::volume() const { return state_->volume; }
void AudioSource::SetVolume(float v) {
  AudioMixer::Lock lk;
  state_->volume = std::clamp(v, 0.f, 1.f);
}
float AudioSource::pitch() const { return state_->pitch; }
void AudioSource::SetPitch(float p) {
  AudioMixer::Lock lk;
  // At pitch 0 a voice stands still but stays active.
  state_->pitch = std::clamp(p, 0.f, 8.f);
}
bool AudioSource::loop() const { return state_->main.loop; }
void AudioSource::SetLoop(bool loop) {
  AudioMixer::Lock lk;
  state_->main.loop = loop;
}

float AudioSource::time() const {
  AudioMixer::Lock lk;
  const AudioVoice& v = state_->main;
  // Position counts clip frames, so pitch does not matter: frame 66150 at 44100 Hz is 1.5 s.
  if (v.active && v.clip && v.clip->frequency() > 0) return float(v.position / v.clip->frequency());
  return float(pendingTime_);
}

void AudioSource::SetTime(float seconds) {
  // A clip of 88200 frames at 44100 Hz allows at most 88199 / 44100, just under 2 s.
  double t = std::max(0.0, double(seconds));
  // Kept inside the clip: at most its last frame.
  if (clip_ && clip_->frequency() > 0)
    t = std::min(t, double(std::max<int64_t>(0, clip_->samples() - 1)) / clip_->frequency());
  AudioMixer::Lock lk;
  AudioVoice& v = state_->main;
  if (v.active && v.clip == clip_ && clip_)
    v.position = t * clip_->frequency();
  else
    pendingTime_ = t;
}

void AudioSource::Play() {
  if (!clip_) return;
  // Read before locking, because time() takes the same non-recursive mutex. A voice already
  // playing carries on from its current place.
  const double start = time();
  std::unique_ptr<AudioStreamCursor> cursor;
  if (clip_->streamed()) cursor = std::make_unique<AudioStreamCursor>(clip_);
  {
    AudioMixer::Lock lk;
    AudioVoice& v = state_->main;
    v.clip = clip_;
    std::swap(v.stream, cursor);  // the old cursor is freed outside the lock
    v.position = start * clip_->frequency();
    v.volumeScale = 1;
    v.active = true;
    state_->paused = false;
  }
  pendingTime_ = 0;
}

void AudioSource::Stop() {
  std::unique_ptr<AudioStreamCursor> cursor;
  std::vector<AudioVoice> shots;
  {
    AudioMixer::Lock lk;
    AudioVoice& v = state_->main;
    v.active = false;
    v.position = 0;
    std::swap(v.stream, cursor);
    std::swap(state_->oneShots, shots);
    state_->paused = false;
  }
  pendingTime_ = 0;
}

void AudioSource::Pause() {
  AudioMixer::Lock lk;
  state_->paused = true;
}
void AudioSource::UnPause() {
  AudioMixer::Lock lk;
  state_->paused = false;
}
bool AudioSource::isPaused() const {
  AudioMixer::Lock lk;
  return state_->paused;
}

bool AudioSource::isPlaying() const {
  AudioMixer::Lock lk;
  if (state_->paused) return false;
  if (state_->main.active) return true;
  // Ended one-shots stay in the list until reused or stopped, so its size proves nothing.
  return std::any_of(state_->oneShots.begin(), state_->oneShots.end(), [](auto& v) { return v.active; });
}

void AudioSource::PlayOneShot(const AudioClipRef& clip, float volumeScale) {
  if (!clip) return;
  AudioVoice shot;
  shot.clip = clip;
  if (clip->streamed()) shot.stream = std::make_unique<AudioStreamCursor>(clip);
  shot.volumeScale = std::max(0.f, volumeScale);
  shot.active = true;
  std::vector<AudioVoice> ended;  // freed outside the lock
  // Declared after `ended`, so it unlocks before that voice is destroyed.
  AudioMixer::Lock lk;
  auto& shots = state_->oneShots;
  // Reuse the slot of an ended one-shot so a busy source stops growing.
  auto it = std::find_if(shots.begin(), shots.end(), [](auto& v) { return !v.active; });
  if (it != shots.end()) {
    ended.push_back(std::move(*it));
    *it = std::move(shot);
  } else {
    shots.push_back(std::move(shot));
  }
}

int AudioSource::oneShotCount() const {
  AudioMixer::Lock lk;
  return int(std::count_if(state_->oneShots.begin(), state_->oneShots.end(), [](auto& v) { return v.active; }));
}
