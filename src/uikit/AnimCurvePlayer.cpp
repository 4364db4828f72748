/*
 * Both play calls go through StartRun, which replaces the old run and starts C_Anim; that
 * coroutine hands a progress to the subclass's SetValueFromProgress once per frame. runHandle_ is
 * the routine to stop, while runSerial_ tells a finishing run whether it is still the newest.
 * Cancelling and disabling bump the serial too, so an ended run no longer counts as current.
 */
#include "uikit/AnimCurvePlayer.h"

#include <cmath>

#include "audio/AudioManager.h"
#include "platform/system/Log.h"
#include "platform/system/Time.h"
#include "uikit/AnimationSO.h"

void AnimCurvePlayer::PlayAnim(AnimationSO* forcedAnim, AnimEndCallback onEnd) {
  StartRun(forcedAnim, std::move(onEnd), false);
}

void AnimCurvePlayer::PlayAnimReverse(AnimationSO* forcedAnim, AnimEndCallback onEnd) {
  StartRun(forcedAnim, std::move(onEnd), true);
}

void AnimCurvePlayer::StartRun(AnimationSO* forcedAnim, AnimEndCallback onEnd, bool reverse) {
  if (!animSO && !forcedAnim) {
    Log::Error("Failed playing anim: anim is null");
    return;
  }
  // animPlaying is still false during playDelay, so a play in that time replaces the waiting run
  // even with canBeOverride off.
  if (!canBeOverride && animPlaying) {
    Log::Info("Anim is already playing " + (owner() ? owner()->name : std::string()));
    return;
  }
  if (forcedAnim) animSO = forcedAnim;
  if (runHandle_) {
    StopRoutine(runHandle_);
    runHandle_ = 0;
  }
  OnAnimEndDelegate = std::move(onEnd);
  reverseStartEnd = reverse;
  const uint64_t serial = ++runSerial_;
  runHandle_ = StartRoutine(C_Anim(serial));
}

Routine AnimCurvePlayer::C_Anim(uint64_t serial) {
  if (playDelay != 0) co_await Seconds(playDelay);
  float progress = 0;
  animPlaying = true;
  if (animSO) animSO->ResetSoundsPlayedFlag();
  while (progress <= 1) {
    SetValueFromProgress(progress);
    CheckSounds(progress);
    const float length = animSO ? animSO->animTime : 0;
    // A zero-length pass ends after its first frame.
    progress += length > 0 ? Time::deltaTime() / length : 2.0f;
    // A looping run restarts at exactly 0 and drops the overshoot: 1.1 becomes 0, not 0.1. The
    // sound flags are cleared at the start of the run, not here.
    if (progress > 1 && loop) progress = 0;
    co_await NextFrame();
  }
  // Frame steps rarely land on 1, so the end value is applied explicitly.
  SetFinalState();
  // The callback may start a new run on this player; that run's state stays.
  AnimEndCallback cb = OnAnimEndDelegate;
  // Called through a copy, since a play inside the callback overwrites OnAnimEndDelegate while the
  // function is still running.
  if (cb) cb();
  if (serial == runSerial_) {
    animPlaying = false;
    runHandle_ = 0;
  }
}

void AnimCurvePlayer::CheckSounds(float progress) {
  if (!animSO || animSO->soundsOnTime.empty()) return;
  for (SoundOnTimeAnim& s : animSO->soundsOnTime) {
    // A sound at 0.5 is due between 0.48 and 0.52. Several frames can fall in that window; the
    // flag keeps it to one play.
    if (s.hasAlreadyBeenPlayed || std::fabs(s.time - progress) >= 0.02f) continue;
    AudioManager::PlayEffect(s.audioEffectSO);
    s.hasAlreadyBeenPlayed = true;
  }
}

void AnimCurvePlayer::CancelAnim() {
  animPlaying = false;
  // Ends every routine of this component, not just the one in runHandle_.
  StopAllRoutines();
  runHandle_ = 0;
  ++runSerial_;
}

void AnimCurvePlayer::StopAnim() {
  CancelAnim();
  SetFinalState();
}

void AnimCurvePlayer::SetInitialState() {
  if (animSO) SetValueFromProgress(0);
}

void AnimCurvePlayer::SetFinalState() {
  if (animSO) SetValueFromProgress(1);
}

void AnimCurvePlayer::SetStartValueAsCurrent() { Log::Error("CurvePlayer: SetStartValueAsCurrent not implemente"); }

void AnimCurvePlayer::OnEnable() { PlayOnEnableIfSet(); }

void AnimCurvePlayer::PlayOnEnableIfSet() {
  if (playOnEnable) StartRun(nullptr, nullptr, false);
}

void AnimCurvePlayer::OnDisable() {
  // The engine stops this component's routines with it.
  animPlaying = false;
  // Forgotten so that the next StartRun does not try to stop a routine that is already gone.
  runHandle_ = 0;
  ++runSerial_;
}

float AnimCurvePlayer::CurveAt(float progress) const {
  return animSO ? animSO->animationCurve.Evaluate(progress) : 0.0f;
}

bool AnimCurvePlayer::CheckTarget(bool isSet) const {
  if (!isSet) Log::Error("Failed playing anim: target is not set");
  return isSet;
}
