#pragma once
// The access options of the settings panel, stored through DataManager like
// the game's own options. Every one is off unless a grown-up switches it on,
// so the game looks and plays as it always did by default.

#include <string>

class AccessOptions {
 public:
  static constexpr const char* SHAPE_FEEDBACK = "ACCESS_SHAPE_FEEDBACK";
  static constexpr const char* LEFT_HANDED = "ACCESS_LEFT_HANDED";
  static constexpr const char* LARGER_TEXT = "ACCESS_LARGER_TEXT";
  static constexpr const char* SPEECH = "ACCESS_SPEECH";
  static constexpr float kLargerTextScale = 1.25f;

  // Ticks and crosses on the feedback bubbles and the option glows.
  static bool ShapeFeedback();
  static void SetShapeFeedback(bool on);
  // The play area mirrored so the keypad sits under the left hand.
  static bool LeftHanded();
  static void SetLeftHanded(bool on);

  // Every text drawn 1.25 times larger (shrunk back where it would not fit);
  // takes effect on the next frame.
  static bool LargerText();
  static void SetLargerText(bool on);
  // Sets the engine's text scale from the stored option (at boot).
  static void ApplyLargerText();

  // Each exercise read aloud when it shows, and the bubbles said.
  static bool Speech();
  static void SetSpeech(bool on);

  // x of a centre placed from the left edge of an area `width` wide, on the
  // other side when the left-handed layout is on.
  static float HandX(float x, float width);
};
