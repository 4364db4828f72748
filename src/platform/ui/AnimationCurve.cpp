/*
 * Evaluates keyframed curves, builds the common shapes, reads and writes them as JSON, and
 * computes the named easings. Evaluate first folds a time outside the keys back into their range,
 * then EvaluateInside finds the segment and blends its two keys, by a plain cubic or, for weighted
 * keys, by solving a Bézier for its parameter. The lookups are binary searches, so the keys must
 * stay sorted by time. The JSON reader ends in the same factories and AddKey that code uses, so
 * both routes give the same kind of curve.
 */
#include "platform/ui/AnimationCurve.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

using nlohmann::json;

// ---------------------------------------------------------------- Bézier solving

namespace {

double BezierAt(double p0, double p1, double p2, double p3, double u) {
  const double v = 1 - u;
  return v * v * v * p0 + 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u * p3;
}

// Derivative of BezierAt with respect to u, which the Newton steps divide by.
double BezierSlope(double p0, double p1, double p2, double p3, double u) {
  const double v = 1 - u;
  return 3 * v * v * (p1 - p0) + 6 * v * u * (p2 - p1) + 3 * u * u * (p3 - p2);
}

// Parameter u in [0,1] where the x of the Bézier (0, x1, x2, 1) equals s.
// Control x values in [0,1] make x(u) monotonic, so the root is unique.
double SolveBezierX(double x1, double x2, double s) {
  if (s <= 0) return 0;
  if (s >= 1) return 1;
  // With control x values at 1/3 and 2/3, x(u) is u itself, so s is already the answer; for other
  // curves it is a close enough start for Newton to settle in a few steps.
  double u = s;
  for (int i = 0; i < 8; ++i) {
    const double f = BezierAt(0, x1, x2, 1, u) - s;
    if (std::fabs(f) < 1e-9) return u;
    const double d = BezierSlope(0, x1, x2, 1, u);
    if (std::fabs(d) < 1e-9) break;  // flat spot: Newton would jump away
    const double next = u - f / d;
    // A step out of [0,1] has left the curve, so bisection takes over.
    if (next < 0 || next > 1) break;
    u = next;
  }
  // Bisection starts afresh and needs no slope. x(u) rises from 0 to 1, so a negative f means the
  // root lies above u. The first probe is s rather than the middle, which still splits the bracket
  // correctly.
  double lo = 0, hi = 1;
  u = s;
  for (int i = 0; i < 64; ++i) {
    const double f = BezierAt(0, x1, x2, 1, u) - s;
    if (std::fabs(f) < 1e-12) break;
    if (f < 0)
      lo = u;
    else
      hi = u;
    u = 0.5 * (lo + hi);
  }
  return u;
}

float Clamp01d(float w) { return std::clamp(w, 0.0f, 1.0f); }

// Makes names comparable by dropping case, '-', '_' and spaces: "Ping-Pong" and "ping_pong" both
// become "pingpong". The cast matters because tolower is undefined for negative char values.
std::string Lower(std::string s) {
  std::string out;
  for (char c : s)
    if (c != '-' && c != '_' && c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// The x values are clamped to keep x(u) monotonic; the y values are left alone, so a curve may
// overshoot 0..1. Progress at or below 0 gives 0, at or above 1 gives 1.
float CubicBezierY(Vec2 p1, Vec2 p2, float x) {
  const double u = SolveBezierX(Clamp01d(p1.x), Clamp01d(p2.x), x);
  return static_cast<float>(BezierAt(0, p1.y, p2.y, 1, u));
}

// ---------------------------------------------------------------- curve

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {
  // Unlike AddKey, this keeps keys that share a time, in the order given. They make a jump: the
  // segment before runs to the first of them, and from that time on the last one counts.
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(const Keyframe& key) {
  auto it = std::lower_bound(keys.begin(), keys.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
  // Times are compared exactly, so two that differ by a rounding error stay separate keys.
  if (it != keys.end() && it->time == key.time) {
    *it = key;
    return static_cast<int>(it - keys.begin());
  }
  it = keys.insert(it, key);
  return static_cast<int>(it - keys.begin());
}

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (keys.size() == 1) return keys.front().value;
  const float t0 = keys.front().time, t1 = keys.back().time;
  const float span = t1 - t0;
  // Keys that all share one time leave no span to wrap by, and fmod by zero would give NaN.
  if (span <= 0) return keys.front().value;
  auto wrap = [&](CurveWrapMode mode, float time) {
    switch (mode) {
      case CurveWrapMode::Clamp:
        return std::clamp(time, t0, t1);
      case CurveWrapMode::Loop: {
        float r = std::fmod(time - t0, span);
        // fmod keeps the sign of its first argument, so times before t0 need lifting. Keys at 1
        // and 3 with t = 0: the remainder is -1, plus 2 is 1, and the result is 2.
        if (r < 0) r += span;
        return t0 + r;
      }
      case CurveWrapMode::PingPong: {
        // One period goes there and back, hence twice the span. Keys at 1 and 3 with t = 4: r is
        // 3, past the span of 2, so it mirrors to 1 + 4 - 3 = 2.
        float r = std::fmod(time - t0, 2 * span);
        if (r < 0) r += 2 * span;
        return r <= span ? t0 + r : t0 + 2 * span - r;
      }
    }
    return time;
  };
  // A time exactly on the first or last key is not wrapped, so a loop shows its last value at t1
  // and starts over just after it.
  if (t < t0)
    t = wrap(preWrapMode, t);
  else if (t > t1)
    t = wrap(postWrapMode, t);
  return EvaluateInside(t);
}

float AnimationCurve::EvaluateInside(float t) const {
  // Segment [i, i+1] that holds t.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  if (it == keys.begin()) return keys.front().value;
  // upper_bound looks for a key strictly later than t, so the last key's own time lands here and
  // gets its exact value, even after a step.
  if (it == keys.end()) return keys.back().value;
  const Keyframe& a = *(it - 1);
  const Keyframe& b = *it;
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  // Either tangent alone makes the step, whatever its sign. This has to come before the cubic,
  // where infinity times a zero factor would give NaN.
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  const double s = (t - a.time) / dt;

  if (a.outWeighted() || b.inWeighted()) {
    // Weights are fractions of the segment, and clamping them keeps both control x values in
    // [0,1], as SolveBezierX requires.
    const double w0 = a.outWeighted() ? Clamp01d(a.outWeight) : 1.0 / 3.0;
    const double w1 = b.inWeighted() ? Clamp01d(b.inWeight) : 1.0 / 3.0;
    // Each control point lies on its key's tangent line: weight times dt is the time moved, times
    // the slope is the change in value. The incoming side goes backwards from b, hence the minus
    // here and the 1 - w1 below.
    const double y1 = a.value + w0 * dt * a.outTangent;
    const double y2 = b.value - w1 * dt * b.inTangent;
    const double u = SolveBezierX(w0, 1 - w1, s);
    return static_cast<float>(BezierAt(a.value, y1, y2, b.value, u));
  }
  // Hermite weights for the two values and two tangents. Tangents are value per unit of time while
  // s runs 0..1, so they are scaled by dt. For (0,0) to (2,4) with both slopes 2, s = 0.5 gives
  // 0.125 * 4 + 0.5 * 4 - 0.125 * 4 = 2, the straight line's middle.
  const double s2 = s * s, s3 = s2 * s;
  const double h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
  const double h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return static_cast<float>(h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent);
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({Keyframe(t0, value), Keyframe(t1, value)});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero. Only the two tangents facing the segment get the slope; the
  // outer ones are never used by it.
  const float slope = t1 == t0 ? 0 : (v1 - v0) / (t1 - t0);
  return AnimationCurve({Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  // Zero tangents reduce the Hermite form to 3s² - 2s³ between the values: a quarter of the way in
  // time covers about 0.156 of the change.
  return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

AnimationCurve AnimationCurve::CubicBezier(Vec2 p1, Vec2 p2) {
  // EvaluateInside multiplies weight by tangent, which restores the control point. For p1 = (0.25,
  // 0.1) the tangent is 0.4 and the weight 0.25, so y1 is 0.1 again. The divisions here and below
  // are why neither x may sit on its end.
  Keyframe a(0, 0, p1.y / p1.x, p1.y / p1.x);
  a.inWeight = a.outWeight = p1.x;
  a.weightedMode = WeightedMode::Both;
  const float tan1 = (1 - p2.y) / (1 - p2.x);
  Keyframe b(1, 1, tan1, tan1);
  b.inWeight = b.outWeight = 1 - p2.x;
  b.weightedMode = WeightedMode::Both;
  return AnimationCurve({a, b});
}

// ---------------------------------------------------------------- JSON

namespace {

const char* WrapName(CurveWrapMode m) {
  switch (m) {
    case CurveWrapMode::Loop:
      return "loop";
    case CurveWrapMode::PingPong:
      return "pingpong";
    default:
      return "clamp";
  }
}

std::optional<CurveWrapMode> ParseWrap(const std::string& s) {
  const std::string l = Lower(s);
  if (l == "clamp" || l == "constant" || l == "clampforever") return CurveWrapMode::Clamp;
  if (l == "loop" || l == "repeat") return CurveWrapMode::Loop;
  if (l == "pingpong") return CurveWrapMode::PingPong;
  return std::nullopt;
}

// A missing field, or one of another type or with other text, quietly yields the fallback instead
// of an error.
float Num(const json& j, const char* key, float fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (it->is_number()) return it->get<float>();
  // JSON has no infinity: a step tangent is written as the text "inf".
  if (it->is_string()) {
    const std::string s = it->get<std::string>();
    if (s == "inf" || s == "Infinity") return INFINITY;
    if (s == "-inf" || s == "-Infinity") return -INFINITY;
  }
  return fallback;
}

// Returns false so that a parser can report and leave in one statement; a null `error` drops the
// message.
bool Fail(std::string* error, std::string msg) {
  if (error) *error = std::move(msg);
  return false;
}

// Demands exactly n numbers. `out` may be partly filled when this returns false.
bool Numbers(const json& arr, size_t n, float* out) {
  if (!arr.is_array() || arr.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!arr[i].is_number()) return false;
    out[i] = arr[i].get<float>();
  }
  return true;
}

std::optional<WeightedMode> ParseWeighted(const std::string& s) {
  const std::string w = Lower(s);
  if (w == "none") return WeightedMode::None;
  if (w == "in") return WeightedMode::In;
  if (w == "out") return WeightedMode::Out;
  if (w == "both") return WeightedMode::Both;
  return std::nullopt;
}

// A key written out in full: {"time", "value", tangents, weights, weightedMode}.
bool ParseFullKey(const json& k, Keyframe& key, std::string* error) {
  if (!k.contains("time") || !k.contains("value") || !k["time"].is_number() || !k["value"].is_number())
    return Fail(error, "a key needs numeric \"time\" and \"value\"");
  key.time = k["time"].get<float>();
  key.value = k["value"].get<float>();
  key.inTangent = Num(k, "inTangent", 0);
  key.outTangent = Num(k, "outTangent", 0);
  key.inWeight = Num(k, "inWeight", 1.0f / 3.0f);
  key.outWeight = Num(k, "outWeight", 1.0f / 3.0f);
  if (auto m = k.find("weightedMode"); m != k.end() && m->is_string()) {
    const auto mode = ParseWeighted(m->get<std::string>());
    // Unknown text is an error, but a weightedMode that is not text is ignored and leaves the key
    // unweighted.
    if (!mode) return Fail(error, "unknown weightedMode '" + m->get<std::string>() + "'");
    key.weightedMode = *mode;
  }
  return true;
}

bool ParseKeys(const json& keys, AnimationCurve& c, std::string* error) {
  for (const json& k : keys) {
    Keyframe key;
    if (k.is_array()) {
      float p[2];
      if (!Numbers(k, 2, p)) return Fail(error, "a short key is [time, value]");
      key = Keyframe(p[0], p[1]);
    } else if (k.is_object()) {
      if (!ParseFullKey(k, key, error)) return false;
    } else {
      return Fail(error, "a key must be an object or [time, value]");
    }
    // AddKey lets the file list keys in any order; of two with the same time, the later one in the
    // list wins.
    c.AddKey(key);
  }
  return true;
}

// The curve's shape: a cubic bezier, a straight line or its keys.
bool ParseShape(const json& j, AnimationCurve& c, std::string* error) {
  float p[4];
  // The shapes are tried in this order, so "bezier" wins over "linear" and both over "keys". The x
  // range is tested after conversion to float, so a number that rounds to 1 is refused before
  // CubicBezier divides by zero.
  if (auto it = j.find("bezier"); it != j.end()) {
    if (!Numbers(*it, 4, p) || !(p[0] > 0 && p[0] < 1 && p[2] > 0 && p[2] < 1))
      return Fail(error, "\"bezier\" needs [x1, y1, x2, y2] with x1 and x2 strictly between 0 and 1");
    c = AnimationCurve::CubicBezier({p[0], p[1]}, {p[2], p[3]});
    return true;
  }
  if (auto lin = j.find("linear"); lin != j.end()) {
    if (!Numbers(*lin, 4, p)) return Fail(error, "\"linear\" needs [t0, v0, t1, v1]");
    c = AnimationCurve::Linear(p[0], p[1], p[2], p[3]);
    return true;
  }
  auto keys = j.find("keys");
  // An empty "keys" array is accepted and gives a curve that is 0 everywhere.
  if (keys == j.end() || !keys->is_array()) return Fail(error, "a curve needs \"keys\", \"bezier\" or \"linear\"");
  return ParseKeys(*keys, c, error);
}

}  // namespace

std::optional<AnimationCurve> AnimationCurve::FromJson(const json& j, std::string* error) {
  if (!j.is_object()) {
    Fail(error, "a curve must be a JSON object");
    return std::nullopt;
  }
  AnimationCurve c;
  if (!ParseShape(j, c, error)) return std::nullopt;
  // Wrap modes apply to every shape, and a missing one stays Clamp. The second letter tells the
  // two fields apart: 'r' in "pre", 'o' in "post".
  for (const char* field : {"preWrapMode", "postWrapMode"}) {
    auto it = j.find(field);
    if (it == j.end()) continue;
    auto mode = it->is_string() ? ParseWrap(it->get<std::string>()) : std::nullopt;
    if (!mode) {
      Fail(error, std::string("unknown ") + field);
      return std::nullopt;
    }
    (field[1] == 'r' ? c.preWrapMode : c.postWrapMode) = *mode;
  }
  return c;
}

// Writes full keys whatever the curve was made from, so a "bezier" shorthand comes back as two
// weighted keys of the same shape.
json AnimationCurve::ToJson() const {
  json arr = json::array();
  // Infinite tangents go out as the text that Num reads back, which keeps steps across a save.
  auto tangent = [](float v) -> json {
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return v;
  };
  for (const Keyframe& k : keys) {
    // Indexed by the enum's value, so the order must match WeightedMode.
    static const char* modes[] = {"none", "in", "out", "both"};
    arr.push_back({{"time", k.time},
                   {"value", k.value},
                   {"inTangent", tangent(k.inTangent)},
                   {"outTangent", tangent(k.outTangent)},
                   {"inWeight", k.inWeight},
                   {"outWeight", k.outWeight},
                   {"weightedMode", modes[static_cast<int>(k.weightedMode)]}});
  }
  return {{"keys", arr}, {"preWrapMode", WrapName(preWrapMode)}, {"postWrapMode", WrapName(postWrapMode)}};
}

// ---------------------------------------------------------------- easings

float EaseValue(Ease ease, float t) {
  // With c3 = c1 + 1 the Back forms end exactly on 1: InBack at t = 1 is c3 - c1. At t = 0.5 it is
  // about -0.09, the pull below zero before the rise.
  constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::Step:
      return t >= 1 ? 1.0f : 0.0f;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      // The InOut forms join two halves that must meet at 0.5: here 2 * 0.25 and 1 - 1 / 2 both
      // give 0.5. Progress is not clamped, so a t outside 0..1 follows the formula outwards.
      return t < 0.5f ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - (1 - t) * (1 - t) * (1 - t);
    case Ease::InOutCubic: {
      const float u = -2 * t + 2;
      return t < 0.5f ? 4 * t * t * t : 1 - u * u * u / 2;
    }
    case Ease::InBack:
      return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
    case Ease::InOutBack: {
      if (t < 0.5f) return (2 * t) * (2 * t) * ((c2 + 1) * 2 * t - c2) / 2;
      const float u = 2 * t - 2;
      return (u * u * ((c2 + 1) * u + c2) + 2) / 2;
    }
  }
  return t;
}

std::optional<Ease> ParseEase(const std::string& name) {
  std::string l = Lower(name);
  // "ease-in-out-quad" is "easeinoutquad" by now and becomes "inoutquad". A bare "ease" is left
  // whole and matches nothing in the table.
  if (l.rfind("ease", 0) == 0 && l.size() > 4) l = l.substr(4);
  static const std::pair<const char*, Ease> table[] = {
      {"linear", Ease::Linear},       {"step", Ease::Step},
      {"inquad", Ease::InQuad},       {"outquad", Ease::OutQuad},
      {"inoutquad", Ease::InOutQuad}, {"incubic", Ease::InCubic},
      {"outcubic", Ease::OutCubic},   {"inoutcubic", Ease::InOutCubic},
      {"inback", Ease::InBack},       {"outback", Ease::OutBack},
      {"inoutback", Ease::InOutBack},
  };
  for (auto& [n, e] : table)
    if (l == n) return e;
  return std::nullopt;
}
