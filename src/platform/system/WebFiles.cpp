/*
 * Two calls into the page's JavaScript with a desktop fallback that refuses both. A download is
 * finished within its call, while a pick only starts there: the callback waits in one shared slot
 * until the page reports the file's path. There is one slot, so one pick can be pending at a time.
 */
#include "platform/system/WebFiles.h"

#include <utility>

#include "platform/system/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {
std::function<void(std::string)>& Arrived() {
  static std::function<void(std::string)> f;
  return f;
}
}  // namespace

// Called by web/persist.js once a picked file is in the module's file system.
extern "C" EMSCRIPTEN_KEEPALIVE void robotablas_web_file_arrived(const char* path) {
  // The slot is emptied before the callback runs, so a callback that calls PickFile again keeps
  // its new entry. A null path uses up the entry too.
  auto f = std::exchange(Arrived(), nullptr);
  if (!path || !f) return;
  f(path);
}

bool WebFiles::OfferDownload(const std::string& path, const std::string& name, const std::string& mime) {
  const int ok = EM_ASM_INT(
      {
        if (!Module.robotablasDownload) return 0;
        return Module.robotablasDownload(UTF8ToString($0), UTF8ToString($1), UTF8ToString($2)) ? 1 : 0;
      },
      path.c_str(), name.c_str(), mime.c_str());
  if (!ok) Log::Warning("WebFiles: the browser did not take the download of " + path);
  return ok != 0;
}

bool WebFiles::PickFile(const std::string& folder, const std::string& accept,
                        std::function<void(std::string path)> arrived) {
  // Stored before the page is asked, so an arrival finds it however soon it comes.
  Arrived() = std::move(arrived);
  const int ok = EM_ASM_INT(
      {
        if (!Module.robotablasPickFile) return 0;
        return Module.robotablasPickFile(UTF8ToString($0), UTF8ToString($1)) ? 1 : 0;
      },
      folder.c_str(), accept.c_str());
  // A refused pick must not leave a callback for a later arrival to run.
  if (!ok) Arrived() = nullptr;
  return ok != 0;
}

bool WebFiles::InBrowser() { return true; }
#else
bool WebFiles::OfferDownload(const std::string&, const std::string&, const std::string&) { return false; }
bool WebFiles::PickFile(const std::string&, const std::string&, std::function<void(std::string)>) { return false; }
bool WebFiles::InBrowser() { return false; }
#endif
