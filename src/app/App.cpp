#include "app/App.h"

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/AppBoot.h"
#include "app/FramePacer.h"
#include "app/ScriptRunner.h"
#include "app/WindowMemory.h"
#include "platform/core/IdleMotion.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/Display.h"
#include "platform/media/Renderer.h"
#include "platform/system/Device.h"
#include "platform/system/Input.h"
#include "platform/system/Log.h"
#include "platform/system/Random.h"
#include "platform/system/Resources.h"
#include "platform/ui/EventSystem.h"
#include "scenes/RegisterScenes.h"

namespace fs = std::filesystem;

std::string DefaultDataDir() {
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
         "  --window WxH          window size\n"
         "  --fullscreen          start in full screen\n"
         "  --version             print the version and exit\n"
         "  --help                print this help and exit\n";
}

std::optional<AppOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  AppOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless")
      o.headless = true;
    else if (a == "--fullscreen")
      o.fullscreen = true;
    else if (a == "--help" || a == "-h")
      o.showHelp = true;
    else if (a == "--version")
      o.showVersion = true;
    else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--start-scene") {
      if (!value(o.startScene)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(o.scriptFile)) return std::nullopt;
    } else if (a == "--lang") {
      if (!value(o.lang)) return std::nullopt;
    } else if (a == "--settings-url") {
      if (!value(o.settingsURL)) return std::nullopt;
    } else if (a == "--screenshot-at") {
      if (!value(v)) return std::nullopt;
      char* end = nullptr;
      const float t = std::strtof(v.c_str(), &end);
      if (v.empty() || *end || !(t >= 0) || !std::isfinite(t)) {
        error = "--screenshot-at needs a number of seconds, not '" + v + "'";
        return std::nullopt;
      }
      if (!value(o.screenshotFile)) return std::nullopt;
      o.screenshotAt = t;
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      char* end = nullptr;
      unsigned long long n = std::strtoull(v.c_str(), &end, 10);
      if (v.empty() || *end) {
        error = "--seed needs a whole number, not '" + v + "'";
        return std::nullopt;
      }
      o.seed = n;
    } else if (a == "--window") {
      if (!value(v)) return std::nullopt;
      int w = 0, h = 0;
      char x = 0;
      if (std::sscanf(v.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 100 || h < 100) {
        error = "--window needs a size like 1280x720, not '" + v + "'";
        return std::nullopt;
      }
      o.windowWidth = w;
      o.windowHeight = h;
    } else {
      error = "unknown option '" + a + "' (see --help)";
      return std::nullopt;
    }
  }
  return o;
}

std::string DefaultStartScene() { return Scenes::Exists("Launch") ? "Launch" : "Gallery"; }

int RunApp(const AppOptions& options) {
  const uint64_t startTicks = SDL_GetPerformanceCounter();
#ifdef __GLIBC__
  // Pictures (a quarter of a megabyte and up) get pages of their own that go
  // back to the system when a scene's pictures are freed; glibc would
  // otherwise raise that limit after the first big one is freed and keep
  // later ones in the heap.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  const std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  BootOptions boot;
  boot.dataDir = dataDir;
  boot.seed = options.seed;
  boot.headless = options.headless;
  boot.lang = options.lang;
  boot.settingsURL = options.settingsURL;
  BootGameServices(boot);
  Log::Info("Robotablas " ROBOTABLAS_VERSION " starting");
  Log::Info("Assets from " + Resources::Root());

  int exitCode = 0;
  auto fail = [&](const std::string& msg) {
    Log::Error(msg);
    std::cerr << "robotablas: " << msg << "\n";
    exitCode = 1;
  };

  const std::string start = options.startScene.empty() ? DefaultStartScene() : options.startScene;
  ScriptRunner script;
  const bool scripted = !options.scriptFile.empty();
  std::string err;
  if (!Scenes::Exists(start))
    fail("no scene named " + start);
  else if (scripted && !script.LoadFile(options.scriptFile, err))
    fail("script " + options.scriptFile + ": " + err);
  if (exitCode != 0) {
    ShutdownGameServices();
    return exitCode;
  }

  DisplayOptions dopt;
  dopt.headless = options.headless;
  dopt.width = options.windowWidth;
  dopt.height = options.windowHeight;
  dopt.fullscreen = options.fullscreen;
  // A window without --window / --fullscreen opens as the last run left it.
  const bool rememberWindow = !options.headless && options.windowWidth <= 0 && !options.fullscreen;
  if (rememberWindow)
    if (auto last = WindowMemory::Load(dataDir)) {
      dopt.width = last->width;
      dopt.height = last->height;
      dopt.fullscreen = last->fullscreen;
    }
  std::unique_ptr<Display> display = Display::Create(dopt, err);
  if (!display) {
    fail(err);
    ShutdownGameServices();
    return exitCode;
  }
  script.screenshot = [&](const std::string& file, std::string& why) {
    return display->Screenshot(file, why);
  };

  Scenes::Load(start);

  bool screenshotTaken = options.screenshotAt < 0;
  bool firstFrameLogged = false;
  uint64_t last = SDL_GetPerformanceCounter();
  const double freq = double(SDL_GetPerformanceFrequency());
  // Any event (a touch, a key, the window shown or resized) ends a calm.
  static std::atomic<bool> eventSeen{false};
  const SDL_EventFilter watch = [](void*, SDL_Event* e) {
    // Not the marker SDL queues at the end of every poll, nor sound devices.
    if (e->type != 0x7F00 && e->type != SDL_AUDIODEVICEADDED && e->type != SDL_AUDIODEVICEREMOVED) eventSeen = true;
    return 0;
  };
  if (!options.headless) SDL_AddEventWatch(watch, nullptr);
  FramePacer pacer;
  for (;;) {
    const uint64_t frameStart = SDL_GetPerformanceCounter();
    const double now = double(frameStart) / freq;
    display->PumpEvents();
    bool calm = false;
    if (!options.headless) {
      // A running script stands in for a child's hands.
      if (eventSeen.exchange(false) || (scripted && !script.finished())) pacer.NoteInput(now);
      calm = pacer.Calm(now);
      IdleMotion::SetCalm(calm);
    }
    if (scripted) {
      script.Step();
      if (script.failed()) {
        fail("script " + options.scriptFile + ": " + script.error());
        break;
      }
      if (script.quit()) break;
      // A finished script ends a headless run; in a window the game goes on.
      if (script.finished() && options.headless && screenshotTaken) break;
    }
    float dt = options.fixedStep;
    if (!options.headless) dt = std::min(0.1f, float((frameStart - last) / freq));
    if (!options.headless && Time::frameCount() == 0) dt = options.fixedStep;
    last = frameStart;
    World::Get().Tick(dt);
    if (Device::quitRequested()) break;

    if (!screenshotTaken && Time::time() + 1e-6 >= options.screenshotAt) {
      screenshotTaken = true;
      if (!display->Screenshot(options.screenshotFile, err)) {
        fail(err);
        break;
      }
      if (options.headless && !scripted) break;
    }
    const bool drawn = display->Present();
    if (drawn && !firstFrameLogged) {
      firstFrameLogged = true;
      Log::Info("First frame drawn after " +
                std::to_string(int((SDL_GetPerformanceCounter() - startTicks) * 1000 / freq)) + " ms");
    }
    // The sound device opens on its own thread once the first frame is up
    // (opening it can take a tenth of a second; a sound server's helper
    // programs started meanwhile slow the drawing down). Not before the
    // window: SDL's subsystems start one at a time.
    if (!options.headless && Time::frameCount() == 1) AudioMixer::OpenDevice();
    // A frame drawn only because a picture at rest is now copied rather
    // than scaled shows nothing moving: it leaves the calm as it was.
    const bool moved = drawn && !(display->renderer() && display->renderer()->refinedOnly());
    if (!options.headless)
      display->Pace(frameStart, pacer.EndFrame(now, calm, moved, IdleMotion::stepped(), IdleMotion::untilNextStep()) - now);
  }
  if (!options.headless) SDL_DelEventWatch(watch, nullptr);
  IdleMotion::SetCalm(false);

  if (!options.headless) {
    const Vec2 w = display->windowedSize();
    if (w.x > 0 && w.y > 0 &&
        !WindowMemory::Save(dataDir, WindowPlacement{int(w.x), int(w.y), display->fullscreen()}))
      Log::Warning("could not keep the window size in " + WindowMemory::FilePath(dataDir));
  }
  Log::Info("Robotablas stopping");
  World::Get().Reset();
  AudioMixer::Shutdown();  // before the window's subsystems stop
  display.reset();
  ShutdownGameServices();
  return exitCode;
}
