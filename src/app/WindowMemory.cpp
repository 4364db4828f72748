/*
 * Keeps the window placement as a small JSON object and treats whatever it reads as doubtful. Load
 * goes from file to JSON to range check and gives up with nullopt at the first step that fails, so
 * the caller needs its own default. Save applies the same size check, so it does not write a size
 * that Load would reject.
 */
#include "app/WindowMemory.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/system/Log.h"
#include "platform/system/SafeFile.h"

namespace fs = std::filesystem;

namespace {
bool Usable(int w, int h) {
  return w >= WindowMemory::kMinWidth && h >= WindowMemory::kMinHeight && w <= WindowMemory::kMaxSide &&
         h <= WindowMemory::kMaxSide;
}
}  // namespace

std::string WindowMemory::FilePath(const std::string& dataDir) { return (fs::path(dataDir) / "window.json").string(); }

std::optional<WindowPlacement> WindowMemory::Load(const std::string& dataDir) {
  const auto file = SafeFile::Read(FilePath(dataDir), 4096);
  for (const auto& moved : file.setAside) Log::Warning(SafeFile::SetAsideNote("Window", moved));
  if (!file.ok()) {
    if (file.status != SafeFile::Status::Missing)
      Log::Warning("Window: cannot read " + FilePath(dataDir) + " (" + file.why + "); opening at the default size");
    return std::nullopt;
  }
  // With exceptions off, broken text gives a discarded value, which is not an object and so fails
  // the next test.
  const auto j = nlohmann::json::parse(file.text, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) return std::nullopt;
  const auto w = j.find("width"), h = j.find("height");
  if (w == j.end() || h == j.end() || !w->is_number_integer() || !h->is_number_integer()) return std::nullopt;
  const long long lw = w->get<long long>(), lh = h->get<long long>();
  // The upper bound is tested before narrowing to int: 4294967936 would otherwise typically become
  // 640 and pass as a width.
  if (lw > kMaxSide || lh > kMaxSide || !Usable(int(lw), int(lh))) return std::nullopt;
  WindowPlacement p;
  p.width = int(lw);
  p.height = int(lh);
  // Optional: a missing or non-boolean value keeps the default of false and does not discard the
  // size.
  if (auto f = j.find("fullscreen"); f != j.end() && f->is_boolean()) p.fullscreen = f->get<bool>();
  return p;
}

bool WindowMemory::Save(const std::string& dataDir, const WindowPlacement& p) {
  if (!Usable(p.width, p.height)) return false;
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  // Losing the size costs nothing: no sync to wait for at the end of a run.
  const auto written = SafeFile::WriteAtomically(
      FilePath(dataDir),
      nlohmann::json{{"width", p.width}, {"height", p.height}, {"fullscreen", p.fullscreen}}.dump() + "\n",
      /*sync=*/false);
  for (const auto& moved : written.setAside) Log::Warning(SafeFile::SetAsideNote("Window", moved));
  return written.ok();
}
