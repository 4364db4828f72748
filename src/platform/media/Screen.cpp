/*
 * Keeps the screen's orientation and window size in file-wide state and derives the letterbox
 * mapping from them on each call, so nothing is cached that could go stale. Until a window size is
 * set, the reference size stands in for it, giving scale 1 and no offset.
 */
#include "platform/media/Screen.h"

#include <algorithm>

namespace {
ScreenOrientation gOrientation = ScreenOrientation::Landscape;
bool gWindowSet = false;
Vec2 gWindow{1920, 1080};
std::function<void(ScreenOrientation)> gListener;
std::function<void()> gRefit;
}  // namespace

ScreenOrientation Screen::orientation() { return gOrientation; }

Vec2 Screen::referenceSize() {
  return gOrientation == ScreenOrientation::Landscape ? Vec2{1920, 1080} : Vec2{1080, 1920};
}

void Screen::SetOrientation(ScreenOrientation o) {
  if (o == gOrientation) return;
  gOrientation = o;
  // The new orientation is already stored, so both callbacks read the new reference size. Setting
  // the current orientation again calls neither.
  if (gRefit) gRefit();
  if (gListener) gListener(o);
}

Vec2 Screen::windowSize() { return gWindowSet ? gWindow : referenceSize(); }

void Screen::SetWindowSize(Vec2 pixels) {
  gWindow = {std::max(1.0f, pixels.x), std::max(1.0f, pixels.y)};
  gWindowSet = true;
}

float Screen::scale() {
  const Vec2 w = windowSize(), r = referenceSize();
  return std::min(w.x / r.x, w.y / r.y);
}

// Half the space left over on each axis. A 1280x1024 landscape window has scale min(0.667, 0.948)
// = 0.667, a 1280x720 picture and offset {0, 152}.
Vec2 Screen::offset() {
  const Vec2 w = windowSize(), r = referenceSize();
  const float s = scale();
  return {(w.x - r.x * s) / 2, (w.y - r.y * s) / 2};
}

Vec2 Screen::WindowToReference(Vec2 pixel) {
  const float s = scale();
  const Vec2 o = offset();
  return {(pixel.x - o.x) / s, referenceSize().y - (pixel.y - o.y) / s};
}

Vec2 Screen::ReferenceToWindow(Vec2 ref) {
  const float s = scale();
  const Vec2 o = offset();
  return {o.x + ref.x * s, o.y + (referenceSize().y - ref.y) * s};
}

void Screen::SetOrientationListener(std::function<void(ScreenOrientation)> fn) { gListener = std::move(fn); }

void Screen::SetLayoutRefit(std::function<void()> fn) { gRefit = std::move(fn); }

void Screen::Reset() {
  gOrientation = ScreenOrientation::Landscape;
  gWindowSet = false;
  gWindow = {1920, 1080};
}
