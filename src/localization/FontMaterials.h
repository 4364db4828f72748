#pragma once
// Font materials by resource path, e.g. "Fonts & Materials/Andika SDF Outline"
// reads assets/Fonts & Materials/Andika SDF Outline.json:
//   { "shader": "Text/Outline",
//     "floats":  { "_OutlineWidth": 0.25 },
//     "colors":  { "_OutlineColor": "#1D2B53" },
//     "vectors": { "_ShadowOffset": [0.06, -0.06, 0, 0] } }
// The material is named after its file, so a rich label's material name is
// its font asset's name plus a variant suffix (" Outline", " Shadow"). Loaded
// once and shared by every label that uses it.

#include <string>

#include "platform/media/Material.h"

class FontMaterials {
 public:
  static constexpr const char* kFolder = "Fonts & Materials/";
  // Null when there is no such file (or it is malformed: also logged as an error).
  static MaterialRef Load(const std::string& path);
  static MaterialRef Parse(const std::string& json, const std::string& name, std::string& error);
  static void ClearCache();
};
