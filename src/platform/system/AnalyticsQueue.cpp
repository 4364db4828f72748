/*
 * Refuses new events once the backlog is full, and turns the oldest waiting ones into a JSON body
 * when a sender asks.
 */
#include "platform/system/AnalyticsQueue.h"

#include <nlohmann/json.hpp>

bool AnalyticsQueue::Push(Event e) {
  if (events_.size() >= kMaxQueued) return false;
  events_.push_back(std::move(e));
  return true;
}

AnalyticsQueue::Batch AnalyticsQueue::Take() {
  nlohmann::json batch = nlohmann::json::array();
  while (!events_.empty() && batch.size() < kBatch) {
    Event& p = events_.front();
    nlohmann::json e{{"name", p.name}};
    if (p.param) {
      e["param"] = *p.param;
      e["value"] = p.value;
    }
    batch.push_back(std::move(e));
    events_.pop_front();
  }
  Batch out;
  out.count = batch.size();
  // With nothing waiting, the body stays empty rather than becoming "[]".
  if (out.count > 0) out.body = batch.dump();
  return out;
}
