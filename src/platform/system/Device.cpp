#include "platform/system/Device.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/system/Input.h"
#include "platform/system/Log.h"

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
  static const struct {
    const char* code;
    SystemLanguage lang;
  } table[] = {
      {"en", SystemLanguage::English},   {"da", SystemLanguage::Danish},    {"fi", SystemLanguage::Finnish},
      {"fr", SystemLanguage::French},    {"de", SystemLanguage::German},    {"it", SystemLanguage::Italian},
      {"ja", SystemLanguage::Japanese},  {"ko", SystemLanguage::Korean},    {"nb", SystemLanguage::Norwegian},
      {"nn", SystemLanguage::Norwegian}, {"no", SystemLanguage::Norwegian}, {"pt", SystemLanguage::Portuguese},
      {"ru", SystemLanguage::Russian},   {"es", SystemLanguage::Spanish},   {"sv", SystemLanguage::Swedish},
      {"ca", SystemLanguage::Catalan},   {"nl", SystemLanguage::Dutch},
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
  std::string urlOpener = "xdg-open";
  Device::Links links;
  bool pausedUnlinked = false;
};
DeviceState& St() {
  static DeviceState s;
  return s;
}
}  // namespace

std::string Device::versionText() { return ROBOTABLAS_VERSION; }

bool Device::IsOpenableURL(const std::string& url) {
  // Only web links: "file:", "mailto:" (some mail programs take attachments
  // from the link) or a store scheme could make a helper program do more than
  // show a page.
  std::string scheme;
  for (char c : url) {
    if (c == ':') break;
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (scheme != "http" && scheme != "https") return false;
  // Control characters and spaces have no place in a link we pass on.
  for (unsigned char c : url)
    if (c < 0x21 || c == 0x7F) return false;
  const std::string rest = url.substr(scheme.size() + 1);
  // "//" and a host that does not start with another slash.
  if (rest.size() < 3 || rest.compare(0, 2, "//") != 0) return false;
  const char h = rest[2];
  return h != '/' && h != '?' && h != '#' && h != '@' && h != ':';
}

#ifdef __EMSCRIPTEN__
// A new tab that cannot reach back into the game's page (noopener), and only
// for a web address as the browser itself reads it. A blocked pop-up gives
// no answer either way: noopener makes window.open return null always.
// (The formatter is kept off the JavaScript: it would split its "===".)
// clang-format off
EM_JS(int, robotablas_open_tab, (const char* url), {
  try {
    var u = new URL(UTF8ToString(url));
    if (u.protocol !== 'http:' && u.protocol !== 'https:') return 0;
    window.open(u.href, '_blank', 'noopener');
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on
#endif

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
  std::string why;
#ifdef __EMSCRIPTEN__
  if (!robotablas_open_tab(url.c_str())) {
    Log::Error("Device: could not open link " + url);
    return false;
  }
  Log::Info("Device: link opened in a new tab: " + url);
#else
  if (!LaunchDetached({s.urlOpener, url}, why)) {
    Log::Error("Device: could not open link " + url + ": " + why);
    return false;
  }
#endif
  s.opened.push_back(url);
  return true;
}

bool Device::LaunchDetached(const std::vector<std::string>& argv, std::string& error) {
  if (argv.empty() || argv[0].empty()) {
    error = "no program";
    return false;
  }
#ifdef __EMSCRIPTEN__
  error = "a page cannot start programs";
  return false;
#else
  // The argument vector is built before forking: the child only calls
  // async-signal-safe functions.
  std::vector<std::string> copy = argv;
  std::vector<char*> args;
  for (std::string& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  // A close-on-exec pipe tells whether the program started: the grandchild
  // writes errno into it only when exec fails.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  const pid_t child = fork();
  if (child < 0) {
    error = std::string("fork: ") + std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (child == 0) {
    // Twice forked, so the program is not our child: no zombie to reap and
    // no waiting on a browser that stays open.
    setsid();
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      const int devnull = open("/dev/null", O_RDWR);
      if (devnull >= 0) {
        dup2(devnull, 0);
        dup2(devnull, 1);
      }
      execvp(args[0], args.data());
      const int e = errno;
      ssize_t ignored = write(fds[1], &e, sizeof e);
      (void)ignored;
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  close(fds[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int childErrno = 0;
  ssize_t n;
  while ((n = read(fds[0], &childErrno, sizeof childErrno)) < 0 && errno == EINTR) {
  }
  close(fds[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "fork failed";
    return false;
  }
  if (n == sizeof childErrno) {
    error = argv[0] + ": " + std::strerror(childErrno);
    return false;
  }
  return true;
#endif
}

void Device::SetURLOpener(const std::string& program) { St().urlOpener = program.empty() ? "xdg-open" : program; }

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

void ShowPortrait(bool portrait) {
  if (St().links.showPortrait) St().links.showPortrait(portrait);
}
}  // namespace

void Device::Link(Links links) { St().links = std::move(links); }

void Device::SetOrientation(Orientation o) {
  auto& s = St();
  if (o == Orientation::AutoRotation) {
    // No sensor: keep the current screen when allowed, else the first allowed.
    const Orientation cur =
        s.orientation == Orientation::AutoRotation
            ? (s.links.portrait && s.links.portrait() ? Orientation::Portrait : Orientation::LandscapeLeft)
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
    ShowPortrait(IsPortrait(pick));
    return;
  }
  s.orientation = o;
  ShowPortrait(IsPortrait(o));
}

Device::Orientation Device::orientation() { return St().orientation; }

void Device::SetAutorotate(Orientation which, bool allowed) {
  if (which == Orientation::AutoRotation) return;
  St().autorotate[int(which)] = allowed;
}

bool Device::autorotate(Orientation which) { return which != Orientation::AutoRotation && St().autorotate[int(which)]; }

void Device::SetSleepTimeout(int seconds) {
  St().sleepTimeout = seconds;
  ApplySleepTimeout();
}

void Device::ApplySleepTimeout() {
  // Without a video subsystem (headless) there is no screen saver to hold
  // off; the window applies the setting again once it exists.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (St().sleepTimeout == kNeverSleep)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

int Device::sleepTimeout() { return St().sleepTimeout; }

bool Device::BackKeyDown() { return Input::BackKeyDown(); }

void Device::NotifyPause(bool paused) {
  auto& s = St();
  const bool was = s.links.paused ? s.links.paused() : s.pausedUnlinked;
  if (was == paused) return;
  if (s.links.setPaused)
    s.links.setPaused(paused);
  else
    s.pausedUnlinked = paused;
  auto listeners = s.pauseListeners;  // a listener may remove itself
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
  s.urlOpener = "xdg-open";
}
