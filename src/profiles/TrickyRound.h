#pragma once
// One round of "My tricky facts" as it is played: the batch in order, a fact
// answered wrong or skipped back after two others, and never the same fact
// twice within three exercises.

#include <deque>
#include <vector>

#include "profiles/TrickyFacts.h"

class TrickyRound {
 public:
  explicit TrickyRound(std::vector<FactPair> batch);
  // The next exercise.
  FactPair Next();
  // The answer to the latest exercise: a miss brings the fact back soon.
  void Answered(FactPair fact, bool right);

 private:
  void Refill();
  bool Recent(FactPair p) const;
  std::vector<FactPair> batch_;
  std::deque<FactPair> queue_;
  std::deque<FactPair> shown_;  // the latest, newest last
};
