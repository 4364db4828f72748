// The analytics endpoint's batching rules, shared by the desktop's sending
// thread and the browser's timer.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/system/AnalyticsQueue.h"

TEST(AnalyticsQueue, BatchesLeaveOldestFirstAtMostAHundredAtATime) {
  AnalyticsQueue q;
  for (int i = 0; i < 250; ++i) ASSERT_TRUE(q.Push({"e" + std::to_string(i), std::nullopt, 0}));
  int next = 0;
  // 250 events leave as 100, 100 and a last batch of 50.
  for (size_t expected : {100u, 100u, 50u}) {
    const auto b = q.Take();
    ASSERT_EQ(b.count, expected);
    const auto j = nlohmann::json::parse(b.body);
    ASSERT_EQ(j.size(), expected);
    // The counter runs on across batches, so this checks the order of the whole queue. An event
    // without a parameter is sent as its name alone, without a value.
    for (const auto& e : j) EXPECT_EQ(e, (nlohmann::json{{"name", "e" + std::to_string(next++)}}));
  }
  EXPECT_TRUE(q.empty());
  const auto none = q.Take();
  EXPECT_EQ(none.count, 0u);
  EXPECT_EQ(none.body, "");  // nothing to post
}

TEST(AnalyticsQueue, AParameterGoesWithItsValueAndAFullQueueDropsTheNewest) {
  AnalyticsQueue q;
  ASSERT_TRUE(q.Push({"End", std::string("aciertos"), 12}));
  // A value of 0 is still written when there is a parameter.
  ASSERT_TRUE(q.Push({"Zero", std::string("fallos"), 0}));
  EXPECT_EQ(nlohmann::json::parse(q.Take().body),
            nlohmann::json::parse(R"([{"name":"End","param":"aciertos","value":12},)"
                                  R"({"name":"Zero","param":"fallos","value":0}])"));

  // The queue was emptied by the take above, so this fills it exactly to its limit.
  for (size_t i = 0; i < AnalyticsQueue::kMaxQueued; ++i) ASSERT_TRUE(q.Push({"keep", std::nullopt, 0}));
  EXPECT_FALSE(q.Push({"dropped", std::nullopt, 0}));
  EXPECT_EQ(q.size(), AnalyticsQueue::kMaxQueued);
  size_t seen = 0;
  while (!q.empty())
    for (const auto& e : nlohmann::json::parse(q.Take().body)) {
      EXPECT_EQ(e["name"], "keep");
      ++seen;
    }
  // The full count, all named "keep", shows that the refused event displaced nothing.
  EXPECT_EQ(seen, AnalyticsQueue::kMaxQueued);
  EXPECT_TRUE(q.Push({"room again", std::nullopt, 0}));
}
