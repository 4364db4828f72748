// Analytics event names, the event file and the once-per-install tutorial start.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "model/DataManager.h"
#include "platform/system/Analytics.h"
#include "platform/system/Log.h"
#include "platform/system/Prefs.h"
#include "services/AnalyticsManager.h"
#include "support/GameHarness.h"

namespace {
// Follows an event from the AnalyticsManager senders into the Analytics sink and out to its
// listeners, the log, the JSON-lines file in the data folder and, when one is configured, an HTTP
// endpoint. SinkSpy stores what a listener receives as Sent records, and ReadLines parses the file
// back, so both ends can be compared with the call that was made. The AnalyticsManager tests leave
// the setup to GameHarness. The AnalyticsSink tests call Start and Stop themselves on a temporary
// folder, and analytics.json has to be written there before Start.
struct Sent {
  std::string name;
  std::optional<std::string> param;
  int value = 0;
};

// Collects what reaches the sink while it lives.
class SinkSpy {
 public:
  // The callback captures this, so a spy has to stay at one address from construction to
  // destruction.
  SinkSpy() {
    id_ = Analytics::AddListener([this](std::string_view n, std::optional<std::string_view> p, int v) {
      // The views are copied into owned strings because the sender's text need not outlive the
      // call. A missing parameter stays nullopt, which keeps it distinct from an empty one.
      events.push_back({std::string(n), p ? std::optional<std::string>(std::string(*p)) : std::nullopt, v});
    });
  }
  // Without this the sink would keep calling into a destroyed spy.
  ~SinkSpy() { Analytics::RemoveListener(id_); }
  std::vector<Sent> events;

 private:
  int id_;
};

// Expects one complete JSON value per line: a blank or half-written line makes parse throw and
// fails the test. A file that cannot be opened gives an empty vector.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

using S = GameAnalyticScene;
using G = GameAnalyticParentalControl;
}  // namespace

TEST(AnalyticsManager, EachSenderBuildsItsEventName) {
  GameHarness game;
  struct Case {
    std::function<void()> send;
    std::string name;
  };
  const Case cases[] = {
      {[] { AnalyticsManager::SendEnterScene(S::activitySelector); }, "scene_activitySelector"},
      {[] { AnalyticsManager::SendEnterScene(S::robotCustomize); }, "scene_robotCustomize"},
      {[] { AnalyticsManager::SendAction(S::activitySelector, "x"); }, "action_activitySelector_x"},
      {[] { AnalyticsManager::SendAction(S::home, "1Player"); }, "action_home_1Player"},
      {[] { AnalyticsManager::SendEvent(S::activity, "End_TABLE_PRACTICE_V0"); },
       "event_activity_End_TABLE_PRACTICE_V0"},
      {[] { AnalyticsManager::SendActionControlParentalCerrar(G::review); }, "action_controlparental_cerrar_review"},
      {[] { AnalyticsManager::SendActionControlParentalOk(G::moregames); }, "action_controlparental_ok_moregames"},
      {[] { AnalyticsManager::SendTutorialEnd(); }, "event_tutorial_end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new spy for each case, so a size of 1 counts this sender's events alone.
    SinkSpy spy;
    c.send();
    // Has to be an ASSERT, because the lines below index the first element.
    ASSERT_EQ(spy.events.size(), 1u);
    EXPECT_EQ(spy.events[0].name, c.name);
    EXPECT_FALSE(spy.events[0].param);
  }
}

TEST(AnalyticsManager, ASingleParameterEventCarriesItsOneParameterToTheFileAndTheLog) {
  GameHarness game;
  SinkSpy spy;
  LogCapture log;
  AnalyticsManager::SendEventWithSingleParameter(S::activity, "End_TABLE_RANDOM_V1", "aciertos", 12);
  AnalyticsManager::SendEnterScene(S::home);
  ASSERT_EQ(spy.events.size(), 2u);
  EXPECT_EQ(spy.events[0].name, "event_activity_End_TABLE_RANDOM_V1");
  EXPECT_EQ(spy.events[0].param, "aciertos");
  EXPECT_EQ(spy.events[0].value, 12);
  EXPECT_EQ(log.Count(LogLevel::Info, "Analytics: event_activity_End_TABLE_RANDOM_V1 aciertos=12"), 1);

  // The file is read while the harness is still alive, so both events must be on disk by now and
  // not only after a shutdown.
  const auto lines = ReadLines(game.dataDir() / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "event_activity_End_TABLE_RANDOM_V1");
  EXPECT_EQ(lines[0]["param"], "aciertos");
  EXPECT_EQ(lines[0]["value"], 12);
  // The time depends on the clock, so only its type is checked.
  EXPECT_TRUE(lines[0]["time"].is_string());
  EXPECT_EQ(lines[1]["name"], "scene_home");
  // An event without a parameter leaves the key out altogether; a null value would fail here.
  EXPECT_FALSE(lines[1].contains("param"));
  // Nothing leaves the machine unless an endpoint is configured.
  EXPECT_EQ(Analytics::endpoint(), "");
}

TEST(AnalyticsManager, NamesReachTheFileUnchangedEvenWithQuotesAndAccents) {
  GameHarness game;
  AnalyticsManager::SendAction(S::home, "settings_music_\"on\"_ñ");
  // Parsing undoes the JSON escaping, so the name is compared with exactly the text that was sent.
  const auto lines = ReadLines(game.dataDir() / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["name"], "action_home_settings_music_\"on\"_ñ");
}

TEST(AnalyticsManager, TutorialStartIsSentOncePerInstallationAcrossRestarts) {
  GameHarness game;
  SinkSpy spy;
  AnalyticsManager::SendTutorialStart();
  AnalyticsManager::SendTutorialStart();
  ASSERT_EQ(spy.events.size(), 1u);
  EXPECT_EQ(spy.events[0].name, "event_tutorial_start");
  // A plain key, with no check entry beside it.
  EXPECT_EQ(Prefs::GetInt("HAS_SEND_TUTORIAL_START", 0), 1);
  EXPECT_FALSE(Prefs::HasKey("HAS_SEND_TUTORIAL_STARTCK"));

  // Only DataManager restarts. The spy stays registered, so its count runs on, and the memory of
  // the first start has to come from the saved data.
  DataManager::Shutdown();                     // the program ends...
  DataManager::Init(game.dataDir().string());  // ...and starts again on the same saved data
  AnalyticsManager::SendTutorialStart();
  EXPECT_EQ(spy.events.size(), 1u);
  // The end event has no such limit: one start plus two ends makes 3.
  AnalyticsManager::SendTutorialEnd();
  AnalyticsManager::SendTutorialEnd();
  EXPECT_EQ(spy.events.size(), 3u);
}

TEST(AnalyticsSink, TheEndpointMustBeHttpsOrPlainHttpToThisMachine) {
  // The process id in the name keeps test processes running side by side out of each other's
  // folder.
  const auto dir = std::filesystem::temp_directory_path() / ("analytics-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    const char* endpoint;
    bool accepted;
  };
  const Case cases[] = {
      {"https://school.example.org/events", true},
      {"http://127.0.0.1:8080/e", true},
      {"http://localhost/e", true},
      {"http://school.example.org/events", false},
      {"http://127.0.0.1.evil.example/e", false},
      {"file:///etc/passwd", false},
      {"https://", false},
      {"ftp://school.example.org/", false},
      // This machine's name before an "@" is a user name: the host is what follows.
      {"http://127.0.0.1:@192.0.2.2:9/collect", false},
      {"http://localhost@192.0.2.2/e", false},
      {"http://[::1]:x@192.0.2.2/e", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endpoint);
    // The temporary stream is destroyed at the semicolon, which flushes and closes the file before
    // Start reads it.
    std::ofstream(dir / "analytics.json") << nlohmann::json{{"endpoint", c.endpoint}};
    LogCapture log;
    Analytics::Start(dir.string());
    EXPECT_EQ(Analytics::endpoint(), c.accepted ? c.endpoint : "");
    EXPECT_EQ(
        log.Count(LogLevel::Warning, "Analytics: endpoint ignored, it must be an https link (or http to this machine)"),
        c.accepted ? 0 : 1);
    // Ends this run before the next case rewrites the file and starts again.
    Analytics::Stop();
  }
  std::filesystem::remove_all(dir);
}

TEST(AnalyticsSink, AConfiguredEndpointGetsTheEventsInBatchesWithoutTimesOrIdentifiers) {
  httplib::Server server;
  std::mutex mu;
  std::vector<nlohmann::json> bodies;
  server.Post("/events", [&](const httplib::Request& req, httplib::Response& res) {
    // The handler runs on a server thread, so the shared list needs the lock.
    std::lock_guard lk(mu);
    // With exceptions off, a malformed body becomes a discarded value, which then fails the
    // is_array check below instead of throwing inside the handler.
    bodies.push_back(nlohmann::json::parse(req.body, nullptr, false));
    res.status = 204;
  });
  // Binding comes first because the port chosen by the system has to go into the configuration
  // file.
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread serving([&] { server.listen_after_bind(); });

  const auto dir = std::filesystem::temp_directory_path() / ("analytics-ep-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "analytics.json") << nlohmann::json{
      {"endpoint", "http://127.0.0.1:" + std::to_string(port) + "/events"}};
  Analytics::Start(dir.string());
  EXPECT_NE(Analytics::endpoint(), "");
  AnalyticsManager::SendEnterScene(S::home);
  AnalyticsManager::SendEventWithSingleParameter(S::activity, "End_TABLE_RANDOM_V1", "aciertos", 12);
  Analytics::Stop();  // sends what is queued before it returns
  server.stop();
  // After the join no handler can still be running, so bodies is read below without the lock.
  serving.join();

  std::vector<nlohmann::json> events;
  for (auto& b : bodies) {
    ASSERT_TRUE(b.is_array());
    // How the events are split into batches is left open; only their joined order counts.
    for (auto& e : b) events.push_back(e);
  }
  ASSERT_EQ(events.size(), 2u);
  // Whole objects are compared, so an added field such as a time or an identifier would fail the
  // test.
  EXPECT_EQ(events[0], (nlohmann::json{{"name", "scene_home"}}));
  EXPECT_EQ(events[1],
            (nlohmann::json{{"name", "event_activity_End_TABLE_RANDOM_V1"}, {"param", "aciertos"}, {"value", 12}}));
  // The local file got them too.
  EXPECT_EQ(ReadLines(dir / "analytics.jsonl").size(), 2u);
  std::filesystem::remove_all(dir);
}
