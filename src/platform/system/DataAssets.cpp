/*
 * Serves JSON assets from two function-local caches that fill on first use: parsed values by path,
 * and typed objects by type and path. Json reads and parses a file once, and the header's Get
 * builds its objects from that result.
 */
#include "platform/system/DataAssets.h"

#include <vector>

#include "platform/system/Log.h"
#include "platform/system/Resources.h"

namespace {
struct Loaded {
  std::map<std::string, std::unique_ptr<nlohmann::json>> byPath;
  // Cleared assets stay alive: references handed out must not dangle.
  std::vector<std::unique_ptr<nlohmann::json>> retired;
};

Loaded& L() {
  static Loaded l;
  return l;
}
}  // namespace

std::map<DataAssets::Key, std::shared_ptr<void>>& DataAssets::Made() {
  static std::map<Key, std::shared_ptr<void>> made;
  return made;
}

nlohmann::json DataAssets::Parse(const std::string& text, const std::string& what) {
  try {
    return nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::exception& e) {
    Log::Error("DataAssets: " + what + ": " + e.what());
    return nullptr;
  }
}

const nlohmann::json& DataAssets::Json(const std::string& path) {
  auto& slot = L().byPath[path];
  if (!slot) {
    slot = std::make_unique<nlohmann::json>();
    // The slot already holds a null value here, so a failed load is cached too and logs its error
    // once, not on each call.
    if (auto text = Resources::LoadText(path, {".json"}))
      *slot = Parse(*text, path);
    else
      Log::Error("DataAssets: " + path + " is missing");
  }
  return *slot;
}

void DataAssets::ClearForTests() {
  // Moving the pointer leaves the JSON value at its address.
  for (auto& [path, j] : L().byPath) L().retired.push_back(std::move(j));
  L().byPath.clear();
  Made().clear();
}
