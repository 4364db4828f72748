#pragma once
// Whole-game flows in-process: boots the same services as the program
// (headless, fixed 1/60 s step, a fresh data folder removed at the end, a
// fixed random seed unless told otherwise), loads scenes, taps through the
// EventSystem, presses keys, advances simulated time and takes pictures.
//
//   TEST(MenuFlow, PlayOpensTheSelector) {
//     GameHarness game;
//     game.LoadScene("Menu");
//     game.Tap("Canvas/Play");             // fails the test if it cannot be tapped
//     game.Advance(1.5f);
//     EXPECT_EQ(Scenes::ActiveSceneName(), "ActivitySelector");
//   }
//
// Taps, keys and advances are gtest-aware: a tap on a missing, covered or
// non-interactable object adds a failure naming what was hit instead and
// returns false (so `ASSERT_TRUE(game.Tap(...))` stops the test there).
// One harness at a time (the engine is a singleton).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/system/Device.h"
#include "platform/system/Input.h"

class Display;

struct HarnessOptions {
  // None: seeded from the system's entropy, as a launch without --seed.
  std::optional<uint64_t> seed = 12345;
  // Empty: a fresh folder, removed at the end. Given: used as it is and kept
  // (several launches of one install).
  std::filesystem::path dataDir;
  float step = 1.0f / 60.0f;
  // Language the device reports (the game's first-run language choice reads it).
  SystemLanguage language = SystemLanguage::English;
  // Echo the game's log on stderr (off: only the data folder's game.log).
  bool logToStderr = false;
};

class GameHarness {
 public:
  explicit GameHarness(HarnessOptions options = {});
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  // Loads a scene in single mode and runs one frame, so its components have
  // started (as on the first frame a player sees). False (and a test
  // failure) for an unregistered scene.
  bool LoadScene(const std::string& name);

  // Press on one frame, release on the next, at the centre of the object's
  // rect (a name or a path of names, see World::Find). Fails when the object
  // is missing, inactive, covered by another object or not interactable.
  bool Tap(const std::string& pathOrName);
  bool Tap(SceneObject* obj);
  // Press and release at reference coordinates (y up), whatever is there.
  void TapXY(float x, float y);
  // Press a pointer down, move it in `steps` frames to `to`, release it.
  void Drag(Vec2 from, Vec2 to, int steps = 10, int pointerId = 91);
  // Key down on one frame, up on the next. Names as in scripts
  // (ScriptRunner::KeyNames(); ShiftTab is Tab with Shift held).
  bool Key(const std::string& name);
  void Key(::Key k);

  // Runs whole fixed steps until at least `seconds` of game time have passed.
  void Advance(float seconds);
  void AdvanceFrames(int n = 1);
  // Runs frames until pred() holds, at most `maxSeconds` of game time; false
  // (no failure added) when it never did.
  template <class Pred>
  bool AdvanceUntil(Pred pred, float maxSeconds = 10) {
    const int maxFrames = FramesFor(maxSeconds);
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      AdvanceFrames(1);
    }
    return pred();
  }

  // Plays a script file of the source tree (e.g. "tests/flows/race_bottom_wins.txt")
  // one step a frame, calling eachFrame after every frame, until it ends or
  // quits. False (and a failure) when it cannot be read, a command fails or it
  // has not ended after `maxSeconds` of game time.
  bool PlayScript(const std::string& sourcePath, float maxSeconds = 100, const std::function<void()>& eachFrame = {});

  // Draws the current frame and saves it as PNG; false (and a failure) on error.
  bool Screenshot(const std::string& path);

  // Lookup by name or path; null when missing.
  SceneObject* Object(const std::string& pathOrName) const { return World::Get().Find(pathOrName); }
  // Component on the object at a path (null when either is missing).
  template <class T>
  T* Get(const std::string& pathOrName) const {
    SceneObject* o = Object(pathOrName);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // First component of a type anywhere in the loaded scenes.
  template <class T>
  T* Find(bool includeInactive = false) const {
    return World::Get().FindComponent<T>(includeInactive);
  }

  // Fresh for every harness; removed when it ends.
  const std::filesystem::path& dataDir() const { return dataDir_; }
  float step() const { return options_.step; }
  void SetLanguage(SystemLanguage lang);
  Display& display() { return *display_; }

 private:
  int FramesFor(float seconds) const;

  HarnessOptions options_;
  std::filesystem::path dataDir_;
  std::unique_ptr<Display> display_;
};
