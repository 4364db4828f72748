/*
 * Runs the game inside a test without a window: the constructor boots the services and a headless
 * display, and the destructor takes them down again. Time moves only through AdvanceFrames, which
 * ticks the world by a fixed step, so tests do not depend on the clock. Input helpers send a
 * press, run a frame, send the release and run another, so each costs simulated time. Helpers that
 * return a bool report the problem as a test failure and return false, which lets callers stop
 * with ASSERT_TRUE.
 */
#include "support/GameHarness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/AppBoot.h"
#include "app/ScriptRunner.h"
#include "app/TapTarget.h"
#include "platform/core/Scenes.h"
#include "platform/media/Display.h"
#include "platform/media/Screen.h"
#include "platform/system/Log.h"
#include "platform/ui/EventSystem.h"

namespace {
// Pointer id of harness taps (apart from the mouse, fingers and scripts).
constexpr int kTapPointer = 92;

std::filesystem::path FreshDataDir() {
  static std::atomic<int> serial{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running test there is no test info, and the name falls back to "run".
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "run";
  // Parameterised tests have slashes in their names: "Suite/0.Works/1" becomes "Suite_0.Works_1"
  // and stays one folder. The cast is needed because isalnum is undefined for negative values.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.') c = '_';
  // The process id separates test programs running side by side, and the serial separates
  // harnesses within one process.
  auto dir = std::filesystem::temp_directory_path() /
             ("robotablas-game-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + "-" + name);
  std::error_code ec;
  // Clears what an earlier process with the same id may have left. Errors go to ec instead of
  // being thrown.
  std::filesystem::remove_all(dir, ec);
  return dir;
}
}  // namespace

GameHarness::GameHarness(HarnessOptions options)
    : options_(options), dataDir_(options.dataDir.empty() ? FreshDataDir() : options.dataDir) {
  Log::SetStderr(options_.logToStderr);
  Device::ResetForTests();
  // The language must follow the reset and precede the boot, so the services start with it in
  // place.
  Device::OverrideSystemLanguage(options_.language);
  BootOptions boot;
  boot.dataDir = dataDir_.string();
  boot.seed = options_.seed;
  boot.headless = true;
  BootGameServices(boot);
  DisplayOptions d;
  d.headless = true;
  std::string err;
  display_ = Display::Create(d, err);
  // The harness goes on without a display; Screenshot checks for that.
  if (!display_) ADD_FAILURE() << "GameHarness: no headless display: " << err;
}

GameHarness::~GameHarness() {
  // Objects go first, while the display and the services they may use still exist.
  World::Get().Reset();
  display_.reset();
  ShutdownGameServices();
  Screen::Reset();
  Device::ResetForTests();
  Device::ClearSystemLanguageOverride();
  Log::SetStderr(true);
  std::error_code ec;
  // Only a folder made here is deleted. One given by the caller stays, so a later harness can
  // start from the same saved data.
  if (options_.dataDir.empty()) std::filesystem::remove_all(dataDir_, ec);
}

int GameHarness::FramesFor(float seconds) const {
  if (seconds <= 0) return 0;
  // Whole steps; a little slack so 1.0 s at 1/60 is 60 frames, not 61.
  return int(std::ceil(seconds / options_.step - 1e-3));
}

bool GameHarness::LoadScene(const std::string& name) {
  if (!Scenes::Exists(name)) {
    ADD_FAILURE() << "GameHarness: no scene named " << name;
    return false;
  }
  Scenes::Load(name);
  // The frame lets the requested scene load before the caller looks for its objects.
  AdvanceFrames(1);
  return true;
}

bool GameHarness::Tap(const std::string& pathOrName) {
  Vec2 p;
  std::string why;
  if (!ResolveTap(pathOrName, p, why)) {
    ADD_FAILURE() << "GameHarness: cannot tap " << pathOrName << ": " << why;
    return false;
  }
  TapXY(p.x, p.y);
  return true;
}

bool GameHarness::Tap(SceneObject* obj) {
  if (!obj) {
    ADD_FAILURE() << "GameHarness: cannot tap a missing object";
    return false;
  }
  Vec2 p;
  std::string why;
  if (!ResolveTap(obj, p, why)) {
    ADD_FAILURE() << "GameHarness: cannot tap " << obj->Path() << ": " << why;
    return false;
  }
  TapXY(p.x, p.y);
  return true;
}

// Sends the point as it is, without checking what lies there, and takes two frames.
void GameHarness::TapXY(float x, float y) {
  EventSystem::PointerDown(kTapPointer, {x, y});
  AdvanceFrames(1);
  EventSystem::PointerUp(kTapPointer, {x, y});
  AdvanceFrames(1);
}

void GameHarness::Drag(Vec2 from, Vec2 to, int steps, int pointerId) {
  EventSystem::PointerDown(pointerId, from);
  AdvanceFrames(1);
  // At least one step, which also keeps the division below from dividing by zero. From x 0 to 100
  // in 4 steps the moves go to 25, 50, 75 and 100, so the pointer reaches the end before the
  // release.
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    const float t = float(i) / float(steps);
    EventSystem::PointerMove(pointerId, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    AdvanceFrames(1);
  }
  EventSystem::PointerUp(pointerId, to);
  AdvanceFrames(1);
}

bool GameHarness::Key(const std::string& name) {
  const auto press = ScriptRunner::KeyByName(name);
  if (!press) {
    ADD_FAILURE() << "GameHarness: unknown key " << name << " (" << ScriptRunner::KeyNames() << ")";
    return false;
  }
  // Shift goes down before the key and up after it, so it is held for the whole press. The leading
  // :: is needed because the method Key hides the type inside this class.
  if (press->withShift) Input::InjectKeyDown(::Key::Shift);
  Input::InjectKeyDown(press->key);
  AdvanceFrames(1);
  Input::InjectKeyUp(press->key);
  if (press->withShift) Input::InjectKeyUp(::Key::Shift);
  AdvanceFrames(1);
  return true;
}

void GameHarness::Key(::Key k) {
  Input::InjectKeyDown(k);
  AdvanceFrames(1);
  Input::InjectKeyUp(k);
  AdvanceFrames(1);
}

void GameHarness::Advance(float seconds) { AdvanceFrames(FramesFor(seconds)); }

void GameHarness::AdvanceFrames(int n) {
  for (int i = 0; i < n; ++i) World::Get().Tick(options_.step);
}

bool GameHarness::PlayScript(const std::string& sourcePath, float maxSeconds, const std::function<void()>& eachFrame) {
  std::ifstream in(std::string(ROBOTABLAS_SOURCE_ASSETS) + "/../" + sourcePath);
  if (!in) {
    ADD_FAILURE() << "GameHarness: no script " << sourcePath;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  ScriptRunner runner;
  std::string error;
  if (!runner.Load(text.str(), error)) {
    ADD_FAILURE() << "GameHarness: " << sourcePath << ": " << error;
    return false;
  }
  const int maxFrames = FramesFor(maxSeconds);
  for (int i = 0; i < maxFrames && !runner.finished() && !runner.quit(); ++i) {
    // The script acts before the tick, so its input is seen in the same frame; eachFrame then sees
    // the result of that frame.
    runner.Step();
    if (runner.failed()) {
      ADD_FAILURE() << "GameHarness: " << sourcePath << ": " << runner.error();
      return false;
    }
    AdvanceFrames(1);
    if (eachFrame) eachFrame();
  }
  // A script that quits counts as ended; only running out of frames is a failure.
  if (!runner.finished() && !runner.quit()) {
    ADD_FAILURE() << "GameHarness: " << sourcePath << " had not ended after " << maxSeconds << " s";
    return false;
  }
  return true;
}

bool GameHarness::Screenshot(const std::string& path) {
  std::string err;
  // Without a display the message ends with an empty reason.
  if (!display_ || !display_->Screenshot(path, err)) {
    ADD_FAILURE() << "GameHarness: screenshot " << path << " failed: " << err;
    return false;
  }
  return true;
}

void GameHarness::SetLanguage(SystemLanguage lang) { Device::OverrideSystemLanguage(lang); }
