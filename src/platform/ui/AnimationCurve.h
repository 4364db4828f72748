#pragma once
// Keyframed curves and the named easings shared by tweens, clips and particles.
//
// Between two keys the curve is a cubic Hermite spline of their tangents, or,
// when either side of the segment is weighted, a cubic Bézier whose control
// points lie along the tangents at a fraction (the weight) of the segment's
// time span. An unweighted side counts as weight 1/3, where both forms agree.
// So two weighted keys at (0,0) and (1,1) with out tangent p1.y/p1.x, out
// weight p1.x, in tangent (1-p2.y)/(1-p2.x) and in weight 1-p2.x give the
// cubic-bezier(p1, p2) timing curve exactly (see CubicBezier).
//
// Outside the keys the curve holds the first/last value (Clamp), or repeats
// (Loop, PingPong). An infinite tangent makes the segment a step.

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

enum class WeightedMode { None = 0, In = 1, Out = 2, Both = 3 };
enum class CurveWrapMode { Clamp, Loop, PingPong };

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  float inWeight = 1.0f / 3.0f;
  float outWeight = 1.0f / 3.0f;
  WeightedMode weightedMode = WeightedMode::None;

  Keyframe() = default;
  Keyframe(float t, float v, float inTan = 0, float outTan = 0)
      : time(t), value(v), inTangent(inTan), outTangent(outTan) {}
  bool inWeighted() const { return weightedMode == WeightedMode::In || weightedMode == WeightedMode::Both; }
  bool outWeighted() const { return weightedMode == WeightedMode::Out || weightedMode == WeightedMode::Both; }
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  std::vector<Keyframe> keys;  // kept sorted by time (AddKey does that)
  CurveWrapMode preWrapMode = CurveWrapMode::Clamp;
  CurveWrapMode postWrapMode = CurveWrapMode::Clamp;

  // No keys: 0. One key: its value everywhere.
  float Evaluate(float time) const;
  // Inserts in time order; returns the index. A key at an existing time
  // replaces that key.
  int AddKey(const Keyframe& key);
  bool empty() const { return keys.empty(); }
  int length() const { return static_cast<int>(keys.size()); }
  float StartTime() const { return keys.empty() ? 0 : keys.front().time; }
  float EndTime() const { return keys.empty() ? 0 : keys.back().time; }

  static AnimationCurve Constant(float t0, float t1, float value);
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat tangents at both ends (slow in, slow out).
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  // The cubic-bezier(p1, p2) timing curve from (0,0) to (1,1). p1.x and p2.x
  // must lie strictly between 0 and 1.
  static AnimationCurve CubicBezier(Vec2 p1, Vec2 p2);

  // JSON form: {"keys": [{"time", "value", "inTangent", "outTangent",
  // "inWeight", "outWeight", "weightedMode": "none|in|out|both"}, ...],
  // "preWrapMode": "clamp|loop|pingpong", "postWrapMode": ...}. Shorthands:
  // a key may be [time, value] (flat tangents), and a whole curve may be
  // {"bezier": [x1, y1, x2, y2]} or {"linear": [t0, v0, t1, v1]}.
  static std::optional<AnimationCurve> FromJson(const nlohmann::json& j, std::string* error = nullptr);
  nlohmann::json ToJson() const;

 private:
  float EvaluateInside(float t) const;
};

// Named easings of a progress value 0..1 (Back overshoots).
enum class Ease {
  Linear,
  Step,  // holds 0 until progress reaches 1
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
  InOutBack,
};

float EaseValue(Ease ease, float t);
// "linear", "step", "inQuad", "outQuad", "inOutQuad", "inCubic", ...;
// case-insensitive, also accepts "easeInQuad" and "ease-in-out-quad".
std::optional<Ease> ParseEase(const std::string& name);

// y of the cubic-bezier(p1, p2) timing curve at progress x, solved for the
// curve parameter by Newton's method with a bisection fallback.
float CubicBezierY(Vec2 p1, Vec2 p2, float x);
