#pragma once
// Fonts per language, from assets/Idiomas/FuentesIdiomas.json:
//   { "FuentesIdioma":      [ { "Idioma": "ru", "Fuente": "Andika" } ],
//     "FuentesIdiomaTMPRO": [ { "Idioma": "ru", "Fuente": "Andika SDF" } ] }
// `Fuente` is a font family for plain labels, or a font asset name for rich
// labels. A language without a row keeps the fonts its labels were built with.

#include <memory>
#include <string>
#include <vector>

struct FuenteIdioma {
  std::string Idioma;
  std::string Fuente;
};

struct FuenteIdiomaTMPRO {
  std::string Idioma;
  std::string Fuente;
};

class FuentesIdiomasSO {
 public:
  std::vector<FuenteIdioma> FuentesIdioma;
  std::vector<FuenteIdiomaTMPRO> FuentesIdiomaTMPRO;

  // Reads the asset at a resource path; null when missing or malformed (a
  // malformed file is also logged as an error, since it is a packaging fault).
  static std::shared_ptr<FuentesIdiomasSO> Load(const std::string& path);
  static std::shared_ptr<FuentesIdiomasSO> Parse(const std::string& json, std::string& error);
};
