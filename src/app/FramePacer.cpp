#include "app/FramePacer.h"

#include <algorithm>

void FramePacer::NoteInput(double now) { stillSince_ = std::max(stillSince_, now); }

bool FramePacer::Calm(double now) const { return now - stillSince_ >= calmAfter; }

double FramePacer::EndFrame(double start, bool wasCalm, bool drawn, bool stepped, double untilStep) {
  if (wasCalm && drawn && !stepped) stillSince_ = std::max(stillSince_, start);
  // Not calm, or something was drawn (what drew may move on): the next 60th.
  if (!wasCalm || drawn || !Calm(start)) {
    resting_ = false;
    return start + kFrame;
  }
  if (stepped) resting_ = true;
  return start + std::max(kFrame, resting_ ? restInterval : untilStep);
}
