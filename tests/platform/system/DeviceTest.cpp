// Device services: language from the locale, links handed over without a
// shell, orientation and rotation rules, pause notifications, the back key.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/World.h"
#include "platform/media/Screen.h"
#include "platform/system/Device.h"
#include "platform/system/Input.h"
#include "platform/system/Log.h"
#include "platform/ui/EngineLinks.h"

namespace fs = std::filesystem;

// Device, World and Screen keep their state for the whole process, so it is reset both before and
// after each test. SetUp also connects the device to the engine again, because one test below
// replaces those links.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    Device::ResetForTests();
    Device::ClearSystemLanguageOverride();
    Screen::Reset();
    LinkEngineLayers();
  }
  void TearDown() override {
    World::Get().Reset();
    Device::ResetForTests();
    Device::ClearSystemLanguageOverride();
    Screen::Reset();
  }
};

TEST_F(DeviceTest, LocalesMapToTheGamesLanguages) {
  // Case is ignored, and both _ and - may separate the region. Chinese alone needs the region to
  // choose a script, and an empty locale counts as English. Three-letter codes are not cut to two
  // letters.
  const struct {
    const char* locale;
    SystemLanguage lang;
  } cases[] = {
      {"es_ES.UTF-8", SystemLanguage::Spanish},
      {"pt_BR", SystemLanguage::Portuguese},
      {"fr_CA.utf8@euro", SystemLanguage::French},
      {"de", SystemLanguage::German},
      {"it-IT", SystemLanguage::Italian},
      {"sv_SE.UTF-8", SystemLanguage::Swedish},
      {"ru_RU.KOI8-R", SystemLanguage::Russian},
      {"EN_gb", SystemLanguage::English},
      {"nb_NO", SystemLanguage::Norwegian},
      {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
      {"zh_CN", SystemLanguage::ChineseSimplified},
      {"zh", SystemLanguage::Chinese},
      {"C", SystemLanguage::English},
      {"POSIX", SystemLanguage::English},
      {"", SystemLanguage::English},
      {"tlh_QO", SystemLanguage::Other},
      {"eus", SystemLanguage::Other},
  };
  for (const auto& c : cases) EXPECT_EQ(Device::LanguageFromLocale(c.locale), c.lang) << c.locale;
}

// Changes the environment of the whole process, so the old values are restored at the end. The
// checks are EXPECT rather than ASSERT so that a failure does not return before that.
TEST_F(DeviceTest, SystemLanguageReadsTheLocaleVariablesInOrder) {
  const char* vars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::string saved[4];
  bool had[4];
  for (int i = 0; i < 4; ++i) {
    const char* v = std::getenv(vars[i]);
    // Remembers unset apart from empty, so that a variable that did not exist is removed again
    // instead of being left empty.
    had[i] = v != nullptr;
    // Copied at once, because the setenv calls below may invalidate the pointer from getenv.
    if (v) saved[i] = v;
  }
  const struct {
    const char* language;
    const char* lcAll;
    const char* lang;
    SystemLanguage expected;
  } cases[] = {
      {"sv:en", "de_DE.UTF-8", "fr_FR.UTF-8", SystemLanguage::Swedish},  // LANGUAGE lists several
      {"", "de_DE.UTF-8", "fr_FR.UTF-8", SystemLanguage::German},
      {"", "", "ru_RU.UTF-8", SystemLanguage::Russian},
      {"", "", "", SystemLanguage::English},
  };
  for (const auto& c : cases) {
    // An empty value is passed over like an unset one: with LANGUAGE and LC_ALL empty, the Russian
    // LANG decides.
    setenv("LANGUAGE", c.language, 1);
    setenv("LC_ALL", c.lcAll, 1);
    unsetenv("LC_MESSAGES");
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(Device::systemLanguage(), c.expected) << c.language << "|" << c.lcAll << "|" << c.lang;
  }
  Device::OverrideSystemLanguage(SystemLanguage::Italian);
  // The environment last gave English, so Italian can only come from the override.
  EXPECT_EQ(Device::systemLanguage(), SystemLanguage::Italian);
  for (int i = 0; i < 4; ++i) {
    if (had[i])
      setenv(vars[i], saved[i].c_str(), 1);
    else
      unsetenv(vars[i]);
  }
}

TEST_F(DeviceTest, OnlyWebLinksWithAHostAreOpened) {
  // A link needs http or https in either case, then // and a host. Spaces and line breaks are
  // refused anywhere, but shell characters are not, since no shell reads them.
  const struct {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://example.org/privacy", true},
      {"HTTP://example.org", true},
      {"https://example.org/a?b=1&c=$(rm${IFS}-rf)", true},  // odd, but only ever one argument
      {"market://details?id=org.example.game", false},
      {"mailto:someone@example.org?attach=/etc/passwd", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https:///etc/passwd", false},
      {"https://", false},
      {"https:example.org", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--help", false},
      {"--help", false},
      {"", false},
  };
  LogCapture log;
  // With recording on, accepted links are only noted, so running the test opens no browser.
  Device::SetRecordURLs(true);
  int refused = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(Device::IsOpenableURL(c.url), c.ok) << c.url;
    EXPECT_EQ(Device::OpenURL(c.url), c.ok) << c.url;
    if (!c.ok) {
      ++refused;
      // Exactly one warning for the two calls above: asking whether a link can be opened logs
      // nothing, and trying to open it does.
      EXPECT_EQ(log.Count(LogLevel::Warning, std::string("Device: refusing to open link: ") + c.url), 1) << c.url;
    }
  }
  // Recorded, never started: exactly the accepted ones, in order.
  ASSERT_EQ(Device::openedURLs().size(), 3u);
  EXPECT_EQ(Device::openedURLs()[0], "https://example.org/privacy");
  // 14 cases less the 3 accepted.
  EXPECT_EQ(refused, 11);
}

namespace {
// A stand-in browser: a script that writes how many arguments it got and
// each of them into a FIFO the test reads.
struct FakeOpener {
  fs::path dir, fifo, script;
  FakeOpener() {
    // The process id keeps test runs at the same time from sharing a directory.
    dir = fs::temp_directory_path() / ("robotablas-opener-" + std::to_string(::getpid()));
    // mkfifo fails if the name exists, so anything left by an earlier process with the same id
    // goes first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fifo = dir / "args";
    script = dir / "fake-open";
    mkfifo(fifo.c_str(), 0600);
    // The script works inside the directory so that a file created by an expanded link would land
    // where the test looks. For one argument it writes "1", a newline, the argument and a newline.
    std::ofstream(script) << "#!/bin/sh\ncd \"" << dir.string() << "\"\nprintf '%s\\n' \"$#\" \"$@\" > \""
                          << fifo.string() << "\"\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  ~FakeOpener() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // What the opener wrote; empty if it never wrote (a guard, not a timing).
  std::string Read() {
    // Without O_NONBLOCK the open would wait for a writer, forever if the opener never starts.
    const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return {};
    std::string out;
    pollfd p{fd, POLLIN, 0};
    char buf[512];
    // A read of 0 bytes happens both before a writer has connected and after it has closed. Only
    // once data has arrived does it mean the end.
    bool writerSeen = false;
    // Waits up to 20 seconds each time but returns as soon as something happens, so the limit
    // matters only when the opener fails.
    while (poll(&p, 1, 20000) > 0) {
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0) {
        out.append(buf, size_t(n));
        writerSeen = true;
      } else if (n == 0 && writerSeen) {
        // Until the writer has been seen, a read of 0 falls through and the loop polls again.
        break;  // the writer closed
      } else if (n < 0 && errno != EAGAIN) {
        break;
      }
      if (p.revents & POLLHUP && writerSeen && n <= 0) break;
    }
    close(fd);
    return out;
  }
};
}  // namespace

TEST_F(DeviceTest, ALinkReachesTheOpenerAsOneArgumentWithoutAShell) {
  FakeOpener opener;
  Device::SetURLOpener(opener.script.string());
  // Holds four ways to run a command: a semicolon, $(), a pipe and backquotes. ${IFS} would become
  // a space in a shell, and stands in for one because links with spaces are refused.
  const std::string url = "https://example.org/x;touch${IFS}PWNED&y=$(touch${IFS}PWNED2)|`touch${IFS}PWNED3`";
  ASSERT_TRUE(Device::OpenURL(url));
  // Reading comes before the checks on files, as it waits until the opener has run. The leading 1
  // is the argument count: the link was neither split nor expanded.
  EXPECT_EQ(opener.Read(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(opener.dir / "PWNED"));
  EXPECT_FALSE(fs::exists(opener.dir / "PWNED2"));
  EXPECT_FALSE(fs::exists(opener.dir / "PWNED3"));
  ASSERT_EQ(Device::openedURLs().size(), 1u);
}

TEST_F(DeviceTest, AMissingOpenerIsReportedNotClaimedAsOpened) {
  LogCapture log;
  Device::SetURLOpener("/nonexistent/robotablas-no-such-browser");
  // The result has to reflect whether the program could be started, not just whether the link was
  // acceptable.
  EXPECT_FALSE(Device::OpenURL("https://example.org/"));
  EXPECT_TRUE(log.Contains("Device: could not open link https://example.org/"));
  EXPECT_TRUE(Device::openedURLs().empty());
}

TEST_F(DeviceTest, OrientationFollowsTheAllowedRotations) {
  // The two-player screen: upright, portrait only.
  Device::SetOrientation(Device::Orientation::Portrait);
  // These flags limit what automatic rotation may choose, while a named orientation is applied
  // directly.
  Device::SetAutorotate(Device::Orientation::Portrait, true);
  Device::SetAutorotate(Device::Orientation::LandscapeLeft, false);
  Device::SetAutorotate(Device::Orientation::LandscapeRight, false);
  Device::SetAutorotate(Device::Orientation::PortraitUpsideDown, false);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
  // The layout's reference size turns with the screen and is taller than wide in portrait.
  EXPECT_EQ(Screen::referenceSize().x, 1080);
  EXPECT_EQ(Screen::referenceSize().y, 1920);
  Device::SetOrientation(Device::Orientation::AutoRotation);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait) << "only portrait is allowed";

  // Back to the other screens: landscape either way, then automatic.
  Device::SetAutorotate(Device::Orientation::LandscapeLeft, true);
  Device::SetAutorotate(Device::Orientation::LandscapeRight, true);
  Device::SetAutorotate(Device::Orientation::Portrait, false);
  Device::SetOrientation(Device::Orientation::LandscapeRight);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Landscape);
  Device::SetOrientation(Device::Orientation::AutoRotation);
  // The device keeps the mode that was asked for, while the screen holds the orientation it led
  // to.
  EXPECT_EQ(Device::orientation(), Device::Orientation::AutoRotation);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Landscape) << "the current screen is allowed: kept";

  // Automatic rotation from a screen that is no longer allowed takes an allowed one.
  Device::SetOrientation(Device::Orientation::Portrait);
  Device::SetAutorotate(Device::Orientation::Portrait, false);
  // Both landscape rotations are still allowed from above, so there is one to move to.
  Device::SetOrientation(Device::Orientation::AutoRotation);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Landscape);
  // AutoRotation is a mode and not a rotation, so it is never among the allowed ones.
  EXPECT_FALSE(Device::autorotate(Device::Orientation::AutoRotation));
}

namespace {
// Records each pause callback in order and counts the updates in which the back key is newly down.
struct PauseWatcher : Component {
  std::vector<bool> seen;
  int backFrames = 0;
  void OnPause(bool p) override { seen.push_back(p); }
  void OnUpdate() override {
    if (Device::BackKeyDown()) ++backFrames;
  }
};
}  // namespace

TEST_F(DeviceTest, PauseAndResumeReachComponentsThenListenersOnce) {
  PauseWatcher* w;
  {
    ConstructionScope scope;
    w = SceneObject::Create("Watcher")->AddComponent<PauseWatcher>();
  }
  std::vector<bool> heard;
  const int id = Device::AddPauseListener([&](bool p) {
    heard.push_back(p);
    // The listener has just added its own entry, so equal sizes mean that the component already
    // had this one. Were listeners called first, the first pause would compare 0 with 1.
    EXPECT_EQ(w->seen.size(), heard.size()) << "components hear it first";
  });
  Device::NotifyPause(true);
  Device::NotifyPause(true);  // minimised twice is one pause
  Device::NotifyPause(false);
  EXPECT_EQ(w->seen, (std::vector<bool>{true, false}));
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  Device::RemovePauseListener(id);
  Device::NotifyPause(true);
  // The removed listener stays at two entries, while the pause itself still reaches the world.
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_TRUE(World::Get().paused());
  Device::NotifyPause(false);
}

TEST_F(DeviceTest, TheBackKeyIsEscapeOrTheAndroidBackKeyForOneFrame) {
  LinkEngineLayers();
  Input::Reset();
  PauseWatcher* w;
  {
    ConstructionScope scope;
    w = SceneObject::Create("Watcher")->AddComponent<PauseWatcher>();
  }
  // One frame without keys first, so that the presses below are changes from a settled state.
  World::Get().Tick(1 / 60.0f);
  for (Key k : {Key::Escape, Key::Back}) {
    // Each key is held for two frames and released for one. Only the first frame counts, so Escape
    // and Back give 2 in total.
    Input::InjectKeyDown(k);
    World::Get().Tick(1 / 60.0f);
    World::Get().Tick(1 / 60.0f);  // still held: not a new press
    Input::InjectKeyUp(k);
    World::Get().Tick(1 / 60.0f);
  }
  // Backspace is a different key and must leave the count at 2.
  Input::InjectKeyDown(Key::BackSpace);
  World::Get().Tick(1 / 60.0f);
  EXPECT_EQ(w->backFrames, 2);
  Input::Reset();
}

TEST_F(DeviceTest, QuitIsARequestTheLoopReads) {
  LogCapture log;
  EXPECT_FALSE(Device::quitRequested());
  Device::Quit();
  Device::Quit();
  EXPECT_TRUE(Device::quitRequested());
  // The second request changes nothing and is not logged again.
  EXPECT_EQ(log.Count("Device: quit requested"), 1);
  Device::ClearQuitRequest();
  EXPECT_FALSE(Device::quitRequested());
}

// The device knows nothing above it: what it reports goes through the links
// it was given, each change once.
TEST_F(DeviceTest, PauseAndOrientationGoThroughTheLinksItWasGiven) {
  bool paused = false, portrait = false;
  std::vector<std::string> calls;
  // The two booleans stand in for the world and the screen. The device asks for the current state
  // and calls a setter only when it differs, so each setter must update its boolean.
  Device::Link({
      .paused = [&] { return paused; },
      .setPaused = [&](bool p) { calls.push_back(p ? "pause" : "resume"), paused = p; },
      .portrait = [&] { return portrait; },
      .showPortrait = [&](bool p) { calls.push_back(p ? "portrait" : "landscape"), portrait = p; },
  });
  Device::NotifyPause(true);
  Device::NotifyPause(true);  // no change: not reported again
  Device::NotifyPause(false);
  Device::SetOrientation(Device::Orientation::PortraitUpsideDown);
  Device::SetAutorotate(Device::Orientation::Portrait, false);
  Device::SetAutorotate(Device::Orientation::PortraitUpsideDown, false);
  Device::SetOrientation(Device::Orientation::AutoRotation);  // upright not allowed: the first flat one
  // Two pause calls gave one "pause". Upside down counts as portrait, and with both upright
  // rotations disallowed the automatic mode turned to landscape.
  EXPECT_EQ(calls, (std::vector<std::string>{"pause", "resume", "portrait", "landscape"}));
  EXPECT_FALSE(World::Get().paused()) << "the world is reached only through the links";
  // Unlinked, pausing still reaches the listeners once per change.
  Device::Link({});
  int heard = 0;
  Device::AddPauseListener([&](bool) { ++heard; });
  Device::NotifyPause(true);
  Device::NotifyPause(true);
  EXPECT_EQ(heard, 1);
  Device::NotifyPause(false);
  // Puts back the engine links that this test replaced.
  LinkEngineLayers();
}
