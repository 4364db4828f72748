#pragma once
// The application: command line, data folder, the frame loop (headless with a
// fixed step, or in a window), and the script runner.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
  bool headless = false;
  std::string dataDir;  // empty: the platform default
  std::optional<uint64_t> seed;
  std::string startScene;  // empty: the launch scene
  std::string scriptFile;
  std::string lang;
  std::string settingsURL;  // --settings-url: the remote settings endpoint
  int windowWidth = 0, windowHeight = 0;
  bool fullscreen = false;
  float fixedStep = 1.0f / 60.0f;
  float screenshotAt = -1;  // --screenshot-at SECONDS FILE
  std::string screenshotFile;
  bool showHelp = false, showVersion = false;
  // --export-child ID FILE, --import-child FILE: done on the data folder, then exit.
  int exportChildId = 0;
  std::string exportChildFile;
  std::string importChildFile;
};

// Parses argv. On a bad option returns nullopt and fills `error`.
std::optional<AppOptions> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string HelpText();
std::string DefaultDataDir();

// The scene opened when no --start-scene is given: "Launch" when it is
// registered, else the developer gallery.
std::string DefaultStartScene();

// Runs the game; returns the process exit code (0, or 1 when the start scene,
// the script or the window failed).
int RunApp(const AppOptions& options);
// --export-child / --import-child: one line on stdout, or on stderr and
// exit code 1 when it could not be done.
int RunChildTransfer(const AppOptions& options);
