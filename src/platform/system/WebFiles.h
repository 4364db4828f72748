#pragma once
// Files that leave or enter the game through the browser: a file of the
// module's file system offered as a download, and a file the player picks
// with the browser's picker. Both go through web/persist.js. Elsewhere there
// is no browser: both return false and the caller keeps its desktop way.

#include <functional>
#include <string>

class WebFiles {
 public:
  // Offers the file at `path` as a download named `name` of type `mime`.
  // True when the browser took it.
  static bool OfferDownload(const std::string& path, const std::string& name, const std::string& mime);
  // Opens the browser's file picker (`accept`: ".csv,text/csv" and the
  // like). The chosen file is written into `folder` under its own name made
  // plain; `arrived` then gets its path, on the main thread, later. A picker
  // closed without a file calls nothing. A second pick replaces the first.
  static bool PickFile(const std::string& folder, const std::string& accept,
                       std::function<void(std::string path)> arrived);
  // Whether this build runs in a browser.
  static bool InBrowser();
};
