#pragma once
// The data of an animation state machine: layers of named states, each state a
// clip of keyed tracks with events and transitions. Loaded from JSON (the
// format is described at the top of Animator.h) and shared by every Animator
// that uses the same file.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/media/Sprite.h"
#include "platform/ui/AnimationCurve.h"

enum class AnimProperty {
  Position,        // anchoredPosition on a rect transform, local position otherwise
  Scale,           // local scale
  Rotation,        // local rotation, degrees counter-clockwise
  Alpha,           // alpha of the CanvasGroup on the object
  Color,           // colour of the Graphic on the object (image, sprite renderer)
  TextColor,       // colour of the text label on the object
  Active,          // the object's active flag (stepped)
  Sprite,          // sprite of the Image or SpriteRenderer on the object (stepped)
  Interactable,    // interactable flag of the CanvasGroup on the object (stepped)
  BlocksRaycasts,  // blocksRaycasts flag of the CanvasGroup on the object (stepped)
};

struct AnimKey {
  float time = 0;            // seconds from the state's start
  Vec4 value{};              // x,y(,z,w): position/scale xy, rotation/alpha/active in x, colour rgba
  std::string sprite;        // Sprite tracks
  Ease ease = Ease::Linear;  // shape of the segment that ends at this key
};

struct AnimTrack {
  std::string path;  // child path from the animator's object ("" = the object itself)
  AnimProperty property = AnimProperty::Position;
  std::vector<AnimKey> keys;       // sorted by time
  std::vector<SpriteRef> sprites;  // Sprite tracks: one per key, loaded once

  // Value at a time (held before the first and after the last key).
  Vec4 Sample(float time) const;
  bool Stepped() const {
    return property == AnimProperty::Active || property == AnimProperty::Sprite ||
           property == AnimProperty::Interactable || property == AnimProperty::BlocksRaycasts;
  }
  // Index of the last key at or before `time` (0 before the first).
  size_t KeyAt(float time) const;
};

struct AnimEvent {
  float time = 0;
  std::string name;
};

struct AnimTransition {
  std::string to;
  std::string trigger;  // empty: taken on exit time only
  float exitTime = -1;  // normalized time at which it is taken; < 0: none
  float duration = 0;   // seconds of cross-fade from the pose it leaves
};

struct AnimState {
  std::string name;
  float length = 0;  // seconds; at least the last key/event time
  bool loop = false;
  float speed = 1;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;  // sorted by time
  std::vector<AnimTransition> transitions;
};

struct AnimLayer {
  std::string name;
  std::string defaultState;  // empty: the layer starts with no state
  std::vector<AnimState> states;
  std::vector<AnimTransition> anyState;  // trigger transitions from every state

  const AnimState* Find(const std::string& name) const;
};

class AnimatorController {
 public:
  std::string name;  // file name without folder and extension
  std::vector<AnimLayer> layers;

  // Parses a controller; nullopt and a reason on malformed input.
  static std::optional<AnimatorController> FromJson(const std::string& text, std::string* error = nullptr);
  // Cached by path under assets/ ("anim/robot" or "anim/robot.json"). Null
  // and one error line when the file is missing or malformed.
  static std::shared_ptr<const AnimatorController> Load(const std::string& path);
  static void ClearCache();
};
