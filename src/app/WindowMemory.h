#pragma once
// The window's size and full-screen state from the last run, kept in the data
// folder as window.json (not in the checked saved data: losing it costs
// nothing, and a bad value must never reset a child's progress).

#include <optional>
#include <string>

struct WindowPlacement {
  int width = 0, height = 0;  // window points, landscape-shaped
  bool fullscreen = false;
};

class WindowMemory {
 public:
  static constexpr int kMinWidth = 320, kMinHeight = 180, kMaxSide = 16384;
  static std::string FilePath(const std::string& dataDir);
  // Nothing when there is no file, it cannot be read (a folder in its place
  // is left alone; a link is set aside, a warning line each), or the size is
  // unusable.
  static std::optional<WindowPlacement> Load(const std::string& dataDir);
  // Written to a new temporary file and renamed over the old one, never
  // through a link. False on failure (or a size that Load would refuse),
  // leaving any old file as it was.
  static bool Save(const std::string& dataDir, const WindowPlacement& placement);
};
