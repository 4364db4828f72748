#include "app/App.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "platform/system/Log.h"
#include "platform/system/Random.h"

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
         "  --script FILE         run scripted commands (wait, scene, quit)\n"
         "  --lang CODE           start in this language (en, es, fr, pt, it, de, sv, ru)\n"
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
    if (a == "--headless") o.headless = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--help" || a == "-h") o.showHelp = true;
    else if (a == "--version") o.showVersion = true;
    else if (a == "--data-dir") { if (!value(o.dataDir)) return std::nullopt; }
    else if (a == "--start-scene") { if (!value(o.startScene)) return std::nullopt; }
    else if (a == "--script") { if (!value(o.scriptFile)) return std::nullopt; }
    else if (a == "--lang") { if (!value(o.lang)) return std::nullopt; }
    else if (a == "--seed") {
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
      if (std::sscanf(v.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 100 ||
          h < 100) {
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

int RunApp(const AppOptions& options) {
  const std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  Log::OpenFile(dataDir + "/game.log");
  if (options.seed) Random::Seed(*options.seed);
  Log::Info("Robotablas " ROBOTABLAS_VERSION " starting");
  World::Get().Reset();
  Log::CloseFile();
  return 0;
}
