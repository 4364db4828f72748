#pragma once
// The analytics sink: takes an event name with an optional named integer.
// It respects children's privacy: events go to <data dir>/analytics.jsonl (one
// JSON object per line: "time" in UTC, "name", and "param"/"value" when given)
// and to the log at information level; nothing identifies the player or the
// device, and nothing leaves the machine unless an endpoint is configured.
//
// Optional endpoint (a school or family deployment): the environment variable
// ROBOTABLAS_ANALYTICS_ENDPOINT or "endpoint" in <data dir>/analytics.json, an
// https link (plain http only to this machine, so events never cross a
// network in the clear). Events are then also posted in batches, as a JSON array
// of {"name", "param", "value"}, from a background thread that never blocks a
// frame (in the browser: a timer and the page's fetch, between frames); a
// failed post is dropped after one log line. platform/system/AnalyticsQueue.h
// holds the batching rules both share.
//
// Names reach the file and the endpoint exactly as given.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class Analytics {
 public:
  // Opens the event file in `dataDir` and reads the endpoint setting.
  static void Start(const std::string& dataDir);
  // Sends what is queued (bounded wait) and closes the file.
  static void Stop();

  static void LogEvent(std::string_view name);
  static void LogEvent(std::string_view name, std::string_view paramName, int paramValue);

  // The endpoint in use (empty: events stay on this machine).
  static const std::string& endpoint();
  // The JSON line written for an event (without the time when `time` is empty).
  static std::string EventLine(std::string_view time, std::string_view name, std::optional<std::string_view> param,
                               int value);
  // Called with every event as it is logged (tests, tools). -1 when none.
  using Listener = std::function<void(std::string_view name, std::optional<std::string_view> param, int value)>;
  static int AddListener(Listener fn);
  static void RemoveListener(int id);
};
