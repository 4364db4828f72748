/*
 * Turns controller JSON into the layers, states, tracks and transitions that Animator plays, and
 * samples tracks at a given time. Load looks in a cache, reads the text and passes it to FromJson,
 * which descends through layers, states, tracks and keys. A problem at any depth throws, and
 * FromJson turns it into one error message and no controller. Parsing sorts keys and events and
 * checks state names, and sampling and playback depend on that order.
 */
#include "platform/ui/AnimatorController.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/HtmlColor.h"
#include "platform/system/Log.h"
#include "platform/system/Resources.h"

// Sections: sampling, parsing, cache.

// ---------------------------------------------------------------- sampling

size_t AnimTrack::KeyAt(float time) const {
  // Finds the last key at or before the time, which needs sorted keys. With keys at 0, 0.3 and
  // 0.5, time 0.4 gives index 1. Times before the first key, and an empty track, give 0, so a
  // caller must check the bounds.
  size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].time <= time) ++i;
  return i;
}

Vec4 AnimTrack::Sample(float time) const {
  if (keys.empty()) return {};
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The time now lies strictly between the first and last key, so key i + 1 exists.
  const size_t i = KeyAt(time);
  const AnimKey& a = keys[i];
  const AnimKey& b = keys[i + 1];
  // Keys sharing a time would make the division below divide by zero.
  if (Stepped() || b.time <= a.time) return a.value;
  // The segment uses the ease of the key it ends at. Between keys at 0.2 and 0.6, time 0.3 is a
  // quarter of the way before easing.
  const float u = EaseValue(b.ease, (time - a.time) / (b.time - a.time));
  return {Lerp(a.value.x, b.value.x, u), Lerp(a.value.y, b.value.y, u), Lerp(a.value.z, b.value.z, u),
          Lerp(a.value.w, b.value.w, u)};
}

const AnimState* AnimLayer::Find(const std::string& n) const {
  // The result points into the states vector, so it holds only while the layer exists and its
  // states are not changed.
  for (const AnimState& s : states)
    if (s.name == n) return &s;
  return nullptr;
}

// ---------------------------------------------------------------- parsing

namespace {

using nlohmann::json;

// Carries a message that names the place in the controller; FromJson catches it, so it does not
// reach callers.
struct ParseError {
  std::string what;
};

// Being noreturn lets parsers such as Number end in a Fail call without returning a value.
[[noreturn]] void Fail(std::string what) { throw ParseError{std::move(what)}; }

std::optional<AnimProperty> ParseProperty(const std::string& p) {
  static const std::map<std::string, AnimProperty> names = {
      {"position", AnimProperty::Position},
      {"scale", AnimProperty::Scale},
      {"rotation", AnimProperty::Rotation},
      {"alpha", AnimProperty::Alpha},
      {"color", AnimProperty::Color},
      {"textColor", AnimProperty::TextColor},
      {"active", AnimProperty::Active},
      {"sprite", AnimProperty::Sprite},
      {"interactable", AnimProperty::Interactable},
      {"blocksRaycasts", AnimProperty::BlocksRaycasts},
  };
  auto it = names.find(p);
  // The caller reports the unknown name, since it knows which state the track belongs to.
  if (it == names.end()) return std::nullopt;
  return it->second;
}

float Number(const json& v, const std::string& where) {
  if (v.is_number()) return v.get<float>();
  // Flags may be written as true or false; they become 1 and 0, which the animator splits at 0.5.
  if (v.is_boolean()) return v.get<bool>() ? 1.0f : 0.0f;
  Fail(where + ": expected a number");
}

// Fills the key in the layout Animator's Apply reads: x and y for positions, x alone for rotation,
// alpha and flags, and r, g, b, a for colours.
void ParseValue(const json& v, AnimProperty prop, AnimKey& key, const std::string& where) {
  switch (prop) {
    case AnimProperty::Position:
    case AnimProperty::Scale:
      if (v.is_number() && prop == AnimProperty::Scale) {
        const float s = v.get<float>();
        // A single number scales x and y alike: 2 becomes (2, 2, 1).
        key.value = {s, s, 1, 0};
      } else if (v.is_array() && (v.size() == 2 || v.size() == 3)) {
        // A missing third number means 1 for a scale and 0 for a position.
        key.value = {Number(v[0], where), Number(v[1], where),
                     v.size() == 3 ? Number(v[2], where) : (prop == AnimProperty::Scale ? 1.0f : 0.0f), 0};
      } else {
        Fail(where + ": expected [x, y]");
      }
      break;
    case AnimProperty::Rotation:
    case AnimProperty::Alpha:
    case AnimProperty::Active:
    case AnimProperty::Interactable:
    case AnimProperty::BlocksRaycasts:
      key.value = {Number(v, where), 0, 0, 0};
      break;
    case AnimProperty::Color:
    case AnimProperty::TextColor: {
      Color c;
      if (v.is_string()) {
        if (!HtmlColor::TryParse(v.get<std::string>(), c)) Fail(where + ": bad colour " + v.get<std::string>());
      } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Three numbers give an opaque colour.
        c = {Number(v[0], where), Number(v[1], where), Number(v[2], where), v.size() == 4 ? Number(v[3], where) : 1.0f};
      } else {
        Fail(where + ": expected a colour");
      }
      key.value = {c.r, c.g, c.b, c.a};
      break;
    }
    case AnimProperty::Sprite:
      if (!v.is_string()) Fail(where + ": expected a sprite path");
      // Only the path is kept here; ParseTrack loads the sprites once the keys are in order.
      key.sprite = v.get<std::string>();
      break;
  }
}

AnimTransition ParseTransition(const json& j, const std::string& where) {
  if (!j.is_object() || !j.contains("to") || !j["to"].is_string()) Fail(where + ": a transition needs \"to\"");
  AnimTransition t;
  t.to = j["to"].get<std::string>();
  // A value of the wrong type throws the JSON library's own exception, which FromJson also
  // catches.
  if (j.contains("trigger")) t.trigger = j["trigger"].get<std::string>();
  if (j.contains("exitTime")) t.exitTime = Number(j["exitTime"], where);
  if (j.contains("duration")) t.duration = std::max(0.0f, Number(j["duration"], where));
  // With neither condition, the animator would find the transition due at every check and leave
  // the state at once.
  if (t.trigger.empty() && t.exitTime < 0) Fail(where + ": a transition needs a trigger or an exitTime");
  return t;
}

Ease KeyEase(const json& v, const std::string& where) {
  auto e = ParseEase(v.get<std::string>());
  // A misspelt ease rejects the whole controller instead of falling back to linear.
  if (!e) Fail(where + ": unknown ease " + v.get<std::string>());
  return *e;
}

// [time, value, ease?] or {"t"/"time", "v"/"value", "ease"?}.
AnimKey ParseKey(const json& kj, AnimProperty property, const std::string& tw) {
  AnimKey k;
  if (kj.is_array() && kj.size() >= 2) {
    k.time = Number(kj[0], tw);
    ParseValue(kj[1], property, k, tw);
    // A third element that is not a string is ignored.
    if (kj.size() >= 3 && kj[2].is_string()) k.ease = KeyEase(kj[2], tw);
  } else if (kj.is_object()) {
    // A missing time means 0. The conditional yields a temporary, which the const reference keeps
    // alive to the end of the block.
    const json& t = kj.contains("t") ? kj["t"] : kj.value("time", json(0));
    k.time = Number(t, tw);
    if (!kj.contains("v") && !kj.contains("value")) Fail(tw + ": a key needs \"v\"");
    ParseValue(kj.contains("v") ? kj["v"] : kj["value"], property, k, tw);
    if (kj.contains("ease")) k.ease = KeyEase(kj["ease"], tw);
  } else {
    Fail(tw + ": a key is [time, value] or {\"t\", \"v\"}");
  }
  if (k.time < 0) Fail(tw + ": negative key time");
  return k;
}

AnimTrack ParseTrack(const json& tj, const std::string& where) {
  AnimTrack tr;
  tr.path = tj.value("path", std::string());
  const std::string prop = tj.value("property", std::string());
  auto p = ParseProperty(prop);
  if (!p) Fail(where + ": unknown property \"" + prop + "\"");
  tr.property = *p;
  const std::string tw = where + " track " + tr.path + "." + prop;
  // At least one key is required because ParseState reads the last key's time without checking.
  if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty()) Fail(tw + ": needs keys");
  for (const json& kj : tj["keys"]) tr.keys.push_back(ParseKey(kj, tr.property, tw));
  // Keys may be written in any order. The stable sort keeps keys with equal times in file order,
  // so two keys at 0.3 make a jump from the first value to the second.
  std::stable_sort(tr.keys.begin(), tr.keys.end(), [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
  // Built after the sort so that sprites[k] belongs to keys[k].
  if (tr.property == AnimProperty::Sprite)
    for (const AnimKey& k : tr.keys) tr.sprites.push_back(LoadSprite(k.sprite));
  return tr;
}

AnimEvent ParseEvent(const json& ej, const std::string& where) {
  AnimEvent e;
  if (!ej.is_object() || !ej.contains("name")) Fail(where + ": an event needs a name");
  e.name = ej["name"].get<std::string>();
  e.time = Number(ej.contains("t") ? ej["t"] : ej.value("time", json(0)), where);
  return e;
}

AnimState ParseState(const std::string& name, const json& j) {
  const std::string where = "state " + name;
  if (!j.is_object()) Fail(where + ": expected an object");
  AnimState st;
  st.name = name;
  st.loop = j.value("loop", false);
  st.speed = j.contains("speed") ? Number(j["speed"], where) : 1.0f;
  // Collects the latest key or event time, for the length below.
  float last = 0;
  if (j.contains("tracks")) {
    for (const json& tj : j["tracks"]) {
      st.tracks.push_back(ParseTrack(tj, where));
      last = std::max(last, st.tracks.back().keys.back().time);
    }
  }
  if (j.contains("events")) {
    for (const json& ej : j["events"]) {
      st.events.push_back(ParseEvent(ej, where));
      last = std::max(last, st.events.back().time);
    }
    // Events caught in the same time window fire in list order, so they must be sorted by time.
    std::stable_sort(st.events.begin(), st.events.end(),
                     [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
  }
  st.length = j.contains("length") ? Number(j["length"], where) : last;
  // A length too short for its content is raised: 0.3 with a last key at 0.5 becomes 0.5, so no
  // key or event falls beyond the end.
  if (st.length < last) st.length = last;
  if (j.contains("transitions"))
    for (const json& t : j["transitions"]) st.transitions.push_back(ParseTransition(t, where));
  return st;
}

AnimLayer ParseLayer(const json& j, const std::string& fallbackName) {
  AnimLayer layer;
  layer.name = j.value("name", fallbackName);
  layer.defaultState = j.value("defaultState", std::string());
  if (!j.contains("states") || !j["states"].is_object()) Fail("layer " + layer.name + ": needs \"states\"");
  for (auto it = j["states"].begin(); it != j["states"].end(); ++it)
    layer.states.push_back(ParseState(it.key(), it.value()));
  if (j.contains("anyState"))
    for (const json& t : j["anyState"]) {
      AnimTransition tr = ParseTransition(t, "layer " + layer.name + " anyState");
      // The animator matches any-state transitions by trigger alone, so one without a trigger
      // could not be taken.
      if (tr.trigger.empty()) Fail("layer " + layer.name + ": anyState transitions need a trigger");
      layer.anyState.push_back(std::move(tr));
    }
  // Names are checked only after the states have been read, because a transition may point to a
  // state that comes later. An empty default is accepted and leaves the layer idle at the start.
  if (!layer.defaultState.empty() && !layer.Find(layer.defaultState))
    Fail("layer " + layer.name + ": unknown default state " + layer.defaultState);
  auto checkTo = [&](const AnimTransition& t, const std::string& from) {
    if (!layer.Find(t.to)) Fail(from + ": transition to unknown state " + t.to);
  };
  for (const AnimState& s : layer.states)
    for (const AnimTransition& t : s.transitions) checkTo(t, "state " + s.name);
  for (const AnimTransition& t : layer.anyState) checkTo(t, "layer " + layer.name + " anyState");
  return layer;
}

}  // namespace

std::optional<AnimatorController> AnimatorController::FromJson(const std::string& text, std::string* error) {
  try {
    const json j = json::parse(text);
    if (!j.is_object()) Fail("expected an object");
    AnimatorController c;
    // Top-level states become layer 0, and entries under "layers" follow. An unnamed entry is
    // named after its index, so the first one after the base layer is "Layer 1".
    if (j.contains("states")) c.layers.push_back(ParseLayer(j, "Base Layer"));
    if (j.contains("layers"))
      for (const json& l : j["layers"]) c.layers.push_back(ParseLayer(l, "Layer " + std::to_string(c.layers.size())));
    if (c.layers.empty()) Fail("no states");
    return c;
  } catch (const ParseError& e) {
    // The message is optional: a caller that passes null still learns of the failure from the
    // empty result.
    if (error) *error = e.what;
  } catch (const json::exception& e) {
    if (error) *error = e.what();
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- cache

namespace {
std::map<std::string, std::shared_ptr<const AnimatorController>>& Cache() {
  // Built on first use, so it is ready even for a load made during static initialisation.
  static std::map<std::string, std::shared_ptr<const AnimatorController>> c;
  return c;
}
}  // namespace

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& path) {
  auto& cache = Cache();
  // Entries are keyed by the path exactly as given. A hit may be a null pointer left by an earlier
  // failure.
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::shared_ptr<const AnimatorController> result;
  auto text = Resources::LoadText(path, {".json"});
  if (!text) {
    Log::Error("Animator: controller not found: " + path);
  } else {
    std::string err;
    auto c = FromJson(*text, &err);
    if (!c) {
      Log::Error("Animator: bad controller " + path + ": " + err);
    } else {
      std::string n = path;
      // Strips the folders and the extension: "anim/robot.json" gives "robot".
      if (auto s = n.find_last_of('/'); s != std::string::npos) n = n.substr(s + 1);
      if (auto d = n.rfind('.'); d != std::string::npos) n = n.substr(0, d);
      c->name = n;
      // Animators on the same path share this one object. It is const, and their running state
      // lives in their own layers.
      result = std::make_shared<const AnimatorController>(std::move(*c));
    }
  }
  // Failures are stored too, so a missing or broken file is logged once and stays null until
  // ClearCache.
  cache[path] = result;
  return result;
}

// Animators holding a controller keep it alive through their shared pointers; later loads read the
// file again and get a new object.
void AnimatorController::ClearCache() { Cache().clear(); }
