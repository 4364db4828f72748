#pragma once
// Data assets: JSON files under assets/ (usually assets/data/), parsed once
// and shared by reference for the whole run.
//
//   const nlohmann::json& j = DataAssets::Json("data/gameSettings");
//   auto s = DataAssets::Get<GameSettingsSO>("data/gameSettings", &GameSettingsSO::FromJson);
//
// A missing or malformed file logs one error line and reads as a null JSON
// value (Json) or as whatever the maker builds from it (Get), so the game
// runs on with the maker's defaults.

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>

class DataAssets {
 public:
  // Parsed text of assets/<path> (".json" may be omitted); null when missing
  // or malformed. The reference stays valid for the run.
  static const nlohmann::json& Json(const std::string& path);

  // The one shared object made from a file, built by `make` on first use.
  // `make` gets the parsed JSON (null when the file is missing or bad).
  template <class T>
  static std::shared_ptr<T> Get(const std::string& path,
                                const std::function<std::shared_ptr<T>(const nlohmann::json&)>& make) {
    auto& slot = Made()[{std::type_index(typeid(T)), path}];
    if (!slot) slot = std::static_pointer_cast<void>(std::shared_ptr<T>(make(Json(path))));
    return std::static_pointer_cast<T>(slot);
  }

  // Parses a JSON text; a malformed one logs "<what>: <reason>" as an error
  // and gives null.
  static nlohmann::json Parse(const std::string& text, const std::string& what);

  // Drops every loaded asset so the next use reads the files again (tests
  // that swap the assets folder). References handed out before go stale.
  static void ClearForTests();

 private:
  using Key = std::pair<std::type_index, std::string>;
  static std::map<Key, std::shared_ptr<void>>& Made();
};
