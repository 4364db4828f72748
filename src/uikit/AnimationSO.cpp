/*
 * Turns JSON files into AnimationSO objects and hands them out by name. The first Get reads the
 * matching files in sorted order, and FromJson builds each entry's curve from curve data or from a
 * bezier turned into two weighted keys. A bad entry is logged and left out while the others still
 * load. The library owns the objects and Get returns plain pointers, which are valid until Reset.
 */
#include "uikit/AnimationSO.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "audio/AudioEffects.h"
#include "platform/system/Log.h"
#include "platform/system/Resources.h"

using nlohmann::json;

// ---------------------------------------------------------------- authoring

void AnimationSO::CreateBezier() {
  // Keeps both control x values strictly inside (0, 1): at 0 or 1 the
  // tangents would be infinite. The nudge is far below a pixel of any screen.
  constexpr float kEps = 1e-4f;
  const float x1 = std::clamp(p1.x, kEps, 1 - kEps);
  const float x2 = std::clamp(p2.x, kEps, 1 - kEps);
  // The tangent is the slope from (0, 0) to p1 and the weight is its x: p1 = (0.25, 1) gives slope
  // 4 and weight 0.25, and 0.25 * 4 leads back to y = 1.
  Keyframe a(0, 0, p1.y / x1, p1.y / x1);
  a.inWeight = a.outWeight = x1;
  a.weightedMode = WeightedMode::Both;
  // The same from p2 to (1, 1): p2 = (0.75, 0) gives slope 1 / 0.25 = 4 and weight 0.25. The y
  // values are not clamped, so a curve may overshoot.
  const float tan1 = (1 - p2.y) / (1 - x2);
  Keyframe b(1, 1, tan1, tan1);
  b.inWeight = b.outWeight = 1 - x2;
  b.weightedMode = WeightedMode::Both;
  animationCurve = AnimationCurve({a, b});
}

void AnimationSO::SetPointValuesAsEaseIn() {
  p1 = {0.5f, 0};
  p2 = {0.75f, 0};
}

void AnimationSO::SetPointValuesAsEaseOut() {
  p1 = {0.25f, 1};
  p2 = {0.5f, 1};
}

void AnimationSO::SetPointValuesAsEaseInOut() {
  p1 = {0.76f, 0};
  p2 = {0.24f, 1};
}

void AnimationSO::ResetSoundsPlayedFlag() {
  for (SoundOnTimeAnim& s : soundsOnTime) s.hasAlreadyBeenPlayed = false;
}

// ---------------------------------------------------------------- JSON

namespace {
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}
}  // namespace

// Fills out field by field, so after a failure it may be half changed and should be dropped, as
// LoadFile does. A missing animTime keeps the value out already had.
bool AnimationSO::FromJson(const json& j, AnimationSO& out, std::string* error) {
  if (!j.is_object()) return Fail(error, "an animation must be an object");
  if (auto t = j.find("animTime"); t != j.end()) {
    if (!t->is_number() || t->get<float>() < 0) return Fail(error, "\"animTime\" must be a number >= 0");
    out.animTime = t->get<float>();
  }
  // If an entry has both forms, the bezier wins and "curve" is not read.
  if (auto b = j.find("bezier"); b != j.end()) {
    if (!b->is_array() || b->size() != 4) return Fail(error, "\"bezier\" needs [x1, y1, x2, y2]");
    for (const json& v : *b)
      if (!v.is_number()) return Fail(error, "\"bezier\" needs numbers");
    out.p1 = {(*b)[0].get<float>(), (*b)[1].get<float>()};
    out.p2 = {(*b)[2].get<float>(), (*b)[3].get<float>()};
    out.CreateBezier();
  } else if (auto c = j.find("curve"); c != j.end()) {
    std::string why;
    auto curve = AnimationCurve::FromJson(*c, &why);
    if (!curve) return Fail(error, "bad \"curve\": " + why);
    out.animationCurve = std::move(*curve);
  } else {
    return Fail(error, "an animation needs \"curve\" or \"bezier\"");
  }
  // Cleared even when no sounds are given, so an object filled a second time keeps none of its old
  // ones.
  out.soundsOnTime.clear();
  if (auto s = j.find("sounds"); s != j.end()) {
    if (!s->is_array()) return Fail(error, "\"sounds\" must be a list");
    for (const json& e : *s) {
      // Types are checked before get, which throws on a mismatch.
      if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("effect") ||
          !e["effect"].is_string())
        return Fail(error, "a sound needs \"time\" (0..1) and \"effect\"");
      SoundOnTimeAnim sound;
      sound.time = e["time"].get<float>();
      sound.audioEffectSO = AudioEffects::Get(e["effect"].get<std::string>());
      out.soundsOnTime.push_back(sound);
    }
  }
  return true;
}

// ---------------------------------------------------------------- named assets

namespace {

struct Library {
  bool loaded = false;
  std::map<std::string, std::unique_ptr<AnimationSO>> byName;
  std::set<std::string> reportedMissing;
};

Library& Lib() {
  static Library lib;
  return lib;
}

void LoadFile(const std::string& path, Library& lib) {
  auto text = Resources::LoadText(path, {".json"});
  if (!text) return;
  // With exceptions turned off, broken text yields a discarded value; that is not an object
  // either, so the next check catches both cases.
  json j = json::parse(*text, nullptr, false);
  if (!j.is_object()) {
    Log::Error("AnimationAssets: " + path + " is not a JSON object");
    return;
  }
  for (auto& [name, value] : j.items()) {
    if (name.starts_with("_")) continue;  // notes
    auto so = std::make_unique<AnimationSO>();
    so->name = name;
    std::string why;
    if (!AnimationSO::FromJson(value, *so, &why)) {
      Log::Error("AnimationAssets: " + name + " in " + path + ": " + why);
      continue;
    }
    // A name that occurs again replaces the earlier asset: an entry in animations_b.json wins over
    // the same name in animations_a.json.
    lib.byName[name] = std::move(so);
  }
}

void EnsureLoaded(Library& lib) {
  if (lib.loaded) return;
  // Set before reading, so a missing folder or bad file is not tried again on every Get.
  lib.loaded = true;
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code ec;
  const fs::path dir = fs::path(Resources::Root()) / "data";
  // With the error code, a folder that can't be opened gives an empty range instead of an
  // exception.
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string f = e.path().filename().string();
    if (f.starts_with("animations") && f.ends_with(".json")) files.push_back("data/" + f);
  }
  // Directory order is unspecified; sorting makes it predictable which duplicate wins.
  std::sort(files.begin(), files.end());
  for (const std::string& f : files) LoadFile(f, lib);
}

}  // namespace

AnimationSO* AnimationAssets::Get(const std::string& name) {
  Library& lib = Lib();
  EnsureLoaded(lib);
  auto it = lib.byName.find(name);
  if (it != lib.byName.end()) return it->second.get();
  // insert reports true just for a new name, which keeps a repeated lookup from flooding the log.
  if (lib.reportedMissing.insert(name).second) Log::Error("AnimationAssets: no animation named " + name);
  return nullptr;
}

void AnimationAssets::Reset() {
  Library& lib = Lib();
  lib.loaded = false;
  // Destroys the assets, so no player may go on using a pointer it got before.
  lib.byName.clear();
  lib.reportedMissing.clear();
}
