#pragma once
// A curve animation shared by many players: the shape (a curve from progress
// 0..1 to a blend factor), the length of one pass, and sounds at points of the
// pass. Assets live for the whole run and are shared by reference, so the
// sounds' played flags are shared by every player running the same asset.
//
// Named assets come from assets/data/animations*.json (see AnimationAssets).

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/AnimationCurve.h"

struct AudioEffectSO;

struct SoundOnTimeAnim {
  float time = 0;  // a point of the pass as a fraction 0..1, not seconds
  const AudioEffectSO* audioEffectSO = nullptr;
  bool hasAlreadyBeenPlayed = false;  // run-time flag, cleared at the start of every run
};

class AnimationSO {
 public:
  AnimationCurve animationCurve;
  float animTime = 0.5f;
  std::vector<SoundOnTimeAnim> soundsOnTime;
  Vec2 p1{0, 0};
  Vec2 p2{0, 0};
  std::string name;  // the asset's name, for logs

  // The cubic-bezier(p1, p2) timing curve, read as y over x, as two weighted
  // keys. Control x values of 0 or 1 are nudged inside (0, 1) so the tangents
  // stay finite.
  void CreateBezier();
  // Presets only set the points; call CreateBezier afterwards.
  void SetPointValuesAsEaseIn();
  void SetPointValuesAsEaseOut();
  void SetPointValuesAsEaseInOut();
  void ResetSoundsPlayedFlag();

  // JSON form: {"animTime": 0.3, "curve": <AnimationCurve JSON>,
  //   "bezier": [x1, y1, x2, y2] (instead of "curve", via CreateBezier),
  //   "sounds": [{"time": 0.5, "effect": "<effect name>"}]}.
  // Effect names are those of AudioEffects::Get.
  static bool FromJson(const nlohmann::json& j, AnimationSO& out, std::string* error = nullptr);
};

// The game's named curve animations, loaded once from assets/data/animations*.json
// (an object of name -> AnimationSO JSON) and kept for the run.
class AnimationAssets {
 public:
  // The named asset; null (and an error logged once per name) when missing.
  static AnimationSO* Get(const std::string& name);
  // Drops the loaded set, so the next Get reloads (tests).
  static void Reset();
};
