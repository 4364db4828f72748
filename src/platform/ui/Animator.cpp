/*
 * Runs layered animation states on a scene object and writes their sampled values into transforms,
 * canvas groups, graphics and sprites. The frame registry calls Advance, which for each layer
 * takes due transitions, moves the state's time, fires the events passed, checks transitions again
 * and poses. Play, CrossFade and transitions start a state through Enter, which resolves the track
 * targets, records where a cross-fade begins and poses at once. Layers hold raw pointers into a
 * controller, so builtFor_ records which one they belong to and EnsureLayers rebuilds them when it
 * changes. Event handlers may play another state or disable the object, so isLive and the layer's
 * serial are checked after events fire.
 */
#include "platform/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/FrameRegistry.h"
#include "platform/core/IdleMotion.h"
#include "platform/core/World.h"
#include "platform/system/Log.h"
#include "platform/system/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteRenderer.h"
#include "platform/ui/Text.h"

// Sections: registry and frame hook, controller and play, advancing, posing.

namespace {

// ---------------------------------------------------------------- registry

void AdvanceAnimator(Animator& a, float dt) { a.Advance(a.decorative ? a.DecorativeDelta(dt) : dt); }
using Registry = FrameRegistry<Animator, AdvanceAnimator>;

// Bounds the chain one CheckTransitions call may follow. Two states that lead to each other at
// exitTime 0 would otherwise loop forever within a frame.
constexpr int kMaxTransitionsPerUpdate = 8;
// Sums of fixed steps drift by a few ulps. Event windows and exit times are
// read this much late, so an event at 0.5 s fires at the fifth 0.1 s step
// whether the sum came out a hair below or above (and never twice: the
// windows of successive frames still meet end to end).
constexpr float kSlack = 1e-5f;

}  // namespace

// ---------------------------------------------------------------- controller and play

bool Animator::LoadController(const std::string& path) {
  controller = AnimatorController::Load(path);
  // Forgetting the old controller forces a rebuild even when the cache hands back the same
  // pointer, so loading the same path again still restarts the layers.
  builtFor_.reset();
  if (isLive()) ResetToDefaults();
  return controller != nullptr;
}

int Animator::layerCount() const { return controller ? static_cast<int>(controller->layers.size()) : 0; }

void Animator::EnsureLayers() {
  // Compares controller identity, not content, so this is cheap enough to run on every Advance and
  // play request.
  if (builtFor_ == controller && layers_.size() == static_cast<size_t>(layerCount())) return;
  // A controller set or swapped after enabling: start it at its defaults.
  builtFor_ = controller;
  layers_.assign(layerCount(), LayerRun{});
  if (isLive()) ResetToDefaults();
}

void Animator::ResetToDefaults() {
  builtFor_ = controller;
  layers_.assign(layerCount(), LayerRun{});
  for (int i = 0; i < layerCount(); ++i) {
    const AnimLayer& l = controller->layers[i];
    layers_[i] = LayerRun{};
    // A layer without a default state keeps a null state, and Advance passes over it until
    // something is played there.
    if (!l.defaultState.empty()) Enter(layers_[i], i, l.Find(l.defaultState), 0);
  }
}

void Animator::OnEnable() {
  Registry::Enable(this, registered_);
  restingSince_ = -1;
  // The first enable resets even with keepStateOnDisable, because there is no earlier state to
  // keep. A reset also drops triggers set while the object was disabled.
  if (!keepStateOnDisable || !posedOnce_) {
    triggers_.clear();
    ResetToDefaults();
  }
  posedOnce_ = true;
  std::vector<Pending> pending;
  // Replayed after the defaults so that a requested state replaces them. Swapping into a local
  // leaves pending_ free to take new requests if one of these plays disables the object.
  pending.swap(pending_);
  for (const Pending& p : pending) PlayImpl(p.state, p.layer, p.normalizedTime, p.fade);
}

void Animator::OnDisable() { Registry::Disable(this, registered_); }

void Animator::OnDestroy() { OnDisable(); }

bool Animator::HasState(int layer, const std::string& state) const {
  // Asks the controller rather than the layers, so it also answers before the animator has been
  // enabled.
  return controller && layer >= 0 && layer < layerCount() && controller->layers[layer].Find(state);
}

const std::string& Animator::currentStateName(int layer) const {
  static const std::string none;
  // Until EnsureLayers has run for a newly assigned controller, the layers still describe the old
  // one, so no state is reported.
  if (layer < 0 || static_cast<size_t>(layer) >= layers_.size() || !layers_[layer].state || builtFor_ != controller)
    return none;
  return layers_[layer].state->name;
}

float Animator::normalizedTime(int layer) const {
  if (layer < 0 || static_cast<size_t>(layer) >= layers_.size() || builtFor_ != controller) return 0;
  const LayerRun& r = layers_[layer];
  if (!r.state) return 0;
  // Time is not wrapped for loops: 1.25 s into a 0.5 s loop gives 2.5, two full passes and half of
  // the third. A state with no length counts as finished.
  return r.state->length > 0 ? r.time / r.state->length : 1.0f;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  PlayImpl(state, layer, normalizedTime, 0);
}

void Animator::CrossFade(const std::string& state, float duration, int layer, float normalizedTime) {
  // The current state is left alone, as Play with kKeepTime does.
  if (isLive() && IsInState(state, layer)) return;
  PlayImpl(state, layer, normalizedTime, std::max(0.0f, duration));
}

// Common path of Play and CrossFade. The controller, layer and state are checked before the live
// test, so a bad request is logged at once instead of being queued, and the current state is left
// untouched.
void Animator::PlayImpl(const std::string& state, int layer, float normalizedTime, float fade) {
  const std::string where = owner() ? owner()->Path() : std::string("?");
  if (!controller) {
    Log::Warning("Animator: no controller on " + where + ", cannot play " + state);
    return;
  }
  if (layer < 0 || layer >= layerCount()) {
    Log::Warning("Animator: no layer " + std::to_string(layer) + " on " + where + " for state " + state);
    return;
  }
  EnsureLayers();
  const AnimState* st = controller->layers[layer].Find(state);
  if (!st) {
    Log::Warning("Animator: unknown state \"" + state + "\" on " + where);
    return;
  }
  if (!isLive()) {
    // Remembered until the object is enabled; the last request per layer wins.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.layer == layer; }),
                   pending_.end());
    // The time is stored as given, so kKeepTime is resolved on enabling, against the state the
    // layer has by then.
    pending_.push_back({state, layer, normalizedTime, fade});
    return;
  }
  EnsureLayers();
  LayerRun& run = layers_[layer];
  // kKeepTime is negative infinity and has to be replaced before the multiplication below, which
  // needs a finite number.
  if (std::isinf(normalizedTime) && normalizedTime < 0) {
    if (run.state == st) return;
    normalizedTime = 0;
  }
  // Converts a fraction of the state to seconds: 0.5 of a 2 s state starts at 1 s.
  Enter(run, layer, st, normalizedTime * st->length, fade);
}

void Animator::SetTrigger(const std::string& name) {
  // Triggers form a set, so setting one twice before it is consumed still causes one transition.
  // They are shared by the layers: one consumed by a lower layer is gone when the next layer
  // looks.
  if (std::find(triggers_.begin(), triggers_.end(), name) == triggers_.end()) triggers_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) {
  triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), name), triggers_.end());
}

bool Animator::ConsumeTrigger(const std::string& name) {
  auto it = std::find(triggers_.begin(), triggers_.end(), name);
  if (it == triggers_.end()) return false;
  triggers_.erase(it);
  return true;
}

// Starts a state on a layer and poses it immediately. A null state is allowed and leaves the layer
// idle with no targets.
void Animator::Enter(LayerRun& run, int layer, const AnimState* st, float timeSec, float fade) {
  run.state = st;
  run.time = timeSec;
  run.justEntered = true;
  // Entered during a frame, the state holds its start time for that frame's update. Entered
  // between frames it gets -1, which matches no frame, so the next update already moves it.
  run.enteredFrame = World::Get().inFrame() ? Time::frameCount() : -1;
  // Marks re-entry of the same state too, which comparing state pointers would miss.
  ++run.serial;
  run.targets.clear();
  if (!st) return;
  SceneObject* self = owner();
  for (const AnimTrack& tr : st->tracks) {
    SceneObject* t = tr.path.empty() ? self : self->Find(tr.path);
    if (!t) Log::Warning("Animator: " + st->name + ": no object " + tr.path + " under " + self->Path());
    // An entry is added even when the object is missing, because targets are matched to tracks by
    // index. Pose skips the empty ones.
    run.targets.push_back({t, t ? FindAnimated(t, tr.property) : nullptr});
  }
  run.fadeDuration = fade;
  run.fadeElapsed = 0;
  // The starting values must be read before Pose below overwrites them. A track without an object
  // stores its own sample, which keeps fadeFrom in step with the tracks.
  run.fadeFrom.clear();
  if (fade > 0)
    for (size_t i = 0; i < st->tracks.size(); ++i) {
      SceneObject* obj = run.targets[i].obj.get();
      run.fadeFrom.push_back(obj ? ReadValue(obj, run.targets[i].comp.get(), st->tracks[i].property)
                                 : st->tracks[i].Sample(timeSec));
    }
  Pose(run);
}

// ---------------------------------------------------------------- advancing

void Animator::FireEvents(const AnimState& st, float from, float to, bool inclusiveFrom) {
  // Time that ran backwards gives an empty window, so negative speeds fire nothing.
  if (st.events.empty() || to < from) return;
  auto fire = [&](const AnimEvent& e) {
    bool handled = false;
    // Copy: a handler may add components.
    std::vector<Component*> comps;
    for (const auto& c : owner()->components()) comps.push_back(c.get());
    // The handler call stands to the left of the ||, so each live component receives the event
    // even after another has handled it.
    for (Component* c : comps)
      if (c != this && c->isLive()) handled = c->OnAnimationEvent(e.name) || handled;
    if (!handled) Log::Warning("Animator: no handler for event " + e.name + " on " + owner()->Path());
  };
  // The window leaves out its start and includes its end, except on entry, when the start counts
  // too. After a step ending at 0.5, an event at 0.5 has fired and the window from 0.5 to 0.6
  // skips it.
  auto inWindow = [&](float t) { return (inclusiveFrom ? t >= from - kSlack : t > from + kSlack) && t <= to + kSlack; };
  if (!st.loop || st.length <= 0) {
    for (const AnimEvent& e : st.events)
      if (inWindow(e.time)) fire(e);
    return;
  }
  // Walk loop by loop so an event fires once per pass.
  const float L = st.length;
  // Starts at the pass containing the window's start. With a 1 s loop and a window from 1.95 to
  // 2.05, pass 1 fires an event at time 1 (its end) and pass 2 fires one at time 0. Stepping back
  // by the slack can give -1 at time 0, hence the lower bound.
  double cycle = std::max(0.0, std::floor(static_cast<double>(from - kSlack) / L));
  while (cycle * L <= to + kSlack) {
    const float base = static_cast<float>(cycle * L);
    for (const AnimEvent& e : st.events)
      if (e.time < L && inWindow(base + e.time)) fire(e);
    // An event at the very end belongs to the pass it closes.
    for (const AnimEvent& e : st.events)
      if (e.time >= L && inWindow(base + L)) fire(e);
    cycle += 1;
  }
}

void Animator::CheckTransitions(int layer) {
  LayerRun& run = layers_[layer];
  const AnimLayer& l = controller->layers[layer];
  for (int guard = 0; guard < kMaxTransitionsPerUpdate && run.state; ++guard) {
    const AnimTransition* take = nullptr;
    // Any-state transitions go first, so they win over the current state's own when both could be
    // taken.
    for (const AnimTransition& t : l.anyState)
      if (std::find(triggers_.begin(), triggers_.end(), t.trigger) != triggers_.end()) {
        take = &t;
        break;
      }
    // Left unwrapped like normalizedTime, so a looping state that has passed exitTime 1 keeps
    // meeting that condition in later passes.
    const float nt = run.state->length > 0 ? run.time / run.state->length : 1.0f;
    if (!take)
      for (const AnimTransition& t : run.state->transitions) {
        // A negative exitTime means no time condition. A transition with both a trigger and an
        // exit time waits until both hold, and the trigger stays set meanwhile.
        const bool timeOk = t.exitTime < 0 || nt >= t.exitTime - kSlack;
        const bool trigOk =
            t.trigger.empty() || std::find(triggers_.begin(), triggers_.end(), t.trigger) != triggers_.end();
        if (timeOk && trigOk) {
          take = &t;
          break;
        }
      }
    if (!take) return;
    if (!take->trigger.empty()) ConsumeTrigger(take->trigger);
    // Time past the exit point carries into the next state.
    float carry = 0;
    // A 0.5 s state with exitTime 1 that has reached 0.53 s hands 0.03 s on, so chained clips do
    // not lose time to frame steps. Triggered transitions start at 0.
    if (take->exitTime >= 0 && take->trigger.empty())
      carry = std::max(0.0f, run.time - take->exitTime * run.state->length);
    const AnimState* next = l.Find(take->to);
    // Enter overwrites both fields, so they are saved first.
    const int64_t frame = run.enteredFrame;
    const bool wasFresh = run.justEntered;
    Enter(run, layer, next, 0, take->duration);
    if (carry > 0 && next) {
      // The carried time counts as already elapsed in this state.
      run.enteredFrame = frame;
      run.justEntered = wasFresh;
      const float from = run.time;
      run.time = carry;
      run.fadeElapsed = carry;
      const int serial = run.serial;
      FireEvents(*next, from, run.time, true);
      // A handler disabled the object or started another state, and continuing would move or pose
      // the wrong one.
      if (!isLive() || run.serial != serial) return;
      // Left set, the next Advance would use an inclusive window starting at the carried time and
      // fire an event lying exactly there a second time.
      run.justEntered = false;
      Pose(run);
    }
  }
}

void Animator::Advance(float dt) {
  if (!controller) return;
  EnsureLayers();
  const int64_t frame = Time::frameCount();
  for (int i = 0; i < layerCount(); ++i) {
    if (!isLive()) return;
    // Takes transitions for triggers set since the last update before time moves, so a state
    // entered here is posed at its start this frame.
    CheckTransitions(i);
    LayerRun& run = layers_[i];
    if (!run.state) continue;
    const AnimState& st = *run.state;
    const int serial = run.serial;
    const bool fresh = run.justEntered;
    run.justEntered = false;
    const float from = run.time;
    // The fade follows the animator's speed but not the state's: at speed 2, a 0.2 s fade takes
    // 0.1 s of frame time.
    if (!(fresh && run.enteredFrame == frame)) {
      run.time += dt * speed * st.speed;
      run.fadeElapsed += dt * speed;
    }
    if (run.time < 0) run.time = 0;
    FireEvents(st, from, run.time, fresh);
    // The state started by the handler was already posed by Enter, and st no longer describes this
    // layer.
    if (!isLive() || run.serial != serial) continue;
    // The second check catches exit times reached by this very step, in the same frame. Layers
    // then pose in index order, so where two animate the same property the later one wins.
    CheckTransitions(i);
    if (!isLive()) return;
    Pose(layers_[i]);
  }
}

float Animator::DecorativeDelta(float dt) {
  bool plainLoop = controller && pending_.empty() && !layers_.empty();
  // One layer that is fading, newly entered, idle or not looping is enough to run the whole
  // animator at full rate.
  for (const LayerRun& r : layers_)
    plainLoop = plainLoop && r.state && r.state->loop && r.fadeDuration <= 0 && !r.justEntered;
  if (!plainLoop) {
    restingSince_ = -1;
    return dt;
  }
  const float d = IdleMotion::Delta();
  if (!IdleMotion::settled()) {
    restingSince_ = -1;
    return d;
  }
  // A zero step holds the pose. Once fidgetEvery has passed, clearing restingSince_ lets the
  // animator run until the next cycle end, where it rests again.
  if (restingSince_ >= 0) {
    if (IdleMotion::calmTime() - restingSince_ < IdleMotion::fidgetEvery) return 0;
    restingSince_ = -1;  // one more cycle
    return d;
  }
  // Come to rest where the first layer's current cycle ends (a loop's end
  // pose is its start pose).
  const LayerRun& r = layers_[0];
  const float rate = speed * r.state->speed, len = r.state->length;
  // Without forward motion or a length there is no cycle end to stop at, and the division below
  // needs a positive rate.
  if (d <= 0 || rate <= 0 || len <= 0) return d;
  const float end = (std::floor(r.time / len) + 1) * len;
  if (r.time + d * rate < end) return d;
  restingSince_ = IdleMotion::calmTime();
  // A shortened step that lands on the cycle end. With length 2, time 3.9, rate 1 and a step of
  // 0.25, the end is 4 and the result 0.1. Dividing by rate undoes the speeds Advance multiplies
  // by.
  return (end - r.time) / rate;
}

void Animator::Evaluate() {
  for (LayerRun& r : layers_) Pose(r);
}

// ---------------------------------------------------------------- posing

Vec4 Animator::ReadValue(SceneObject* obj, Component* comp, AnimProperty p) {
  // Packs values in the layout Apply unpacks, so the two must change together. Position leaves z
  // at 0 because Apply keeps the object's own z.
  const Transform& x = obj->transform();
  switch (p) {
    case AnimProperty::Position: {
      const Vec3 v = x.isRect() ? Vec3(x.anchoredPosition()) : x.localPosition();
      return {v.x, v.y, 0, 0};
    }
    case AnimProperty::Scale: {
      const Vec3 s = x.localScale();
      return {s.x, s.y, s.z, 0};
    }
    case AnimProperty::Rotation:
      return {x.localRotation(), 0, 0, 0};
    case AnimProperty::Alpha:
      if (auto* g = dynamic_cast<CanvasGroup*>(comp)) return {g->alpha, 0, 0, 0};
      return {1, 0, 0, 0};
    case AnimProperty::Color:
    case AnimProperty::TextColor:
      if (auto* g = dynamic_cast<Graphic*>(comp)) return {g->color.r, g->color.g, g->color.b, g->color.a};
      return {1, 1, 1, 1};
    default:
      return {};
  }
}

Component* Animator::FindAnimated(SceneObject* obj, AnimProperty p) {
  switch (p) {
    case AnimProperty::Alpha:
    case AnimProperty::Interactable:
    case AnimProperty::BlocksRaycasts:
      return obj->GetComponent<CanvasGroup>();
    case AnimProperty::Color: {
      // The image (or sprite) colour: the first graphic that is not a label.
      Graphic* any = nullptr;
      for (const auto& c : obj->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get())) {
          if (!dynamic_cast<TextGraphic*>(g)) return g;
          if (!any) any = g;
        }
      // An object with nothing but labels still gets its colour animated, through the first label.
      return any;
    }
    case AnimProperty::TextColor:
      return obj->GetComponent<TextGraphic>();
    case AnimProperty::Sprite:
      if (auto* im = obj->GetComponent<Image>()) return im;
      return obj->GetComponent<SpriteRenderer>();
    default:
      return nullptr;
  }
}

namespace {

// Where in the state a layer that has run `time` seconds stands.
float StateTime(const AnimState& st, float time) {
  // A non-looping state stays on its last pose while its time keeps growing.
  if (!(st.loop && st.length > 0)) return std::min(time, st.length);
  // In a 0.5 s loop, 1.25 s becomes 0.25 s, while exactly 1 s becomes 0.5 s.
  const float t = std::fmod(time, st.length);
  // At an exact multiple the pass has just completed: show its end, not its start.
  return t == 0 && time > 0 ? st.length : t;
}

// Transform tracks need no component; the others animate one of the object's.
bool NeedsComponent(AnimProperty p) {
  return p != AnimProperty::Position && p != AnimProperty::Scale && p != AnimProperty::Rotation &&
         p != AnimProperty::Active;
}

void ApplySprite(Component* comp, const AnimTrack& tr, float t) {
  // Sprites run parallel to the keys, so the key index picks the sprite. The bounds check also
  // covers a track without sprites.
  const size_t k = tr.KeyAt(t);
  if (k >= tr.sprites.size()) return;
  if (auto* im = dynamic_cast<Image*>(comp))
    im->sprite = tr.sprites[k];
  else if (auto* sr = dynamic_cast<SpriteRenderer*>(comp))
    sr->sprite = tr.sprites[k];
}

// Sets one track's value `v` (sampled at `t`) on the object or its component.
void Apply(SceneObject* obj, Component* comp, const AnimTrack& tr, const Vec4& v, float t) {
  // The unchecked casts below rely on comp coming from FindAnimated for this same property, and on
  // Pose skipping tracks whose component is missing.
  Transform& x = obj->transform();
  switch (tr.property) {
    case AnimProperty::Position:
      if (x.isRect())
        x.SetAnchoredPosition({v.x, v.y});
      else
        x.SetLocalPosition({v.x, v.y, x.localPosition().z});
      break;
    case AnimProperty::Scale:
      // A zero z scale is replaced by 1.
      x.SetLocalScale({v.x, v.y, v.z == 0 ? 1.0f : v.z});
      break;
    case AnimProperty::Rotation:
      x.SetLocalRotation(v.x);
      break;
    case AnimProperty::Alpha:
      static_cast<CanvasGroup*>(comp)->alpha = v.x;
      break;
    case AnimProperty::Color:
    case AnimProperty::TextColor:
      static_cast<Graphic*>(comp)->color = {v.x, v.y, v.z, v.w};
      break;
    case AnimProperty::Active: {
      const bool on = v.x > 0.5f;
      // Called only on a change, since poses repeat this every frame.
      if (obj->activeSelf() != on) obj->SetActive(on);
      break;
    }
    case AnimProperty::Interactable:
      static_cast<CanvasGroup*>(comp)->interactable = v.x > 0.5f;
      break;
    case AnimProperty::BlocksRaycasts:
      static_cast<CanvasGroup*>(comp)->blocksRaycasts = v.x > 0.5f;
      break;
    case AnimProperty::Sprite:
      ApplySprite(comp, tr, t);
      break;
  }
}

}  // namespace

void Animator::Pose(LayerRun& run) {
  if (!run.state) return;
  const AnimState& st = *run.state;
  const float t = StateTime(st, run.time);
  float fadeW = 1;
  if (run.fadeDuration > 0) {
    // At 0.05 s into a 0.2 s fade the weight is 0.25, giving a quarter of the new value and three
    // quarters of the recorded one. Clearing fadeDuration at the end also lets DecorativeDelta
    // treat the layer as a plain loop again.
    fadeW = std::min(1.0f, run.fadeElapsed / run.fadeDuration);
    if (fadeW >= 1 - kSlack) {
      fadeW = 1;
      run.fadeDuration = 0;  // done: later poses need no blend
    }
  }
  for (size_t i = 0; i < st.tracks.size() && i < run.targets.size(); ++i) {
    LayerRun::Target& target = run.targets[i];
    SceneObject* obj = target.obj.get();
    if (!obj) continue;
    const AnimTrack& tr = st.tracks[i];
    Component* comp = target.comp.get();
    if (!comp && NeedsComponent(tr.property)) {
      // Added after the state began, or replaced: look again.
      comp = FindAnimated(obj, tr.property);
      target.comp = comp;
      if (!comp) continue;
    }
    Vec4 v = tr.Sample(t);
    // Stepped tracks take the new state's value at once, since flags and sprites have nothing in
    // between.
    if (fadeW < 1 && !tr.Stepped() && i < run.fadeFrom.size()) {
      const Vec4& a = run.fadeFrom[i];
      v = {Lerp(a.x, v.x, fadeW), Lerp(a.y, v.y, fadeW), Lerp(a.z, v.z, fadeW), Lerp(a.w, v.w, fadeW)};
    }
    Apply(obj, comp, tr, v, t);
  }
}
