#pragma once
// The way out of an activity, one for the single-player and the race
// managers: only the first request counts (a double tap or the back key
// during the curtains does nothing more); from the end panel the review
// prompt opens first when it is due; the back button reports the abandon
// and plays its sound.

#include <string>

class ActivityExit {
 public:
  // Each answers whether the caller should leave now.
  bool FromEndPanel(bool reviewDue);
  bool Back(const std::string& abandonAction);

 private:
  bool leaving_ = false;
};
