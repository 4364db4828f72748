#pragma once
// Value tweens: a group alpha, a scale or a position moved to a target over a
// duration, with an easing, a completion callback and ping-pong loops.
//
//   Tween::Alpha(group, 0, 0.3f).SetEase(Ease::OutQuad).OnComplete([]{ ... });
//   Tween::Scale(obj, 1.2f, 0.5f).SetLoopPingPong(-1);   // pulse for ever
//
// Tweens are advanced once per frame after OnUpdate (World post-update
// phase). A tween started during a frame takes its start value from the
// target then and advances from the next frame on. It dies silently (no
// callback) with its target. A ping-pong loop is one way there or back:
// SetLoopPingPong(2) goes there and back, -1 never ends. The callback runs
// once, when the last loop ends, with the target at its end value. A new
// alpha, scale or position tween of a target replaces the one of the same
// kind already running on it (which stops where it is, without its callback).
//
// `Tween` is a small shared handle: copies refer to the same tween, and an
// empty or finished handle ignores every call.

#include <functional>
#include <memory>

#include "platform/core/Math.h"
#include "platform/ui/AnimationCurve.h"

class CanvasGroup;
class SceneObject;

class Tween {
 public:
  Tween() = default;

  // Group alpha to `to`.
  static Tween Alpha(CanvasGroup* group, float to, float duration);
  // Uniform or per-axis local scale to `to`.
  static Tween Scale(SceneObject* obj, float to, float duration);
  static Tween Scale(SceneObject* obj, Vec3 to, float duration);
  // anchoredPosition on a rect transform, local position otherwise.
  static Tween Position(SceneObject* obj, Vec2 to, float duration);
  // Any float: `get` reads the start value, `set` writes each frame. `owner`
  // (optional) ties the tween's life to an object.
  static Tween Float(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                     SceneObject* owner = nullptr);

  Tween& SetEase(Ease ease);
  Tween& SetEase(AnimationCurve curve);  // evaluated over 0..1
  Tween& SetDelay(float seconds);
  Tween& SetLoopPingPong(int loops);  // -1: for ever
  Tween& OnComplete(std::function<void()> fn);
  // Starts from this value instead of the target's current one.
  Tween& From(float v);
  Tween& From(Vec3 v);

  // Stops the tween where it is (complete: jump to the end value and call back).
  void Kill(bool complete = false);
  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }

  // Kills every tween on an object (its group, scale, position).
  static int KillTweensOf(const SceneObject* obj, bool complete = false);
  static int ActiveCount();
  // Advances every tween; the engine calls this once per frame.
  static void AdvanceAll(float dt);
  // Kills everything without callbacks (tests, shutdown).
  static void KillAll();

  struct State;

 private:
  explicit Tween(std::shared_ptr<State> s) : s_(std::move(s)) {}
  static Tween Start(std::shared_ptr<State> s);
  std::shared_ptr<State> s_;
};
