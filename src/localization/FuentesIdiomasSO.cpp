/*
 * Reads the two font lists from JSON, one for plain labels and one for rich ones. Load fetches the
 * text and logs parse errors, while Parse does the checking through one row reader shared by both
 * lists. Nothing is cached here, so each Load builds a new object.
 */
#include "localization/FuentesIdiomasSO.h"

#include <nlohmann/json.hpp>

#include "platform/system/Log.h"
#include "platform/system/Resources.h"

namespace {
// Templated because the two row types are distinct but share the same fields, filled by position:
// Idioma, then Fuente. An absent list counts as success and leaves `out` untouched.
template <class Row>
bool ReadRows(const nlohmann::json& doc, const char* field, std::vector<Row>& out, std::string& error) {
  if (!doc.contains(field)) return true;
  const auto& arr = doc[field];
  if (!arr.is_array()) {
    error = std::string(field) + " is not a list";
    return false;
  }
  for (const auto& row : arr) {
    // The object test must come first, because value() throws on anything else; the null default
    // makes a missing text fail like a wrong type.
    if (!row.is_object() || !row.value("Idioma", nlohmann::json()).is_string() ||
        !row.value("Fuente", nlohmann::json()).is_string()) {
      error = std::string(field) + " has a row without Idioma and Fuente texts";
      return false;
    }
    out.push_back(Row{row["Idioma"].get<std::string>(), row["Fuente"].get<std::string>()});
  }
  return true;
}
}  // namespace

std::shared_ptr<FuentesIdiomasSO> FuentesIdiomasSO::Parse(const std::string& json, std::string& error) {
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return nullptr;
  }
  auto so = std::make_shared<FuentesIdiomasSO>();
  // A bad row in either list discards the whole object, so callers never see a partly filled one.
  if (!ReadRows(doc, "FuentesIdioma", so->FuentesIdioma, error)) return nullptr;
  if (!ReadRows(doc, "FuentesIdiomaTMPRO", so->FuentesIdiomaTMPRO, error)) return nullptr;
  return so;
}

std::shared_ptr<FuentesIdiomasSO> FuentesIdiomasSO::Load(const std::string& path) {
  const auto text = Resources::LoadText(path, {".json"});
  if (!text) return nullptr;
  std::string error;
  auto so = Parse(*text, error);
  if (!so) Log::Error("FuentesIdiomasSO: " + path + ": " + error);
  return so;
}
