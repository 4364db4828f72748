#include "platform/core/IdleMotion.h"

#include <algorithm>

void IdleMotion::SetCalm(bool calm) {
  if (!calm) calmTime_ = 0;
  calm_ = calm;
}

void IdleMotion::BeginFrame(float dt) {
  stepped_ = false;
  if (!calm_) {
    delta_ = pending_ + dt;
    pending_ = 0;
    return;
  }
  calmTime_ += dt;
  pending_ += dt;
  // A hair early counts: frames paced to the step land a little either side.
  if (pending_ >= step * 0.95f) {
    delta_ = std::min(pending_, 2 * step);
    pending_ = 0;
    stepped_ = true;
  } else {
    delta_ = 0;
  }
}

void IdleMotion::Reset() {
  calm_ = false;
  calmTime_ = 0;
  pending_ = delta_ = 0;
  stepped_ = false;
}
