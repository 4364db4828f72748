#pragma once
// Scripted play: one command per line, run between frames by the app (headless
// or in a window alike). Blank lines and lines starting with '#' are skipped.
//
//   wait SECONDS        let that much game time pass
//   tap OBJECT          press and release at the centre of an object's rect
//                       (a name, or a path of names such as Canvas/Keypad/Key7)
//   tapxy X Y           press and release at reference coordinates
//   key NAME            press and release 0-9, Return, BackSpace, Escape, Back, Up,
//                       Down, Left, Right, Tab, ShiftTab (Tab with Shift held),
//                       Shift, Space
//   scene NAME          load a scene
//   screenshot FILE.png draw the frame and save it
//   quit                end the run
//
// Every error names its line: a bad line stops the script before it starts;
// a missing or untappable object, or a failed picture, stops it when reached.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/system/Input.h"

class ScriptRunner {
 public:
  enum class Op { Wait, Tap, TapXY, Key, Scene, Screenshot, Quit };
  struct Command {
    int line = 0;
    Op op = Op::Wait;
    std::string arg;     // object, key, scene or file
    float x = 0, y = 0;  // seconds (wait) or reference coordinates (tapxy)
  };

  // Parses a whole script; false with "line N: ..." in `error` at the first bad line.
  bool Load(const std::string& text, std::string& error);
  bool LoadFile(const std::string& path, std::string& error);
  const std::vector<Command>& commands() const { return commands_; }

  // A key by the name scripts and tests use: 0-9, or a name of KeyNames().
  struct KeyPress {
    Key key = Key::Return;
    bool withShift = false;  // held around the key (ShiftTab)
  };
  static std::optional<KeyPress> KeyByName(const std::string& name);
  // "0-9, Return, BackSpace, ..." for messages.
  static std::string KeyNames();

  // Draws and saves a picture; false with a reason. Set by the app.
  std::function<bool(const std::string& file, std::string& error)> screenshot;

  // Runs what is due before the next frame. Call once per frame, before
  // World::Tick.
  void Step();
  bool finished() const { return next_ >= commands_.size() && pendingRelease_ == Pending::None; }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  bool quit() const { return quit_; }

  // The pointer id script taps use (apart from the mouse and real fingers).
  static constexpr int kPointerId = 90;

 private:
  enum class Pending { None, Pointer, Key };
  bool Fail(const Command& c, const std::string& what);

  std::vector<Command> commands_;
  size_t next_ = 0;
  double waitUntil_ = -1;
  Pending pendingRelease_ = Pending::None;
  Vec2 releaseAt_{};
  int releaseKey_ = 0;
  bool releaseShift_ = false;  // focus: a ShiftTab lets go of Shift too
  std::string error_;
  bool quit_ = false;
};
