#pragma once
// When the next frame of a window starts, and whether the world is calm.
//
// Frames start at most 60 times a second. Two seconds after the last input
// (and after anything but decoration was last seen moving) the world turns
// calm: decorative motion then steps at IdleMotion's slower rate, and after a
// frame that drew nothing the loop sleeps until the next decorative step
// (input wakes it at once and ends the calm), and once even a decorative
// step draws nothing, a fifth of a second at a time. A frame drawn while calm
// without a decorative step means something else moves: the calm ends, and
// because every drawn frame is followed by one a 60th of a second later,
// such motion is caught on its first frames and keeps its full rate.
//
// Pure bookkeeping over the times it is told; the app does the waiting.

class FramePacer {
 public:
  static constexpr double kFrame = 1.0 / 60;
  double calmAfter = 2.0;  // seconds of stillness before the calm
  // While calm, after a decorative step that drew nothing (all decoration
  // resting), frames start this far apart.
  double restInterval = 0.2;

  // Input arrived (before the frame's tick): the calm ends now.
  void NoteInput(double now);
  // Whether the frame about to tick at `now` is calm.
  bool Calm(double now) const;
  // After the frame that started at `start` ticked at calm `wasCalm` and was
  // `drawn` (or not), with a decorative step this frame (`stepped`) and
  // `untilStep` seconds to the next one: when the next frame should start.
  double EndFrame(double start, bool wasCalm, bool drawn, bool stepped, double untilStep);

 private:
  double stillSince_ = 0;
  bool resting_ = false;
};
