#include "profiles/TrickyRound.h"

#include <algorithm>

TrickyRound::TrickyRound(std::vector<FactPair> batch) : batch_(std::move(batch)) {
  if (batch_.empty())  // never an empty round
    batch_ = TrickyFacts::OftenMissed();
  Refill();
}

void TrickyRound::Refill() { queue_.insert(queue_.end(), batch_.begin(), batch_.end()); }

bool TrickyRound::Recent(FactPair p) const { return std::find(shown_.begin(), shown_.end(), p) != shown_.end(); }

FactPair TrickyRound::Next() {
  if (queue_.size() < size_t(TrickyFacts::kApart)) Refill();
  auto it = std::find_if(queue_.begin(), queue_.end(), [&](FactPair p) { return !Recent(p); });
  if (it == queue_.end()) it = queue_.begin();  // a batch of fewer than three facts
  const FactPair p = *it;
  queue_.erase(it);
  shown_.push_back(p);
  while (shown_.size() > size_t(TrickyFacts::kApart - 1)) shown_.pop_front();
  return p;
}

void TrickyRound::Answered(FactPair fact, bool right) {
  if (right) return;
  // Two others first, then the fact again; its own turn further on stays.
  while (queue_.size() < size_t(TrickyFacts::kApart - 1)) Refill();
  const auto at = queue_.begin() + (TrickyFacts::kApart - 1);
  if (std::find(queue_.begin(), at, fact) == at) queue_.insert(at, fact);
}
