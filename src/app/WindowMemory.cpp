#include "app/WindowMemory.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {
bool Usable(int w, int h) {
  return w >= WindowMemory::kMinWidth && h >= WindowMemory::kMinHeight && w <= WindowMemory::kMaxSide &&
         h <= WindowMemory::kMaxSide;
}
}  // namespace

std::string WindowMemory::FilePath(const std::string& dataDir) { return (fs::path(dataDir) / "window.json").string(); }

std::optional<WindowPlacement> WindowMemory::Load(const std::string& dataDir) {
  std::ifstream in(FilePath(dataDir));
  if (!in) return std::nullopt;
  const auto j = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) return std::nullopt;
  const auto w = j.find("width"), h = j.find("height");
  if (w == j.end() || h == j.end() || !w->is_number_integer() || !h->is_number_integer()) return std::nullopt;
  const long long lw = w->get<long long>(), lh = h->get<long long>();
  if (lw > kMaxSide || lh > kMaxSide || !Usable(int(lw), int(lh))) return std::nullopt;
  WindowPlacement p;
  p.width = int(lw);
  p.height = int(lh);
  if (auto f = j.find("fullscreen"); f != j.end() && f->is_boolean()) p.fullscreen = f->get<bool>();
  return p;
}

bool WindowMemory::Save(const std::string& dataDir, const WindowPlacement& p) {
  if (!Usable(p.width, p.height)) return false;
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  const std::string path = FilePath(dataDir), tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) return false;
    out << nlohmann::json{{"width", p.width}, {"height", p.height}, {"fullscreen", p.fullscreen}}.dump() << "\n";
    out.flush();
    if (!out) {
      fs::remove(tmp, ec);
      return false;
    }
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}
