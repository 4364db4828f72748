#pragma once
// The events waiting for the analytics endpoint, and how they leave: oldest
// first, in batches of at most kBatch as a JSON array of {"name", "param",
// "value"} (no time, nothing that identifies anyone). At most kMaxQueued wait;
// later ones are dropped, so an endpoint that is down cannot grow the game's
// memory. A sender gathers for kGatherMs after an event before posting, so
// events close together share a post. Not locked: the sender that owns it
// guards it (the desktop's thread) or needs nothing (the browser's callbacks).

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

class AnalyticsQueue {
 public:
  static constexpr size_t kMaxQueued = 10000;
  static constexpr size_t kBatch = 100;
  static constexpr int kGatherMs = 2000;

  struct Event {
    std::string name;
    std::optional<std::string> param;
    int value = 0;
  };
  struct Batch {
    std::string body;  // the JSON array posted
    size_t count = 0;  // 0: nothing was waiting
  };

  // False when the queue is full and the event was dropped.
  bool Push(Event e);
  // The oldest events, at most kBatch, taken off the queue.
  Batch Take();
  bool empty() const { return events_.empty(); }
  size_t size() const { return events_.size(); }

 private:
  std::deque<Event> events_;
};
