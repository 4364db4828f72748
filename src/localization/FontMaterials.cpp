/*
 * Turns JSON text into materials and keeps one shared instance per resource path. Load looks in
 * the cache first, then reads the text, derives the name and passes both to Parse. Parse touches
 * neither files nor the cache and reports failure through a null result plus an error text, which
 * Load logs. Only successful results are cached, so a missing or malformed file is tried again on
 * the next call.
 */
#include "localization/FontMaterials.h"

#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/HtmlColor.h"
#include "platform/system/Log.h"
#include "platform/system/Resources.h"

namespace {
std::map<std::string, MaterialRef>& Cache() {
  static std::map<std::string, MaterialRef> cache;
  return cache;
}
}  // namespace

MaterialRef FontMaterials::Parse(const std::string& json, const std::string& name, std::string& error) {
  // With exceptions turned off, bad syntax yields a discarded value, which the next test catches.
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return nullptr;
  }
  // An absent shader becomes a JSON null, so it fails the same string test as one of the wrong
  // type.
  const auto shader = doc.value("shader", nlohmann::json());
  if (!shader.is_string()) {
    error = "no shader name";
    return nullptr;
  }
  auto mat = std::make_shared<Material>(shader.get<std::string>(), name);
  // Each section is optional, and one that isn't an object is ignored; a bad entry inside a
  // section rejects the whole material.
  if (auto f = doc.find("floats"); f != doc.end() && f->is_object()) {
    for (const auto& [key, v] : f->items()) {
      if (!v.is_number()) {
        error = "float " + key + " is not a number";
        return nullptr;
      }
      mat->SetFloat(key, v.get<float>());
    }
  }
  if (auto c = doc.find("colors"); c != doc.end() && c->is_object()) {
    for (const auto& [key, v] : c->items()) {
      Color col;
      if (!v.is_string() || !HtmlColor::TryParse(v.get<std::string>(), col)) {
        error = "colour " + key + " is not an HTML colour";
        return nullptr;
      }
      mat->SetColor(key, col);
    }
  }
  if (auto vs = doc.find("vectors"); vs != doc.end() && vs->is_object()) {
    for (const auto& [key, v] : vs->items()) {
      if (!v.is_array() || v.empty() || v.size() > 4) {
        error = "vector " + key + " needs one to four numbers";
        return nullptr;
      }
      // Components left out stay zero: [0.06, -0.06] becomes (0.06, -0.06, 0, 0).
      float xyzw[4] = {0, 0, 0, 0};
      for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) {
          error = "vector " + key + " has a non-number";
          return nullptr;
        }
        xyzw[i] = v[i].get<float>();
      }
      mat->SetVector(key, {xyzw[0], xyzw[1], xyzw[2], xyzw[3]});
    }
  }
  return mat;
}

MaterialRef FontMaterials::Load(const std::string& path) {
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  const auto text = Resources::LoadText(path, {".json"});
  if (!text) return nullptr;  // absent materials are normal: the label keeps its own
  // Keeps what follows the last slash, so "Fonts & Materials/Andika SDF" gives "Andika SDF"; a
  // path without a slash is used whole.
  const std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  std::string error;
  MaterialRef mat = Parse(*text, name, error);
  if (!mat) {
    Log::Error("FontMaterials: " + path + ": " + error);
    return nullptr;
  }
  cache[path] = mat;
  return mat;
}

void FontMaterials::ClearCache() { Cache().clear(); }
