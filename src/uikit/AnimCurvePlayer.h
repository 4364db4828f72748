#pragma once
// Drives one visual value along an AnimationSO's curve over its animTime: the
// timing, the start delay, looping, the end callback and the timed sounds are
// here; each subclass only turns a progress into the value it drives.
//
//   player->PlayAnim();                       // forward run of animSO
//   player->PlayAnim(AnimationAssets::Get("popIn"), [] { ... });  // forced asset, end callback
//   player->PlayAnimReverse();                // group alpha player: end -> start
//
// A run: wait playDelay (nothing applied, animPlaying unchanged); then, from
// progress 0 while progress <= 1, apply the value, play due sounds, advance by
// frame time / animTime and wait a frame; at the end apply progress 1, call
// the callback, clear animPlaying. With no delay the first value is applied
// inside the play call. A new play stops the old run (no callback).

#include <functional>

#include "platform/core/Component.h"

class AnimationSO;

class AnimCurvePlayer : public Component {
 public:
  using AnimEndCallback = std::function<void()>;

  float playDelay = 0;
  AnimationSO* animSO = nullptr;
  bool loop = false;
  bool animPlaying = false;
  bool playOnEnable = false;
  bool canBeOverride = true;
  bool reverseStartEnd = false;
  AnimEndCallback OnAnimEndDelegate;

  // A forced animation becomes the player's animation for later plays too.
  void PlayAnim(AnimationSO* forcedAnim = nullptr, AnimEndCallback onEnd = nullptr);
  void PlayAnimReverse(AnimationSO* forcedAnim = nullptr, AnimEndCallback onEnd = nullptr);
  void TestPlay() { PlayAnim(); }
  // Stops where it is: no callback, no final value.
  void CancelAnim();
  // Stops and applies the final value; no callback.
  void StopAnim();
  // Apply progress 0 / 1 now, in the direction of the last play (nothing
  // without an animation).
  void SetInitialState();
  void SetFinalState();
  bool IsAnimPlaying() const { return animPlaying; }
  // Not implemented by any player (logs an error).
  virtual void SetStartValueAsCurrent();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Applies the value of a progress; empty in the base.
  virtual void SetValueFromProgress(float /*progress*/) {}
  // The curve at `progress` (0 without an animation).
  float CurveAt(float progress) const;
  // Logs "Failed playing anim: target is not set" when !isSet; returns isSet.
  bool CheckTarget(bool isSet) const;
  // The forward play of the base enable hook.
  void PlayOnEnableIfSet();

 private:
  void StartRun(AnimationSO* forcedAnim, AnimEndCallback onEnd, bool reverse);
  Routine C_Anim(uint64_t serial);
  void CheckSounds(float progress);

  RoutineId runHandle_ = 0;
  uint64_t runSerial_ = 0;  // bumped per run, so a finished run never clears a newer one's state
};
