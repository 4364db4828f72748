// Remote settings against a real local server: the local copy, the flags, the
// log lines, and every way a fetch can fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../platform/system/HttpTestServer.h"
#include "platform/core/World.h"
#include "platform/system/Device.h"
#include "platform/system/Log.h"
#include "platform/system/Prefs.h"
#include "services/DynamicSettings.h"

namespace {

// Runs the settings fetch as a routine against a local server and checks three things: which
// outcome flag is set, what the data holds and what copy stays in Prefs. Host is an empty
// component that gives the routine an owner; Fetch starts it there and ticks the World until it
// ends. DynamicSettings keeps its state in statics, so the fixture resets it, the World and the
// in-memory Prefs before and after each test. The address has to be set before a fetch starts.
class Host : public Component {};

class DynamicSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    Prefs::OpenInMemory();
    // The options are assigned after this reset, so that the test values are the ones in force.
    DynamicSettings::ResetForTests();
    DynamicSettings::httpOptions.pollWaitMs = 20;  // frames tick at full speed here
    // Short, so the case with a hanging server ends quickly.
    DynamicSettings::httpOptions.timeoutMs = 400;
    // The World owns the host, so it is created after the reset, and the pointer is good only
    // until the next one.
    host = SceneObject::Create("Host")->AddComponent<Host>();
  }
  void TearDown() override {
    // The World goes first, taking the host and its routines away before the settings they use are
    // reset.
    World::Get().Reset();
    DynamicSettings::ResetForTests();
    Prefs::OpenInMemory();
  }
  // Runs one fetch to its end (bounded by the request's own time-out).
  void Fetch() {
    const RoutineId id = host->StartRoutine(DynamicSettings::GetInfoFromServer());
    // The limit of 2000 ticks turns a routine that never ends into a failed ASSERT below instead
    // of a hung test.
    for (int i = 0; i < 2000 && host->IsRoutineRunning(id); ++i) {
      // Both flags have to stay down while the request runs. On a second fetch this also means
      // that starting the routine clears the flag left by the first.
      EXPECT_FALSE(DynamicSettings::dataFromServerReceived || DynamicSettings::dataRescuedFromLocal);
      World::Get().Tick(1.0f / 60);
    }
    ASSERT_FALSE(host->IsRoutineRunning(id));
    // Exactly one outcome has to be set at the end: both or neither makes the two values equal and
    // fails.
    EXPECT_NE(DynamicSettings::dataFromServerReceived, DynamicSettings::dataRescuedFromLocal);
  }
  // The fallback text tells a missing key from a stored empty string.
  std::string Stored() { return Prefs::GetString(DynamicSettings::DYNAMIC_SETTINGS_ID, "<none>"); }

  Host* host = nullptr;
};

TEST_F(DynamicSettingsTest, FirstStartOfflineStoresTheDefaultAndRescuesFromLocal) {
  int port;
  {
    // The server is started only to obtain a port and is destroyed at the closing brace, so
    // nothing of the test's own listens there when the fetch connects.
    HttpTestServer gone;
    port = gone.Start();
  }
  DynamicSettings::settingsURL = "http://127.0.0.1:" + std::to_string(port) + "/settings";
  LogCapture log;
  Fetch();
  EXPECT_TRUE(DynamicSettings::dataRescuedFromLocal);
  EXPECT_FALSE(DynamicSettings::dataFromServerReceived);
  EXPECT_FALSE(DynamicSettings::data.forceUpdate);
  EXPECT_EQ(Stored(), "{\"forceUpdate\":false}");
  // Nothing stored yet is how every first start begins, not a fault.
  EXPECT_FALSE(log.Contains("stored locally"));
  EXPECT_TRUE(log.Contains("Error: "));
}

TEST_F(DynamicSettingsTest, ABrokenLocalCopyIsReplacedWithAWarning) {
  // Three kinds of damage: no text, JSON cut short, and valid JSON that is not an object.
  for (const char* stored : {"", "{\"forceUpdate\":", "[true]"}) {
    Prefs::SetString(DynamicSettings::DYNAMIC_SETTINGS_ID, stored);
    // Starts from the opposite value, so the false below must have been written by the call.
    DynamicSettings::data.forceUpdate = true;
    LogCapture log;
    DynamicSettings::SetLocalValuesToData();
    EXPECT_FALSE(DynamicSettings::data.forceUpdate) << stored;
    EXPECT_EQ(Stored(), "{\"forceUpdate\":false}") << stored;
    EXPECT_EQ(
        log.Count(LogLevel::Warning,
                  std::string("DynamicSettings: Error parsing json stored locally. Creating a default one. Local: ") +
                      stored),
        1)
        << stored;
  }
}

TEST_F(DynamicSettingsTest, ForcedUpdateIsStoredAndSurvivesAnOfflineRestart) {
  HttpTestServer srv;
  srv.Answer("/settings", 200, "{\"forceUpdate\":true}");
  srv.Start();
  DynamicSettings::settingsURL = srv.Url("/settings");
  LogCapture log;
  Fetch();
  EXPECT_TRUE(DynamicSettings::dataFromServerReceived);
  EXPECT_TRUE(DynamicSettings::data.forceUpdate);
  EXPECT_EQ(Stored(), "{\"forceUpdate\":true}");
  // The server's view of the request: the path with the platform and the escaped version added as
  // a query.
  EXPECT_EQ(srv.lastTarget(), "/settings?platform=and&ver=" + HttpRequest::Escape(Device::versionText()));
  for (const char* line : {"DynamicSettings: Data received successful", "DynamicSettings: Parsing json success"})
    EXPECT_EQ(log.Count(LogLevel::Info, line), 1) << line;
  EXPECT_EQ(log.Count(LogLevel::Info, "DynamicSettings: requesting settings to " + DynamicSettings::GetURL()), 1);
  // Next start: the server is gone, the stored demand stays in force.
  srv.Stop();
  // Clears the value in memory, so the true seen after the next fetch can only come from the
  // stored copy.
  DynamicSettings::data = {};
  Fetch();
  EXPECT_TRUE(DynamicSettings::dataRescuedFromLocal);
  EXPECT_FALSE(DynamicSettings::dataFromServerReceived);
  EXPECT_TRUE(DynamicSettings::data.forceUpdate);
}

TEST_F(DynamicSettingsTest, EveryFailedFetchKeepsTheLocalCopy) {
  HttpTestServer srv;
  srv.Answer("/html", 200, "<html>Maintenance</html>", "text/html");
  srv.Answer("/wrongtype", 200, "{\"forceUpdate\":\"yes\"}");
  srv.Answer("/array", 200, "[true]");
  // The body is valid settings JSON with the opposite value, so the status alone has to keep it
  // from being used.
  srv.Answer("/500", 500, "{\"forceUpdate\":false}");
  srv.Answer("/404", 404, "");
  // The padding is 80 * 1024 = 81920 characters. The JSON is well formed, so size is the only
  // ground for refusing it.
  srv.Answer("/big", 200, "{\"forceUpdate\":false, \"pad\":\"" + std::string(80 * 1024, 'x') + "\"}");
  srv.Hang("/hang");
  srv.Start();
  struct Case {
    const char* path;
    const char* logged;  // a fragment of the log
    bool parseError;     // the body reached the parser
  };
  const Case cases[] = {
      {"/html", "DynamicSettings: Error parsing json, check strcuture <html>Maintenance</html>", true},
      {"/wrongtype", "check strcuture {\"forceUpdate\":\"yes\"}", true},
      {"/array", "check strcuture [true]", true},
      {"/500", "Error: HTTP/1.1 500", false},
      {"/404", "Error: HTTP/1.1 404", false},
      {"/big", "Error: Response too large", false},
      {"/hang", "Error: Timeout", false},
  };
  for (const Case& c : cases) {
    // Stores true again for each case, while the bodies that could be parsed say false; a reply
    // wrongly accepted would show.
    Prefs::SetString(DynamicSettings::DYNAMIC_SETTINGS_ID, "{\"forceUpdate\":true}");
    DynamicSettings::settingsURL = srv.Url(c.path);
    LogCapture log;
    Fetch();
    EXPECT_TRUE(DynamicSettings::dataRescuedFromLocal) << c.path;
    EXPECT_FALSE(DynamicSettings::dataFromServerReceived) << c.path;
    EXPECT_TRUE(DynamicSettings::data.forceUpdate) << c.path;  // the local copy in force
    EXPECT_EQ(Stored(), "{\"forceUpdate\":true}") << c.path;
    EXPECT_TRUE(log.Contains(c.logged)) << c.path;
    // The success line is logged once a body has arrived and before it is parsed, so it appears
    // for the first three cases and is absent for the status, size and time-out failures.
    EXPECT_EQ(log.Contains("DynamicSettings: Data received successful"), c.parseError) << c.path;
  }
}

TEST_F(DynamicSettingsTest, AddressAlwaysUsesTheProductionEndpoint) {
  DynamicSettings::settingsURL = "https://settings.example.org/robotablas";
  DynamicSettings::testSettingsURL = "https://test.example.org/robotablas";
  DynamicSettings::useTestURL = true;
  EXPECT_EQ(DynamicSettings::GetURL(),
            "https://settings.example.org/robotablas?platform=and&ver=" + HttpRequest::Escape(Device::versionText()));
  // Asking for the address also switches the test flag off.
  EXPECT_FALSE(DynamicSettings::useTestURL);
}

TEST_F(DynamicSettingsTest, NoEndpointCountsAsAFailedFetchAtOnce) {
  DynamicSettings::settingsURL.clear();
  LogCapture log;
  // The routine runs inside StartRoutine up to its first wait. Without an address it reaches its
  // end there, so no tick is needed.
  const RoutineId id = host->StartRoutine(DynamicSettings::GetInfoFromServer());
  EXPECT_FALSE(host->IsRoutineRunning(id));  // nothing to wait for
  EXPECT_TRUE(DynamicSettings::dataRescuedFromLocal);
  EXPECT_EQ(Stored(), "{\"forceUpdate\":false}");
  // A first start without an address says once, calmly, that it asks nobody.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.Count(LogLevel::Info, "DynamicSettings: remote settings are off (no settings address is configured)"),
            1);
}

TEST_F(DynamicSettingsTest, StoppingTheRoutineMidRequestReleasesIt) {
  HttpTestServer srv;
  srv.Hang("/hang");
  srv.Start();
  DynamicSettings::settingsURL = srv.Url("/hang");
  // Ten seconds, so the request is stopped by the test and does not time out first.
  DynamicSettings::httpOptions.timeoutMs = 10000;
  const RoutineId id = host->StartRoutine(DynamicSettings::GetInfoFromServer());
  for (int i = 0; i < 3; ++i) World::Get().Tick(1.0f / 60);
  ASSERT_TRUE(host->IsRoutineRunning(id));
  host->StopRoutine(id);  // the sanitizer build reports a leaked or late-used request
  World::Get().Tick(1.0f / 60);
  EXPECT_FALSE(host->IsRoutineRunning(id));
  // A stopped fetch has no outcome: it counts neither as received nor as rescued.
  EXPECT_FALSE(DynamicSettings::dataFromServerReceived);
  EXPECT_FALSE(DynamicSettings::dataRescuedFromLocal);
}

TEST_F(DynamicSettingsTest, EndpointComesFromAssetsDataFolderConfigAndCommandLine) {
  const std::string dir = ::testing::TempDir() + "/dynsettings-config";
  std::filesystem::create_directories(dir);
  struct Case {
    const char* config;  // nullptr: no config.json
    const char* commandLine;
    const char* expect;
  };
  const Case cases[] = {
      {nullptr, "", ""},  // the shipped asset leaves it empty
      {"{\"settingsURL\": \"https://a.example.org/s\"}", "", "https://a.example.org/s"},
      {"{\"settingsURL\": \"https://a.example.org/s\"}", "https://b.example.org/s", "https://b.example.org/s"},
      {"{\"settingsURL\": \"http://plain.example.org/s\"}", "", ""},  // not https: ignored
      {"not json", "", ""},
  };
  for (const Case& c : cases) {
    // Removes the previous case's file, which matters where a case has none of its own.
    std::filesystem::remove(dir + "/config.json");
    if (c.config) std::ofstream(dir + "/config.json") << c.config;
    // The address from the case before is still set at this point. The plain http case expects an
    // empty one after b.example.org, so Configure has to overwrite the old value even when it
    // refuses the new one.
    DynamicSettings::Configure(dir, c.commandLine);
    EXPECT_EQ(DynamicSettings::settingsURL, c.expect) << (c.config ? c.config : "-") << " / " << c.commandLine;
  }
}

}  // namespace
