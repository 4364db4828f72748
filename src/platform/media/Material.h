#pragma once
// A material: a named shader the renderer understands plus named parameters.
// Shaders: "UI/Default" (plain tinted sprite), "UI/Shine" (a bright band drawn
// across the sprite from "_ShinePercentage", "_ShineWidth", "_Slope",
// "_ShowShine" and "_Rect"), and for text "Text/Default", "Text/Outline"
// ("_OutlineWidth", "_OutlineColor") and "Text/Shadow" ("_ShadowOffset",
// "_ShadowColor").

#include <map>
#include <memory>
#include <string>

#include "platform/core/Math.h"

class Material {
 public:
  explicit Material(std::string shaderName = "UI/Default", std::string materialName = {})
      : shader(std::move(shaderName)), name(std::move(materialName)) {}

  std::string shader;
  std::string name;

  static int PropertyToID(const std::string& property);
  static const std::string& PropertyName(int id);

  void SetFloat(int id, float v) {
    floats_[id] = v;
    version_ = NextVersion();
  }
  void SetFloat(const std::string& p, float v) { SetFloat(PropertyToID(p), v); }
  float GetFloat(int id, float fallback = 0) const {
    auto it = floats_.find(id);
    return it == floats_.end() ? fallback : it->second;
  }
  float GetFloat(const std::string& p, float fallback = 0) const { return GetFloat(PropertyToID(p), fallback); }
  void SetVector(int id, Vec4 v) {
    vectors_[id] = v;
    version_ = NextVersion();
  }
  void SetVector(const std::string& p, Vec4 v) { SetVector(PropertyToID(p), v); }
  Vec4 GetVector(int id, Vec4 fallback = {}) const {
    auto it = vectors_.find(id);
    return it == vectors_.end() ? fallback : it->second;
  }
  Vec4 GetVector(const std::string& p, Vec4 fallback = {}) const { return GetVector(PropertyToID(p), fallback); }
  void SetColor(const std::string& p, Color c) { SetVector(p, {c.r, c.g, c.b, c.a}); }
  Color GetColor(const std::string& p, Color fallback = Color::White()) const {
    const Vec4 v = GetVector(p, {fallback.r, fallback.g, fallback.b, fallback.a});
    return {v.x, v.y, v.z, v.w};
  }
  bool HasProperty(const std::string& p) const {
    const int id = PropertyToID(p);
    return floats_.count(id) || vectors_.count(id);
  }
  // Bumped on every change, so the renderer can tell when to redraw.
  // Changes with every parameter set and is never shared by two materials'
  // states, so a drawing remembered by material address and version cannot
  // mistake a new material at a freed one's address for the old one.
  uint64_t version() const { return version_; }
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

 private:
  std::map<int, float> floats_;
  std::map<int, Vec4> vectors_;
  static uint64_t NextVersion() {
    static uint64_t counter = 0;
    return ++counter;
  }
  uint64_t version_ = NextVersion();
};
using MaterialRef = std::shared_ptr<Material>;
