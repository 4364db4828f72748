#pragma once
// The clock of decorative motion: an idle robot's breathing, a glint across
// a button. None of it needs every frame while nothing else on the screen
// moves, and a still screen costs nothing to show.
//
// While the world is calm (the app says so: nothing touched for a while and
// nothing else moving), decorative time is gathered and handed out in steps
// of `step` seconds: Delta() is 0 between steps and the gathered time on a
// step, so a decorative pose on a step is the pose full-rate motion would
// have at that moment (a step never hands out more than two steps' worth:
// after a long sleep decoration resumes rather than leaps). Not calm,
// Delta() is the frame time plus whatever was gathered (catching up at once). After `settleAfter` seconds of calm the
// world is settled: decorative loops come to rest at the end of a cycle and
// play one more cycle every `fidgetEvery` seconds (Animator::decorative).

#include <cstdint>

class IdleMotion {
 public:
  static inline float step = 1.0f / 15;
  static inline float settleAfter = 3.0f;
  static inline float fidgetEvery = 10.0f;

  // App side, before a frame's tick.
  static void SetCalm(bool calm);
  static bool calm() { return calm_; }
  // Seconds of calm so far (0 when not calm).
  static double calmTime() { return calmTime_; }
  static bool settled() { return calm_ && calmTime_ >= settleAfter; }

  // Decorative seconds to advance this frame.
  static float Delta() { return delta_; }
  // A decorative step was handed out this frame while calm.
  static bool stepped() { return stepped_; }
  // Seconds until the next step while calm.
  static float untilNextStep() { return calm_ ? (step > pending_ ? step - pending_ : 0.0f) : 0.0f; }

  // Engine side: World::Tick after the frame clock advanced; Reset with the world.
  static void BeginFrame(float dt);
  static void Reset();

 private:
  static inline bool calm_ = false;
  static inline double calmTime_ = 0;
  static inline float pending_ = 0, delta_ = 0;
  static inline bool stepped_ = false;
};
