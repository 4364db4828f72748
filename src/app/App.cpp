#include "app/App.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/AppBoot.h"
#include "app/FramePacer.h"
#include "app/ScriptRunner.h"
#include "app/WindowMemory.h"
#include "localization/LocalizationManager.h"
#include "platform/core/IdleMotion.h"
#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/Display.h"
#include "platform/media/Renderer.h"
#include "platform/system/Device.h"
#include "platform/system/Http.h"
#include "platform/system/Input.h"
#include "platform/system/Log.h"
#include "platform/system/Random.h"
#include "platform/system/Resources.h"
#include "platform/system/Time.h"
#include "platform/ui/EventSystem.h"
#include "profiles/ChildTransfer.h"
#include "scenes/RegisterScenes.h"

namespace fs = std::filesystem;

std::string DefaultDataDir() {
#ifdef ROBOTABLAS_DEFAULT_DATA_DIR
  return ROBOTABLAS_DEFAULT_DATA_DIR;  // the browser's: the folder kept in its storage
#endif
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/robotablas";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/robotablas";
  return "robotablas-data";
}

std::string HelpText() {
  return "Usage: robotablas [options]\n"
         "  --headless            run without a window or sound, with a fixed frame step\n"
         "  --data-dir DIR        folder for saved data, game.log and analytics.jsonl\n"
         "  --seed N              fix the random source\n"
         "  --start-scene NAME    skip the launch logos and open this scene\n"
         "  --script FILE         run scripted commands (wait, tap, tapxy, key, scene, screenshot, quit)\n"
         "  --screenshot-at S F   save a picture of the frame at S seconds to F (.png)\n"
         "  --lang CODE           start in this language (en, es, fr, pt, it, de, sv, ru)\n"
         "  --settings-url URL    ask this https address for the remote settings at start-up\n"
         "  --export-child N FILE  write child N's progress (see profiles.json) to FILE and exit\n"
         "  --import-child FILE   add a new child from a progress file and exit\n"
         "  --window WxH          window size (at least 320x180)\n"
         "  --fullscreen          start in full screen\n"
         "  --version             print the version and exit\n"
         "  --help                print this help and exit\n";
}

namespace {

// Digits only: no sign, no spaces, nothing after ("-1" would wrap round).
bool WholeNumber(const std::string& v, unsigned long long& out) {
  if (v.empty() || v.size() > 20 || v.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  out = std::strtoull(v.c_str(), nullptr, 10);
  return errno == 0;
}

bool EndsWithPng(const std::string& f) {
  if (f.size() < 5) return false;
  std::string ext = f.substr(f.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png";
}

std::string SceneList() {
  RegisterGameScenes();
  std::vector<std::string> names = Scenes::Names();
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace

namespace {

// The command line read one option at a time; every Read* fills `error` and
// returns false on a bad value.
struct ArgReader {
  const std::vector<std::string>& args;
  std::string& error;
  size_t i = 0;
  size_t at = 0;  // where the option being read starts

  const std::string& option() const { return args[at]; }

  // The value after the option (not empty).
  bool Value(std::string& out) {
    const std::string& a = option();
    if (i + 1 >= args.size()) {
      error = "option " + a + " needs a value";
      return false;
    }
    out = args[++i];
    if (out.empty()) {
      error = "option " + a + " needs a value, not an empty one";
      return false;
    }
    return true;
  }

  bool ReadStartScene(AppOptions& o) {
    if (!Value(o.startScene)) return false;
    RegisterGameScenes();
    if (Scenes::Exists(o.startScene)) return true;
    error = "--start-scene: no scene named '" + o.startScene + "' (scenes: " + SceneList() + ")";
    return false;
  }

  bool ReadLang(AppOptions& o) {
    if (!Value(o.lang)) return false;
    if (LocalizationManager::IsAcceptedLanguage(o.lang)) return true;
    error = "--lang needs one of en, es, fr, pt, it, de, sv, ru, not '" + o.lang + "'";
    return false;
  }

  bool ReadSettingsURL(AppOptions& o) {
    if (!Value(o.settingsURL)) return false;
    if (HttpRequest::IsAllowedURL(o.settingsURL)) return true;
    error = "--settings-url needs an https address (plain http only to this machine), not '" + o.settingsURL + "'";
    return false;
  }

  bool ReadScreenshotAt(AppOptions& o) {
    std::string v;
    if (!Value(v)) return false;
    char* end = nullptr;
    const float t = std::strtof(v.c_str(), &end);
    if (*end || !(t >= 0) || !std::isfinite(t)) {
      error = "--screenshot-at needs a number of seconds, not '" + v + "'";
      return false;
    }
    if (!Value(o.screenshotFile)) return false;
    // The picture is always PNG: another name would hold the wrong data.
    if (!EndsWithPng(o.screenshotFile)) {
      error = "--screenshot-at saves PNG pictures: name the file .png, not '" + o.screenshotFile + "'";
      return false;
    }
    o.screenshotAt = t;
    return true;
  }

  bool ReadSeed(AppOptions& o) {
    std::string v;
    if (!Value(v)) return false;
    unsigned long long n = 0;
    if (!WholeNumber(v, n)) {
      error = "--seed needs a whole number from 0 to " + std::to_string(UINT64_MAX) + ", not '" + v + "'";
      return false;
    }
    o.seed = n;
    return true;
  }

  bool ReadExportChild(AppOptions& o) {
    std::string v;
    if (!Value(v)) return false;
    unsigned long long n = 0;
    if (!WholeNumber(v, n) || n == 0 || n > 1000000) {
      error = "--export-child needs a child's id (see profiles.json) and a file, not '" + v + "'";
      return false;
    }
    o.exportChildId = int(n);
    return Value(o.exportChildFile);
  }

  bool ReadWindow(AppOptions& o) {
    std::string v;
    if (!Value(v)) return false;
    const size_t x = v.find_first_of("xX");
    unsigned long long w = 0, h = 0;
    if (x == std::string::npos || !WholeNumber(v.substr(0, x), w) || !WholeNumber(v.substr(x + 1), h)) {
      error = "--window needs a size like 1280x720, not '" + v + "'";
      return false;
    }
    if (w < WindowMemory::kMinWidth || h < WindowMemory::kMinHeight) {
      error = "--window " + v + " is too small: the smallest window is " + std::to_string(WindowMemory::kMinWidth) +
              "x" + std::to_string(WindowMemory::kMinHeight);
      return false;
    }
    if (w > WindowMemory::kMaxSide || h > WindowMemory::kMaxSide) {
      error = "--window " + v + " is too big: a side is at most " + std::to_string(WindowMemory::kMaxSide);
      return false;
    }
    o.windowWidth = int(w);
    o.windowHeight = int(h);
    return true;
  }

  // One option (and its value); false on a bad or unknown one.
  bool ReadOption(AppOptions& o) {
    at = i;
    const std::string& a = option();
    if (a == "--headless") return o.headless = true;
    if (a == "--fullscreen") return o.fullscreen = true;
    if (a == "--help" || a == "-h") return o.showHelp = true;
    if (a == "--version") return o.showVersion = true;
    if (a == "--data-dir") return Value(o.dataDir);
    if (a == "--script") return Value(o.scriptFile);
    if (a == "--start-scene") return ReadStartScene(o);
    if (a == "--lang") return ReadLang(o);
    if (a == "--settings-url") return ReadSettingsURL(o);
    if (a == "--screenshot-at") return ReadScreenshotAt(o);
    if (a == "--seed") return ReadSeed(o);
    if (a == "--window") return ReadWindow(o);
    if (a == "--export-child") return ReadExportChild(o);
    if (a == "--import-child") return Value(o.importChildFile);
    error = "unknown option '" + a + "' (see --help)";
    return false;
  }
};

}  // namespace

std::optional<AppOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  AppOptions o;
  for (ArgReader r{args, error}; r.i < args.size(); ++r.i)
    if (!r.ReadOption(o)) return std::nullopt;
  return o;
}

int RunChildTransfer(const AppOptions& options) {
  BootOptions boot;
  boot.dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  boot.seed = options.seed;
  BootGameServices(boot);
  int code = 0;
  if (options.exportChildId > 0) {
    if (ChildTransfer::Export(options.exportChildId, options.exportChildFile)) {
      std::printf("child %d exported to %s\n", options.exportChildId, options.exportChildFile.c_str());
    } else {
      std::fprintf(stderr, "child %d could not be exported to %s (see game.log)\n", options.exportChildId,
                   options.exportChildFile.c_str());
      code = 1;
    }
  }
  if (!options.importChildFile.empty()) {
    const auto r = ChildTransfer::Import(options.importChildFile);
    if (r.ok()) {
      std::printf("imported as child %d\n", r.id);
    } else {
      std::fprintf(stderr, "not imported: %s\n", ChildTransfer::MessageKey(r.refusal));
      code = 1;
    }
  }
  ShutdownGameServices();
  return code;
}

std::string DefaultStartScene() { return Scenes::Exists("Launch") ? "Launch" : "Gallery"; }

namespace {

// Any event (a touch, a key, the window shown or resized) ends a calm.
std::atomic<bool> eventSeen{false};

int WatchEvents(void*, SDL_Event* e) {
  // Not the marker SDL queues at the end of every poll, nor sound devices.
  if (e->type != 0x7F00 && e->type != SDL_AUDIODEVICEADDED && e->type != SDL_AUDIODEVICEREMOVED) eventSeen = true;
  return 0;
}

void KeepPicturesOutOfTheHeap() {
#ifdef __GLIBC__
  // Pictures (a quarter of a megabyte and up) get pages of their own that go
  // back to the system when a scene's pictures are freed; glibc would
  // otherwise raise that limit after the first big one is freed and keep
  // later ones in the heap.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

// What can be refused before the data folder is touched: empty when all is well.
std::string RefuseBeforeBoot(const AppOptions& options, const std::string& start, ScriptRunner& script) {
  std::string err;
  if (!Scenes::Exists(start)) return "no scene named " + start;
  if (!options.scriptFile.empty() && !script.LoadFile(options.scriptFile, err))
    return "script " + options.scriptFile + ": " + err;
  return {};
}

void Boot(const AppOptions& options, const std::string& dataDir) {
  BootOptions boot;
  boot.dataDir = dataDir;
  boot.seed = options.seed;
  boot.headless = options.headless;
  boot.lang = options.lang;
  boot.settingsURL = options.settingsURL;
  BootGameServices(boot);
  Log::Info("Robotablas " ROBOTABLAS_VERSION " starting");
  Log::Info("Assets from " + Resources::Root());
}

std::unique_ptr<Display> OpenDisplay(const AppOptions& options, const std::string& dataDir, std::string& err) {
  DisplayOptions dopt;
  dopt.headless = options.headless;
  dopt.width = options.windowWidth;
  dopt.height = options.windowHeight;
  dopt.fullscreen = options.fullscreen;
#ifdef __EMSCRIPTEN__
  // The browser's first graphics context waits for its graphics process to
  // start (half a second on a cold start): the window opens without a
  // renderer, and the first scene is built, ticked and drawn (in software,
  // see StartDrawing) before WebGL is asked for.
  dopt.drawLater = true;
#endif
  // A window without --window / --fullscreen opens as the last run left it.
  const bool rememberWindow = !options.headless && options.windowWidth <= 0 && !options.fullscreen;
  if (rememberWindow)
    if (auto last = WindowMemory::Load(dataDir)) {
      dopt.width = last->width;
      dopt.height = last->height;
      dopt.fullscreen = last->fullscreen;
    }
  return Display::Create(dopt, err);
}

void KeepWindowSize(const Display& display, const std::string& dataDir) {
  const Vec2 w = display.windowedSize();
  if (w.x > 0 && w.y > 0 && !WindowMemory::Save(dataDir, WindowPlacement{int(w.x), int(w.y), display.fullscreen()}))
    Log::Warning("could not keep the window size in " + WindowMemory::FilePath(dataDir));
}

// The frame loop: one Frame() per frame until it says stop.
class FrameLoop {
 public:
  FrameLoop(const AppOptions& options, Display& display, ScriptRunner& script, uint64_t startTicks)
      : options_(options), display_(display), script_(script), startTicks_(startTicks) {}

  // False once the run ends; failed() tells whether it ended on an error.
  bool Frame() {
    const uint64_t frameStart = SDL_GetPerformanceCounter();
    const double now = double(frameStart) / freq_;
    display_.PumpEvents();
    const bool calm = NoteHands(now);
    if (scripted_ && !StepScript()) return false;
    World::Get().Tick(FrameDelta(frameStart));
#ifdef __EMSCRIPTEN__
    // A page cannot close its own tab: there the back key on the menu (or a
    // closing page's last event) leaves the game as it is.
    if (Device::quitRequested()) Device::ClearQuitRequest();
#else
    if (Device::quitRequested()) return false;
#endif
    if (!TakeDueScreenshot() || !StartDrawing()) return false;
    const bool drawn = display_.Present();
    LogFirstFrame(drawn);
    // The sound device opens on its own thread once the first frame is up
    // (opening it can take a tenth of a second; a sound server's helper
    // programs started meanwhile slow the drawing down). Not before the
    // window: SDL's subsystems start one at a time. In the browser, once
    // WebGL draws: its sound is fed on this thread, and the wait for WebGL
    // would leave it without samples.
    if (!options_.headless && !soundOpened_ && !display_.drawingInSoftware()) {
      soundOpened_ = true;
      AudioMixer::OpenDevice();
    }
    // A frame drawn only because a picture at rest is now copied rather
    // than scaled shows nothing moving: it leaves the calm as it was.
    const bool moved = drawn && !(display_.renderer() && display_.renderer()->refinedOnly());
    if (!options_.headless)
      display_.Pace(frameStart,
                    pacer_.EndFrame(now, calm, moved, IdleMotion::stepped(), IdleMotion::untilNextStep()) - now);
    return true;
  }
  bool failed() const { return failed_; }

 private:
  // One line on the terminal (the log's stderr side) and in game.log.
  void Fail(const std::string& msg) {
    Log::Error(msg);
    failed_ = true;
  }

  // Whether the game is calm (nothing touched for a while) this frame.
  bool NoteHands(double now) {
    if (options_.headless) return false;
    // A running script stands in for a child's hands.
    if (eventSeen.exchange(false) || (scripted_ && !script_.finished())) pacer_.NoteInput(now);
    const bool calm = pacer_.Calm(now);
    IdleMotion::SetCalm(calm);
    return calm;
  }

  // False when the script ends the run.
  bool StepScript() {
    script_.Step();
    if (script_.failed()) {
      Fail("script " + options_.scriptFile + ": " + script_.error());
      return false;
    }
    if (script_.quit()) return false;
    // A finished script ends a headless run; in a window the game goes on.
    return !(script_.finished() && options_.headless && screenshotTaken_);
  }

  // A window opened to draw later gets its renderer at its first frame. In
  // the browser that first frame is drawn in software instead: WebGL would
  // wait for the browser's graphics process, which a freshly started browser
  // is still starting. The next frame asks for WebGL (that wait, if any, is
  // then spent with the first frame on the screen).
  bool StartDrawing() {
    if (options_.headless) return true;
#ifdef __EMSCRIPTEN__
    if (!display_.drawing() && display_.StartDrawingInSoftware(Display::PageSink())) return true;
    if (display_.drawingInSoftware() && display_.framesDrawn() == 0) return true;
#endif
    if (display_.drawing() && !display_.drawingInSoftware()) return true;
    std::string err;
    if (display_.StartDrawing(err)) return true;
    Fail(err);
    return false;
  }

  float FrameDelta(uint64_t frameStart) {
    float dt = options_.fixedStep;
    if (!options_.headless && Time::frameCount() > 0) dt = std::min(0.1f, float((frameStart - last_) / freq_));
    last_ = frameStart;
    return dt;
  }

  // False when the picture ends the run (taken headless without a script, or failed).
  bool TakeDueScreenshot() {
    if (screenshotTaken_ || Time::time() + 1e-6 < options_.screenshotAt) return true;
    screenshotTaken_ = true;
    std::string err;
    if (!display_.Screenshot(options_.screenshotFile, err)) {
      Fail(err);
      return false;
    }
    return !(options_.headless && !scripted_);
  }

  void LogFirstFrame(bool drawn) {
    if (!drawn || firstFrameLogged_) return;
    firstFrameLogged_ = true;
    Log::Info("First frame drawn after " +
              std::to_string(int((SDL_GetPerformanceCounter() - startTicks_) * 1000 / freq_)) + " ms");
  }

  const AppOptions& options_;
  Display& display_;
  ScriptRunner& script_;
  const uint64_t startTicks_;
  const bool scripted_ = !options_.scriptFile.empty();
  const double freq_ = double(SDL_GetPerformanceFrequency());
  uint64_t last_ = SDL_GetPerformanceCounter();
  bool screenshotTaken_ = options_.screenshotAt < 0;
  bool firstFrameLogged_ = false;
  bool failed_ = false;
  bool soundOpened_ = false;
  FramePacer pacer_;
};

// What a run holds from its boot to its end.
struct Run {
  AppOptions options;
  std::string dataDir;
  ScriptRunner script;
  std::unique_ptr<Display> display;
  std::unique_ptr<FrameLoop> loop;
};

int EndRun(Run& run) {
  if (!run.options.headless) SDL_DelEventWatch(WatchEvents, nullptr);
  IdleMotion::SetCalm(false);

  if (!run.options.headless) KeepWindowSize(*run.display, run.dataDir);
  Log::Info("Robotablas stopping");
  World::Get().Reset();
  AudioMixer::Shutdown();  // before the window's subsystems stop
  run.display.reset();
  ShutdownGameServices();
  return run.loop->failed() ? 1 : 0;
}

#ifdef __EMSCRIPTEN__
// The browser calls for each frame; the run lives as long as the page.
void BrowserFrame(void* arg) {
  Run& run = *static_cast<Run*>(arg);
  if (run.loop->Frame()) return;
  emscripten_cancel_main_loop();
  const int status = EndRun(run);
  delete &run;
  emscripten_force_exit(status);
}
#endif

}  // namespace

int RunApp(const AppOptions& options) {
  const uint64_t startTicks = SDL_GetPerformanceCounter();
  KeepPicturesOutOfTheHeap();
  const std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;

  RegisterGameScenes();
  const std::string start = options.startScene.empty() ? DefaultStartScene() : options.startScene;
  // On the heap: in the browser the run outlives this function.
  auto run = std::make_unique<Run>();
  run->options = options;
  run->dataDir = dataDir;
  ScriptRunner& script = run->script;
  if (const std::string refused = RefuseBeforeBoot(options, start, script); !refused.empty()) {
    Log::Error(refused);
    return 1;
  }

  Boot(options, dataDir);
  std::string err;
  run->display = OpenDisplay(options, dataDir, err);
  if (!run->display) {
    Log::Error(err);
    ShutdownGameServices();
    return 1;
  }
  Display& display = *run->display;
  script.screenshot = [&display](const std::string& file, std::string& why) { return display.Screenshot(file, why); };

  Scenes::Load(start);
  if (!options.headless) SDL_AddEventWatch(WatchEvents, nullptr);
  run->loop = std::make_unique<FrameLoop>(run->options, display, script, startTicks);
#ifdef __EMSCRIPTEN__
  // The browser draws when it asks for a frame (and paces the frames); this
  // function returns to it at once and the run goes on in its callback.
  emscripten_set_main_loop_arg(BrowserFrame, run.release(), 0, false);
  return 0;
#else
  while (run->loop->Frame()) {
  }
  return EndRun(*run);
#endif
}
