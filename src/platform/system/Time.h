#pragma once
// Frame clock. In a window the frame step is the real time of the last frame
// (capped); headless runs use a fixed step and never look at the wall clock.

#include <cstdint>

class Time {
 public:
  static float deltaTime() { return deltaTime_; }
  static double time() { return time_; }  // seconds since start, at this frame
  static int64_t frameCount() { return frameCount_; }

  // Engine side.
  static void BeginFrame(float dt) {
    deltaTime_ = dt;
    time_ += dt;
    ++frameCount_;
  }
  static void Reset() {
    deltaTime_ = 0;
    time_ = 0;
    frameCount_ = 0;
  }

 private:
  static inline float deltaTime_ = 0;
  static inline double time_ = 0;
  static inline int64_t frameCount_ = 0;
};
