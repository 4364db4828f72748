#pragma once
// An animation state machine on a scene object, fed by a controller file in
// assets/anim/. Every animator is advanced once per frame after OnUpdate
// (World post-update phase) by the frame time times `speed`.
//
// Controller JSON (assets/anim/<name>.json):
//   {
//     "defaultState": "Hidden",            // one layer: states at top level
//     "states": { "<state>": <state>, ... },
//     "anyState": [ {"trigger": "Hide", "to": "FadeOut"} ],
//     "layers": [ {"name": "Face", "defaultState": ..., "states": {...}} ]
//   }                                      // "layers" adds layers 1, 2, ...
//   <state> = {
//     "length": 0.5,                       // seconds (default: last key/event)
//     "loop": false, "speed": 1,
//     "tracks": [ {"path": "Panel/Title",  // child path; "" = animator object
//                  "property": "position" | "scale" | "rotation" | "alpha" |
//                              "color" | "textColor" | "active" | "sprite" |
//                              "interactable" | "blocksRaycasts",
//                  "keys": [ [0, [0, -40]], {"t": 0.3, "v": [0, 0], "ease": "outBack"} ]} ],
//     "events": [ {"t": 0.5, "name": "A_TutorialAsEnded"} ],
//     "transitions": [ {"trigger": "Next", "to": "Other"},
//                      {"exitTime": 1, "to": "Idle", "duration": 0.2} ]
//                      // exitTime 1 = when the clip is done; duration = cross-fade
//   }
//   Values: position/scale [x, y] (scale may be one number), rotation degrees,
//   alpha 0..1 (the object's CanvasGroup), color/textColor [r, g, b, a] or
//   "#RRGGBB[AA]", active/interactable/blocksRaycasts true/false (the last two
//   on the CanvasGroup), sprite "sprites/x.svg". A key's "ease" ("linear"
//   default, any Ease name) shapes the segment that ends at it; flag and
//   sprite tracks step. Events call OnAnimationEvent(name) on the
//   components of the animator's object when the clip time passes them.
//
// Timing: a state played (or entered by a transition) during a frame is posed
// at its start time in that frame's animator update and advances from the
// next frame on. normalizedTime is time / length; its integer part counts the
// completed loops. A non-looping state holds its last pose. Triggers stay set
// until a transition consumes them or ResetTrigger clears them.
// Unknown state: one log line, the current state kept.

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/AnimatorController.h"

class Animator : public Component {
 public:
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  std::shared_ptr<const AnimatorController> controller;
  float speed = 1;
  // Keep the current states when the object is disabled and enabled again
  // (otherwise enabling starts every layer at its default state).
  bool keepStateOnDisable = false;
  // Idle decoration (frames hook): while IdleMotion is calm, plain looping
  // states step at the decorative rate and, once settled, rest at the end of
  // a cycle between fidgets. Reactions and cross-fades always run every frame.
  bool decorative = false;

  // Loads (cached) and uses a controller from assets/, e.g. "anim/robot".
  bool LoadController(const std::string& path);

  // Plays `state` on `layer`. normalizedTime kKeepTime: keep playing if it is
  // already the current state, else start at 0. Played while the object is
  // inactive, the state starts when the object is enabled.
  void Play(const std::string& state, int layer = 0, float normalizedTime = kKeepTime);
  // Like Play from normalizedTime, but positions, scales, rotations, alphas
  // and colours blend from where they are to the new state over `duration`
  // seconds (flags and sprites switch at once). Already the current state:
  // nothing changes.
  void CrossFade(const std::string& state, float duration, int layer = 0, float normalizedTime = 0);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool HasState(int layer, const std::string& state) const;
  bool HasState(const std::string& state) const { return HasState(0, state); }

  // Current state of a layer ("" when none).
  const std::string& currentStateName(int layer = 0) const;
  bool IsInState(const std::string& state, int layer = 0) const { return currentStateName(layer) == state; }
  float normalizedTime(int layer = 0) const;
  int layerCount() const;

  // Advances by dt seconds (times speed); the engine calls this once per frame.
  void Advance(float dt);
  // Poses every layer at its current time without advancing.
  void Evaluate();
  // The step a decorative animator takes this frame, out of the frame's dt.
  float DecorativeDelta(float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct LayerRun {
    const AnimState* state = nullptr;
    float time = 0;  // seconds into the state
    bool justEntered = false;
    int64_t enteredFrame = -1;
    int serial = 0;  // bumped on every entry, so a handler's Play is noticed
    struct Target {
      Ref<SceneObject> obj;
      Ref<Component> comp;  // the animated component (group, graphic, label), found once
    };
    std::vector<Target> targets;  // per track
    // Cross-fade: each track's value when the state began, blended away from
    // over fadeDuration seconds.
    float fadeDuration = 0;
    float fadeElapsed = 0;
    std::vector<Vec4> fadeFrom;
  };
  void EnsureLayers();
  void Enter(LayerRun& run, int layer, const AnimState* st, float timeSec, float fade = 0);
  void PlayImpl(const std::string& state, int layer, float normalizedTime, float fade);
  static Vec4 ReadValue(SceneObject* obj, Component* comp, AnimProperty p);
  void Pose(LayerRun& run);
  static Component* FindAnimated(SceneObject* obj, AnimProperty p);
  void FireEvents(const AnimState& st, float from, float to, bool inclusiveFrom);
  void CheckTransitions(int layer);
  bool ConsumeTrigger(const std::string& name);
  void ResetToDefaults();

  std::vector<LayerRun> layers_;
  std::vector<std::string> triggers_;
  struct Pending {
    std::string state;
    int layer;
    float normalizedTime;
    float fade;
  };
  std::vector<Pending> pending_;
  bool registered_ = false;
  double restingSince_ = -1;  // IdleMotion calm time it came to rest at; -1 moving
  bool posedOnce_ = false;
  std::shared_ptr<const AnimatorController> builtFor_;
};
