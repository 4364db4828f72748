/*
 * Reads a text script with one command per line and plays it back as pointer and key events, scene
 * loads and screenshots. The whole text is parsed before anything runs, so a mistake on the last
 * line is reported before the first command acts. Playback then resumes at the stored position on
 * each Step call, carrying on through commands until one has to wait for a later frame. A press
 * leaves a pending release behind, which the following Step sends before it reads on. A failure
 * while running records the script line and ends the playback.
 */
#include "app/ScriptRunner.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/TapTarget.h"
#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "platform/system/Input.h"
#include "platform/system/Log.h"
#include "platform/system/Time.h"
#include "platform/ui/EventSystem.h"

namespace {

// The whole word must be a finite number: "1.5s" leaves strtof's end pointer at the "s" and is
// refused, as are "nan" and "inf". On failure `out` keeps its old value.
bool ParseNumber(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  if (*end || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Five characters is the shortest accepted name, such as "a.PNG"; a bare ".png" has nothing before
// the extension and is refused.
bool EndsWithPng(const std::string& f) {
  if (f.size() < 5) return false;
  std::string ext = f.substr(f.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png";
}

// Every key a script or a test may press by name; one table for both.
struct NamedKey {
  const char* name;
  Key key;
  bool withShift;
};
constexpr NamedKey kNamedKeys[] = {
    {"Return", Key::Return, false},
    {"BackSpace", Key::BackSpace, false},
    {"Escape", Key::Escape, false},
    {"Back", Key::Back, false},
    {"Up", Key::Up, false},
    {"Down", Key::Down, false},
    {"Left", Key::Left, false},
    {"Right", Key::Right, false},
    {"Tab", Key::Tab, false},
    // focus: back through the focus order
    {"ShiftTab", Key::Tab, true},
    {"Shift", Key::Shift, false},
    {"Space", Key::Space, false},
};

}  // namespace

std::optional<ScriptRunner::KeyPress> ScriptRunner::KeyByName(const std::string& name) {
  // "7" becomes D0 + 7, so the digit keys must stay consecutive and ascending in Key.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return KeyPress{Key(int(Key::D0) + (name[0] - '0')), false};
  for (const auto& e : kNamedKeys)
    if (name == e.name) return KeyPress{e.key, e.withShift};
  return std::nullopt;
}

std::string ScriptRunner::KeyNames() {
  std::string names = "0-9";
  for (const auto& e : kNamedKeys) names += std::string(", ") + e.name;
  return names;
}

bool ScriptRunner::LoadFile(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read script " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Load(ss.str(), error);
}

namespace {

// One command from the words of its line: empty when it reads, else what is wrong.
std::string ReadCommand(const std::vector<std::string>& w, ScriptRunner::Command& c) {
  using Op = ScriptRunner::Op;
  const std::string& cmd = w[0];
  // `n` counts arguments without the command word, hence n + 1.
  const auto usage = [&](size_t n, const char* what) { return w.size() == n + 1 ? "" : cmd + " needs " + what; };
  if (cmd == "wait") {
    if (w.size() != 2) return usage(1, "one number of seconds");
    // A negative wait is refused here; in Step a negative waitUntil_ means that no wait has begun.
    if (!ParseNumber(w[1], c.x) || c.x < 0) return "wait needs a number of seconds, not '" + w[1] + "'";
    c.op = Op::Wait;
  } else if (cmd == "tap" || cmd == "scene") {
    if (w.size() != 2) return usage(1, cmd == "tap" ? "one object name or path" : "one scene name");
    c.op = cmd == "tap" ? Op::Tap : Op::Scene;
    c.arg = w[1];
  } else if (cmd == "tapxy") {
    if (w.size() != 3) return usage(2, "two numbers X Y");
    if (!ParseNumber(w[1], c.x)) return "tapxy needs a number for X, not '" + w[1] + "'";
    if (!ParseNumber(w[2], c.y)) return "tapxy needs a number for Y, not '" + w[2] + "'";
    c.op = Op::TapXY;
  } else if (cmd == "key") {
    if (w.size() != 2) return usage(1, "one key name");
    // Checking the name now means the lookup in Step finds it again and does not use its fallback.
    if (!ScriptRunner::KeyByName(w[1])) return "unknown key '" + w[1] + "' (" + ScriptRunner::KeyNames() + ")";
    c.op = Op::Key;
    c.arg = w[1];
  } else if (cmd == "screenshot") {
    if (w.size() != 2) return usage(1, "one FILE.png");
    if (!EndsWithPng(w[1])) return "screenshot needs a .png file, not '" + w[1] + "'";
    c.op = Op::Screenshot;
    c.arg = w[1];
  } else if (cmd == "quit") {
    if (w.size() != 1) return usage(0, "no arguments");
    c.op = Op::Quit;
  } else {
    return "unknown command '" + cmd + "'";
  }
  return {};
}

}  // namespace

bool ScriptRunner::Load(const std::string& text, std::string& error) {
  commands_.clear();
  next_ = 0;
  waitUntil_ = -1;
  pendingRelease_ = Pending::None;
  error_.clear();
  quit_ = false;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::istringstream ls(raw);
    std::vector<std::string> w;
    // Words split at whitespace with no quoting, so an argument can't contain a space. A # starts
    // a comment only at the beginning of a line: "wait 1 # pause" has four words and is refused.
    for (std::string t; ls >> t;) w.push_back(t);
    if (w.empty() || w[0][0] == '#') continue;
    Command c;
    c.line = lineNo;
    if (const std::string what = ReadCommand(w, c); !what.empty()) {
      error = "line " + std::to_string(lineNo) + ": " + what;
      // Drops the commands already read, so no part of a bad script can run.
      commands_.clear();
      return false;
    }
    commands_.push_back(std::move(c));
  }
  return true;
}

bool ScriptRunner::Fail(const Command& c, const std::string& what) {
  error_ = "line " + std::to_string(c.line) + ": " + what;
  Log::Error("Script: " + error_);
  // Moves past the end rather than clearing the list, because `c` may refer to an element of it.
  next_ = commands_.size();
  pendingRelease_ = Pending::None;
  return false;
}

void ScriptRunner::Step() {
  if (failed() || quit_) return;
  // A press made last frame is released now, so every tap spans two frames
  // (press, then release) as a finger's would.
  if (pendingRelease_ == Pending::Pointer) {
    EventSystem::PointerUp(kPointerId, releaseAt_);
    pendingRelease_ = Pending::None;
    return;
  }
  if (pendingRelease_ == Pending::Key) {
    Input::InjectKeyUp(Key(releaseKey_));
    if (releaseShift_) Input::InjectKeyUp(Key::Shift);
    releaseShift_ = false;
    pendingRelease_ = Pending::None;
    return;
  }
  while (next_ < commands_.size()) {
    const Command& c = commands_[next_];
    if (c.op == Op::Wait) {
      // The deadline is set once, when the wait is first reached: "wait 2" met at time 5 stores 7,
      // and later frames only compare against it.
      if (waitUntil_ < 0) waitUntil_ = Time::time() + c.x;
      // A little slack so that a whole number of fixed steps ends the wait.
      if (Time::time() + 1e-6 < waitUntil_) return;
      waitUntil_ = -1;
      ++next_;
      continue;
    }
    // Advances before acting, since most cases return and the next Step must not repeat the
    // command.
    ++next_;
    switch (c.op) {
      case Op::Tap: {
        Vec2 centre;
        std::string why;
        if (!ResolveTap(c.arg, centre, why)) {
          Fail(c, why);
          return;
        }
        EventSystem::PointerDown(kPointerId, centre);
        // The release reuses the pressed point, so the target is not looked up again next frame.
        releaseAt_ = centre;
        pendingRelease_ = Pending::Pointer;
        return;
      }
      case Op::TapXY:
        EventSystem::PointerDown(kPointerId, {c.x, c.y});
        releaseAt_ = {c.x, c.y};
        pendingRelease_ = Pending::Pointer;
        return;
      case Op::Key: {
        const KeyPress press = KeyByName(c.arg).value_or(KeyPress{});
        releaseShift_ = press.withShift;
        // Shift goes down before the key and comes up after it, so it is held for the key's whole
        // press.
        if (releaseShift_) Input::InjectKeyDown(Key::Shift);
        Input::InjectKeyDown(press.key);
        releaseKey_ = int(press.key);
        pendingRelease_ = Pending::Key;
        return;
      }
      case Op::Scene:
        if (!Scenes::Exists(c.arg)) {
          Fail(c, "no scene named " + c.arg);
          return;
        }
        Scenes::Load(c.arg);
        return;  // the scene is built before the next command looks for its objects
      case Op::Screenshot: {
        // This text is reported when no screenshot callback is set, or when the callback fails
        // without giving its own reason.
        std::string why = "no picture can be taken here";
        if (!screenshot || !screenshot(c.arg, why)) {
          Fail(c, why);
          return;
        }
        break;
      }
      case Op::Quit:
        quit_ = true;
        return;
      case Op::Wait:
        break;
    }
  }
}
