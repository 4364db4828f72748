#include "platform/system/Device.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <thread>

#include "platform/core/World.h"
#include "platform/system/Input.h"
#include "platform/system/Log.h"
#include "platform/ui/Screen.h"

extern char** environ;

namespace {
std::optional<SystemLanguage>& Override() {
  static std::optional<SystemLanguage> o;
  return o;
}
}  // namespace

SystemLanguage Device::LanguageFromLocale(const std::string& locale) {
  std::string l;
  for (char c : locale) {
    if (c == '.' || c == '@' || c == ':') break;
    l += static_cast<char>(c == '-' ? '_' : std::tolower(static_cast<unsigned char>(c)));
  }
  const std::string lang = l.substr(0, l.find('_'));
  if (lang == "zh") {
    if (l == "zh_tw" || l == "zh_hk" || l == "zh_mo" || l == "zh_hant") return SystemLanguage::ChineseTraditional;
    if (l == "zh_cn" || l == "zh_sg" || l == "zh_hans") return SystemLanguage::ChineseSimplified;
    return SystemLanguage::Chinese;
  }
  static const struct { const char* code; SystemLanguage lang; } table[] = {
      {"en", SystemLanguage::English},   {"da", SystemLanguage::Danish},
      {"fi", SystemLanguage::Finnish},   {"fr", SystemLanguage::French},
      {"de", SystemLanguage::German},    {"it", SystemLanguage::Italian},
      {"ja", SystemLanguage::Japanese},  {"ko", SystemLanguage::Korean},
      {"nb", SystemLanguage::Norwegian}, {"nn", SystemLanguage::Norwegian},
      {"no", SystemLanguage::Norwegian}, {"pt", SystemLanguage::Portuguese},
      {"ru", SystemLanguage::Russian},   {"es", SystemLanguage::Spanish},
      {"sv", SystemLanguage::Swedish},   {"ca", SystemLanguage::Catalan},
      {"nl", SystemLanguage::Dutch},
  };
  for (auto& e : table)
    if (lang == e.code) return e.lang;
  return lang.empty() || lang == "c" || lang == "posix" ? SystemLanguage::English : SystemLanguage::Other;
}

SystemLanguage Device::systemLanguage() {
  if (Override()) return *Override();
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      std::string s(v);
      s = s.substr(0, s.find(':'));  // LANGUAGE may list several
      return LanguageFromLocale(s);
    }
  }
  return SystemLanguage::English;
}

void Device::OverrideSystemLanguage(SystemLanguage lang) { Override() = lang; }
void Device::ClearSystemLanguageOverride() { Override().reset(); }

// ---------------------------------------------------------------- version, links, quit

namespace {
struct DeviceState {
  bool recordURLs = false;
  std::vector<std::string> opened;
  bool quit = false;
  Device::Orientation orientation = Device::Orientation::LandscapeLeft;
  bool autorotate[4] = {true, true, true, true};
  int sleepTimeout = Device::kSystemSleep;
  std::vector<std::pair<int, std::function<void(bool)>>> pauseListeners;
  int nextListener = 1;
};
DeviceState& St() {
  static DeviceState s;
  return s;
}
}  // namespace

std::string Device::versionText() { return ROBOTABLAS_VERSION; }

bool Device::IsOpenableURL(const std::string& url) {
  std::string scheme;
  for (char c : url) {
    if (c == ':') break;
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (scheme.size() == url.size()) return false;
  const std::string rest = url.substr(scheme.size() + 1);
  // Control characters and spaces have no place in a link we pass on.
  for (unsigned char c : url)
    if (c < 0x21 || c == 0x7F) return false;
  if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.compare(0, 2, "//") == 0 && rest.size() > 2 && rest[2] != '/';
  if (scheme == "mailto") return rest.find('@') != std::string::npos;
  return false;
}

bool Device::OpenURL(const std::string& url) {
  if (!IsOpenableURL(url)) {
    Log::Warning("Device: refusing to open link: " + url);
    return false;
  }
  auto& s = St();
  if (s.recordURLs) {
    s.opened.push_back(url);
    Log::Info("Device: link recorded: " + url);
    return true;
  }
  // xdg-open gets the link as its only argument: no shell ever reads it.
  char prog[] = "xdg-open";
  std::string arg = url;
  char* argv[] = {prog, arg.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::Error("Device: could not start xdg-open for " + url);
    return false;
  }
  // xdg-open returns quickly after handing the link over; reap it when done.
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == 0) {
    std::thread([pid] {
      int st = 0;
      waitpid(pid, &st, 0);
    }).detach();
  }
  s.opened.push_back(url);
  return true;
}

void Device::SetRecordURLs(bool record) { St().recordURLs = record; }
const std::vector<std::string>& Device::openedURLs() { return St().opened; }
void Device::ClearOpenedURLs() { St().opened.clear(); }

void Device::Quit() {
  if (!St().quit) Log::Info("Device: quit requested");
  St().quit = true;
}
bool Device::quitRequested() { return St().quit; }
void Device::ClearQuitRequest() { St().quit = false; }

// ---------------------------------------------------------------- orientation, sleep, keys

namespace {
bool IsPortrait(Device::Orientation o) {
  return o == Device::Orientation::Portrait || o == Device::Orientation::PortraitUpsideDown;
}
}  // namespace

void Device::SetOrientation(Orientation o) {
  auto& s = St();
  if (o == Orientation::AutoRotation) {
    // No sensor: keep the current screen when allowed, else the first allowed.
    const Orientation cur = s.orientation == Orientation::AutoRotation
                                ? (Screen::orientation() == ScreenOrientation::Portrait ? Orientation::Portrait
                                                                                         : Orientation::LandscapeLeft)
                                : s.orientation;
    Orientation pick = cur;
    if (!autorotate(cur)) {
      for (Orientation c : {Orientation::Portrait, Orientation::PortraitUpsideDown, Orientation::LandscapeLeft,
                            Orientation::LandscapeRight})
        if (autorotate(c)) {
          pick = c;
          break;
        }
    }
    s.orientation = Orientation::AutoRotation;
    Screen::SetOrientation(IsPortrait(pick) ? ScreenOrientation::Portrait : ScreenOrientation::Landscape);
    return;
  }
  s.orientation = o;
  Screen::SetOrientation(IsPortrait(o) ? ScreenOrientation::Portrait : ScreenOrientation::Landscape);
}

Device::Orientation Device::orientation() { return St().orientation; }

void Device::SetAutorotate(Orientation which, bool allowed) {
  if (which == Orientation::AutoRotation) return;
  St().autorotate[int(which)] = allowed;
}

bool Device::autorotate(Orientation which) {
  return which != Orientation::AutoRotation && St().autorotate[int(which)];
}

void Device::SetSleepTimeout(int seconds) {
  St().sleepTimeout = seconds;
  // Without a video subsystem (headless) there is no screen saver to hold off.
  if (seconds == kNeverSleep) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
}

int Device::sleepTimeout() { return St().sleepTimeout; }

bool Device::BackKeyDown() { return Input::BackKeyDown(); }

void Device::NotifyPause(bool paused) {
  if (World::Get().paused() == paused) return;
  World::Get().SetPaused(paused);
  auto listeners = St().pauseListeners;  // a listener may remove itself
  for (auto& [id, fn] : listeners) fn(paused);
}

int Device::AddPauseListener(std::function<void(bool)> fn) {
  St().pauseListeners.emplace_back(St().nextListener, std::move(fn));
  return St().nextListener++;
}

void Device::RemovePauseListener(int id) {
  std::erase_if(St().pauseListeners, [&](auto& p) { return p.first == id; });
}

void Device::ResetForTests() {
  auto& s = St();
  s.opened.clear();
  s.quit = false;
  s.recordURLs = false;
  s.pauseListeners.clear();
  s.orientation = Orientation::LandscapeLeft;
  for (bool& a : s.autorotate) a = true;
  s.sleepTimeout = kSystemSleep;
}
