#pragma once
// The reference screen and the window it is letterboxed into. Landscape is
// 1920x1080 reference units, portrait 1080x1920. Reference space has its
// origin at the bottom-left corner with y upwards; window pixels have theirs
// at the top-left with y downwards.

#include <functional>

#include "platform/core/Math.h"

enum class ScreenOrientation { Landscape, Portrait };

class Screen {
 public:
  static ScreenOrientation orientation();
  // Changes the reference screen at once (root canvases are refitted); the
  // platform layer turns the window or device to match.
  static void SetOrientation(ScreenOrientation o);
  static Vec2 referenceSize();  // 1920x1080 or 1080x1920

  // Window size in pixels (the headless "window" is the reference size, until
  // SetWindowSize is called). A size below one pixel counts as one pixel.
  static Vec2 windowSize();
  static void SetWindowSize(Vec2 pixels);
  // Letterbox: reference units to window pixels and back.
  static float scale();  // pixels per reference unit
  static Vec2 offset();  // window pixel of the reference screen's top-left corner
  static Vec2 WindowToReference(Vec2 pixel);
  static Vec2 ReferenceToWindow(Vec2 ref);

  // Called after an orientation change (the platform layer resizes the window).
  static void SetOrientationListener(std::function<void(ScreenOrientation)> fn);
  // Called first on an orientation change, to fit what is laid out on the
  // reference screen to its new shape (the ui layer refits its root canvases).
  static void SetLayoutRefit(std::function<void()> fn);

  // Back to landscape with the headless window; the listener and the refit
  // stay (tests).
  static void Reset();
};
