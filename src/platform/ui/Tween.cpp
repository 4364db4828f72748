/*
 * Animates opacity, scale, position or a caller's float over time. The builders fill a State and
 * pass it to Start, which puts it in one shared list; a frame step then advances the entries and
 * drops those no longer alive. A Tween is a handle that shares its State with the list, so
 * settings chained after the builder still take effect, but delay and From are ignored once the
 * start value is taken. Stopping a single tween only clears its alive flag, and its entry goes at
 * the end of the next AdvanceAll.
 */
#include "platform/ui/Tween.h"

#include <algorithm>
#include <vector>

#include "platform/core/FrameRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/system/Time.h"
#include "platform/ui/CanvasGroup.h"

// Sections: state, registry and frame hook, builders, settings, advancing.

// ---------------------------------------------------------------- state

struct Tween::State {
  enum class Kind { Alpha, Scale, Position, Float };
  Kind kind = Kind::Float;
  Ref<SceneObject> obj;  // target object (or owner of a Float tween)
  Ref<CanvasGroup> group;
  bool hasOwner = false;  // a Float tween without an owner lives on its own
  std::function<float()> get;
  std::function<void(float)> set;

  Vec3 from{}, to{};
  bool fromSet = false;
  bool started = false;  // start value taken
  float duration = 0;
  float delay = 0;
  float elapsed = 0;  // seconds into the current pass (after the delay)
  float delayLeft = 0;
  int loops = 1;  // passes in all; -1 for ever
  int pass = 0;   // passes done
  bool useCurve = false;
  Ease ease = Ease::Linear;
  AnimationCurve curve;
  std::function<void()> onComplete;
  int64_t startFrame = -1;
  bool alive = true;

  bool TargetGone() const {
    switch (kind) {
      case Kind::Alpha:
        return !group;
      case Kind::Scale:
      case Kind::Position:
        return !obj;
      case Kind::Float:
        return hasOwner && !obj;
    }
    return true;
  }
  Vec3 Read() const {
    switch (kind) {
      case Kind::Alpha:
        return {group->alpha, 0, 0};
      case Kind::Scale:
        return obj->transform().localScale();
      case Kind::Position: {
        const Transform& t = obj->transform();
        return t.isRect() ? Vec3(t.anchoredPosition()) : t.localPosition();
      }
      case Kind::Float:
        return {get ? get() : 0.0f, 0, 0};
    }
    return {};
  }
  void Write(Vec3 v) {
    switch (kind) {
      case Kind::Alpha:
        group->alpha = v.x;
        break;
      case Kind::Scale:
        obj->transform().SetLocalScale(v);
        break;
      case Kind::Position: {
        Transform& t = obj->transform();
        // Has to choose the same way as Read; a plain transform keeps its own z, as targets are
        // 2D.
        if (t.isRect())
          t.SetAnchoredPosition(v.xy());
        else
          t.SetLocalPosition({v.x, v.y, t.localPosition().z});
        break;
      }
      case Kind::Float:
        if (set) set(v.x);
        break;
    }
  }
  float Shape(float u) const { return useCurve ? curve.Evaluate(u) : EaseValue(ease, u); }
  // Pose at a fraction of the current pass (odd passes run backwards).
  void PoseAt(float u) {
    // From 0 to 10 with linear easing, u 0.25 writes 2.5 on pass 0 and 7.5 on pass 1, where the
    // curve is read at 0.75.
    const bool back = (pass % 2) == 1;
    const float k = Shape(back ? 1 - u : u);
    Write(Vec3::Lerp(from, to, k));
  }
  // Put off until the tween first poses, so after a delay it starts from the value the target
  // holds then.
  void TakeStart() {
    if (started) return;
    started = true;
    if (!fromSet) from = Read();
  }
  const SceneObject* Target() const {
    if (kind == Kind::Alpha) return group ? group->owner() : nullptr;
    return obj.get();
  }
};

// ---------------------------------------------------------------- registry

namespace {

// Sums of fixed steps drift by a few ulps: a pass that is this close to its
// end has ended (else a 1 s tween at 0.1 s steps could take 11 frames).
constexpr float kSlack = 1e-5f;

std::vector<std::shared_ptr<Tween::State>>& Live() {
  static std::vector<std::shared_ptr<Tween::State>> v;
  return v;
}

void InstallHook() {
  static bool installed = false;
  AddFrameStepOnce(installed, Tween::AdvanceAll);
}

}  // namespace

Tween Tween::Start(std::shared_ptr<State> s) {
  InstallHook();
  // Stays -1 outside a frame, so AdvanceAll does not take the tween for one started during the
  // current frame.
  s->startFrame = World::Get().inFrame() ? Time::frameCount() : -1;
  if (s->TargetGone()) {
    s->alive = false;
    return Tween(std::move(s));
  }
  // Two tweens driving one value would fight, and the longer one would win at
  // the end whatever was asked last: the newer one takes over.
  if (s->kind != State::Kind::Float)
    for (auto& other : Live())
      if (other->alive && other->kind == s->kind && !other->TargetGone() && other->Target() == s->Target())
        other->alive = false;
  Live().push_back(s);
  return Tween(std::move(s));
}

// ---------------------------------------------------------------- builders

Tween Tween::Alpha(CanvasGroup* group, float to, float duration) {
  auto s = std::make_shared<State>();
  s->kind = State::Kind::Alpha;
  s->group = group;
  s->to = {to, 0, 0};
  s->duration = duration;
  return Start(std::move(s));
}

Tween Tween::Scale(SceneObject* obj, float to, float duration) { return Scale(obj, Vec3{to, to, to}, duration); }

Tween Tween::Scale(SceneObject* obj, Vec3 to, float duration) {
  auto s = std::make_shared<State>();
  s->kind = State::Kind::Scale;
  s->obj = obj;
  s->to = to;
  s->duration = duration;
  return Start(std::move(s));
}

Tween Tween::Position(SceneObject* obj, Vec2 to, float duration) {
  auto s = std::make_shared<State>();
  s->kind = State::Kind::Position;
  s->obj = obj;
  s->to = Vec3(to);
  s->duration = duration;
  return Start(std::move(s));
}

Tween Tween::Float(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                   SceneObject* owner) {
  auto s = std::make_shared<State>();
  s->kind = State::Kind::Float;
  s->get = std::move(get);
  s->set = std::move(set);
  s->obj = owner;
  // Remembered because a null obj alone cannot tell a tween without an owner from one whose owner
  // has gone.
  s->hasOwner = owner != nullptr;
  s->to = {to, 0, 0};
  s->duration = duration;
  return Start(std::move(s));
}

// ---------------------------------------------------------------- settings

Tween& Tween::SetEase(Ease ease) {
  if (s_) {
    s_->ease = ease;
    s_->useCurve = false;
  }
  return *this;
}

Tween& Tween::SetEase(AnimationCurve curve) {
  if (s_) {
    s_->curve = std::move(curve);
    s_->useCurve = true;
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (s_ && !s_->started) {
    s_->delay = std::max(0.0f, seconds);
    s_->delayLeft = s_->delay;
  }
  return *this;
}

Tween& Tween::SetLoopPingPong(int loops) {
  // Any negative count means endless, and 0 is raised to 1: -5 gives -1, 3 stays 3.
  if (s_) s_->loops = loops < 0 ? -1 : std::max(1, loops);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (s_) s_->onComplete = std::move(fn);
  return *this;
}

Tween& Tween::From(float v) { return From(Vec3{v, v, v}); }

Tween& Tween::From(Vec3 v) {
  if (s_ && !s_->started) {
    if (s_->kind == State::Kind::Alpha || s_->kind == State::Kind::Float) v = {v.x, 0, 0};
    s_->from = v;
    s_->fromSet = true;
  }
  return *this;
}

bool Tween::IsActive() const { return s_ && s_->alive && !s_->TargetGone(); }

void Tween::Kill(bool complete) {
  if (!IsActive()) return;
  // The completion callback may reassign this handle, so the state is held by its own reference.
  std::shared_ptr<State> s = s_;
  s->alive = false;
  if (complete) {
    // A tween killed before its first pose has no start value yet, and an even count writes it.
    s->TakeStart();
    // The end of the last pass: the target for an odd count, the start for an even one.
    const bool endsBack = s->loops > 0 && s->loops % 2 == 0;
    s->Write(endsBack ? s->from : s->to);
    if (s->onComplete) {
      // Run from a local, so the callback may set a new OnComplete on this tween without replacing
      // the function being run.
      auto fn = std::move(s->onComplete);
      fn();
    }
  }
}

int Tween::KillTweensOf(const SceneObject* obj, bool complete) {
  if (!obj) return 0;
  // Collected first, because a completion callback may start tweens and so grow the list during
  // the walk.
  std::vector<std::shared_ptr<State>> hit;
  for (auto& s : Live())
    if (s->alive && !s->TargetGone() && s->Target() == obj) hit.push_back(s);
  for (auto& s : hit) Tween(s).Kill(complete);
  return static_cast<int>(hit.size());
}

int Tween::ActiveCount() {
  int n = 0;
  for (auto& s : Live())
    if (s->alive && !s->TargetGone()) ++n;
  return n;
}

void Tween::KillAll() {
  // Handles held elsewhere share these states and would still report active if only the list were
  // cleared.
  for (auto& s : Live()) s->alive = false;
  Live().clear();
}

// ---------------------------------------------------------------- advancing

void Tween::AdvanceAll(float dt) {
  auto& live = Live();
  const int64_t frame = Time::frameCount();
  // Index loop: callbacks may start new tweens (appended, first advanced next frame).
  const size_t n = live.size();
  // The second bound covers a callback that calls KillAll, which empties the list in the middle of
  // the walk.
  for (size_t i = 0; i < n && i < live.size(); ++i) {
    std::shared_ptr<State> s = live[i];
    if (!s->alive) continue;
    if (s->TargetGone()) {
      s->alive = false;
      continue;
    }
    if (s->startFrame == frame) {
      // Started during this frame: nothing has elapsed yet.
      if (s->delay <= 0) {
        // Posed at once, so a From value is applied in this frame rather than first on the next
        // one.
        s->TakeStart();
        s->PoseAt(0);
      }
      continue;
    }
    float left = dt;
    if (s->delayLeft > 0) {
      // The step's remainder after the delay goes to the tween: with 0.03 s of delay left, a 0.1 s
      // step adds 0.07 s to elapsed.
      const float used = std::min(left, s->delayLeft);
      s->delayLeft -= used;
      left -= used;
      if (s->delayLeft > kSlack) continue;
      s->delayLeft = 0;
    }
    s->TakeStart();
    s->elapsed += left;
    bool finished = false;
    if (s->duration <= 0) {
      // Zero length: every pass completes at once.
      s->pass = s->loops < 0 ? 1 : s->loops;
      finished = s->loops >= 0;
      // An endless tween has no end to land on; pass 1 is odd, so PoseAt(1) reads the curve at 0
      // on each step.
      if (!finished) {
        s->PoseAt(1);
        continue;
      }
    } else {
      // One long step may cover several passes: duration 0.2 with 0.5 elapsed moves on two passes
      // and leaves 0.1 in the third.
      while (s->elapsed >= s->duration - kSlack) {
        s->elapsed = std::max(0.0f, s->elapsed - s->duration);
        ++s->pass;
        if (s->loops >= 0 && s->pass >= s->loops) {
          finished = true;
          break;
        }
      }
    }
    if (finished) {
      // Cleared before the callback, so IsActive is already false inside it and a Kill there does
      // nothing.
      s->alive = false;
      // Lands exactly on an end value, whatever the easing curve gives there: 1 or 3 passes end on
      // to, 2 on from.
      const bool endsBack = s->loops % 2 == 0;
      s->Write(endsBack ? s->from : s->to);
      if (s->onComplete) {
        auto fn = std::move(s->onComplete);
        fn();
      }
    } else {
      s->PoseAt(s->elapsed / s->duration);
    }
  }
  // Erased only after the walk, since erasing inside it would shift the indices.
  live.erase(std::remove_if(live.begin(), live.end(), [](const auto& s) { return !s->alive; }), live.end());
}
