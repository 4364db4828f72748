#pragma once
// Keyboard and hardware keys. The platform layer (or a script, or a test)
// injects key edges; they are queued and applied at the input phase of the
// next frame, so a key that went down reads as "down" for exactly that one
// frame whatever the window system does between frames. A key pressed and
// released between two frames reads as both down and up in one frame.

#include <cstdint>
#include <functional>
#include <vector>

// Digits and keypad digits are contiguous, in order, so a code can be
// computed from a digit.
enum class Key : uint8_t {
  D0,
  D1,
  D2,
  D3,
  D4,
  D5,
  D6,
  D7,
  D8,
  D9,
  Keypad0,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  Return,
  KeypadEnter,
  BackSpace,
  Escape,
  Back,  // the Android back key
  Up,
  Down,
  Left,
  Right,
  Tab,
  Space,
  F11,
  Shift,  // either Shift key (held with Tab: back through the focus order)
  Count
};

class Input {
 public:
  // Went down / up during this frame.
  static bool GetKeyDown(Key k);
  static bool GetKeyUp(Key k);
  // Held now.
  static bool GetKey(Key k);
  // The device back key: Escape or Back went down this frame.
  static bool BackKeyDown();
  // The digit 0-9 whose top-row or keypad key went down this frame (the
  // lowest when several did); -1 when none.
  static int DigitDown();

  static void InjectKeyDown(Key k);
  static void InjectKeyUp(Key k);

  // Hands the frame loop, once, the step that turns queued key edges into
  // this frame's (`addFrameStep` runs it before anything reads the keys);
  // later calls do nothing.
  static void Install(const std::function<void(std::function<void()>)>& addFrameStep);
  // Forgets held keys, this frame's edges and queued edges (tests).
  static void Reset();
};
