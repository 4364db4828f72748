// The program's command line and whole headless runs in-process.

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/App.h"
#include "platform/system/Log.h"

namespace fs = std::filesystem;

// Hands argument lists to ParseCommandLine and filled-in AppOptions to RunApp, then checks the
// result, the error text, the exit code, the log and the files left behind. The run tests skip the
// parser, so RunApp has to refuse bad scenes and scripts by itself. Each of them works in its own
// TempDir and names a data folder there without creating it, so the folder's presence tells
// whether a run got that far. Saved pictures are loaded again through Picture and judged by size
// and pixel.
TEST(CommandLineTest, OptionsAndTheirErrors) {
  std::string error;
  auto o = ParseCommandLine({"--headless", "--data-dir", "/tmp/d", "--seed", "42", "--start-scene", "Menu", "--script",
                             "s.txt", "--lang", "es", "--window", "1280x720", "--screenshot-at", "2.5", "shot.png"},
                            error);
  // An assertion rather than an expectation, because the lines below dereference the result. The
  // message is printed only if parsing failed.
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->dataDir, "/tmp/d");
  EXPECT_EQ(o->seed, 42u);
  EXPECT_EQ(o->startScene, "Menu");
  EXPECT_EQ(o->scriptFile, "s.txt");
  EXPECT_EQ(o->lang, "es");
  EXPECT_EQ(o->windowWidth, 1280);
  EXPECT_EQ(o->windowHeight, 720);
  EXPECT_FLOAT_EQ(o->screenshotAt, 2.5f);
  EXPECT_EQ(o->screenshotFile, "shot.png");

  // Messages are compared whole, so a change of wording in the parser must be repeated here. The
  // seed rows pin strict number reading: 18446744073709551616 is 2^64, one past the largest 64-bit
  // value, while "-1" and " 7" are forms that strtoull would accept, wrapping the first and
  // skipping the blank in the second.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } bad[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate' (see --help)"},
      {{"--data-dir"}, "option --data-dir needs a value"},
      {{"--data-dir", ""}, "option --data-dir needs a value, not an empty one"},
      {{"--seed", "many"}, "--seed needs a whole number from 0 to 18446744073709551615, not 'many'"},
      {{"--seed", "-1"}, "--seed needs a whole number from 0 to 18446744073709551615, not '-1'"},
      {{"--seed", "18446744073709551616"},
       "--seed needs a whole number from 0 to 18446744073709551615, not '18446744073709551616'"},
      {{"--seed", " 7"}, "--seed needs a whole number from 0 to 18446744073709551615, not ' 7'"},
      {{"--window", "big"}, "--window needs a size like 1280x720, not 'big'"},
      {{"--window", "1280x720junk"}, "--window needs a size like 1280x720, not '1280x720junk'"},
      {{"--window", "1280x-720"}, "--window needs a size like 1280x720, not '1280x-720'"},
      {{"--window", "50x50"}, "--window 50x50 is too small: the smallest window is 320x180"},
      {{"--window", "1280x100"}, "--window 1280x100 is too small: the smallest window is 320x180"},
      {{"--window", "99999x720"}, "--window 99999x720 is too big: a side is at most 16384"},
      {{"--screenshot-at", "-1", "x.png"}, "--screenshot-at needs a number of seconds, not '-1'"},
      {{"--screenshot-at", "2"}, "option --screenshot-at needs a value"},
      {{"--screenshot-at", "1", "shot.jpg"}, "--screenshot-at saves PNG pictures: name the file .png, not 'shot.jpg'"},
      {{"--lang", "xx"}, "--lang needs one of en, es, fr, pt, it, de, sv, ru, not 'xx'"},
      {{"--settings-url", "http://settings.example.org/s"},
       "--settings-url needs an https address (plain http only to this machine), not "
       "'http://settings.example.org/s'"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.args[0] + " " + (b.args.size() > 1 ? b.args[1] : ""));
    // A new string for each row, so a message left from the row before cannot satisfy the
    // comparison.
    std::string err;
    EXPECT_FALSE(ParseCommandLine(b.args, err));
    EXPECT_EQ(err, b.error);
  }
  // The smallest window, any case of x, and loopback http for a test server pass.
  o = ParseCommandLine({"--window", "320X180", "--seed", "0", "--settings-url", "http://127.0.0.1:8080/s",
                        "--screenshot-at", "0", "SHOT.PNG"},
                       error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->windowWidth, 320);
  EXPECT_EQ(o->windowHeight, 180);
  EXPECT_EQ(o->seed, 0u);

  // An unknown scene is refused with the names there are.
  std::string err;
  EXPECT_FALSE(ParseCommandLine({"--start-scene", "Nope"}, err));
  // Searching backwards from position 0 can match only at the start, so this checks a prefix and
  // leaves the list of scenes to the loop below.
  EXPECT_EQ(err.rfind("--start-scene: no scene named 'Nope' (scenes: ", 0), 0u) << err;
  for (const char* scene : {"Menu", "Actividad", "1VS1", "RobotCustomize", "Gallery"})
    EXPECT_NE(err.find(scene), std::string::npos) << scene << " not listed: " << err;
  EXPECT_EQ(err.find('\n'), std::string::npos) << "one line";
}

namespace {
// Create it only inside a running test: the folder name uses the current test's name, and there is
// no current test info elsewhere. The process id keeps test processes running side by side apart.
struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("robotablas-app-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder of the same name may remain from a run that ended early.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() {
    // The overload taking an error code does not throw on a file system error. A throw from a
    // destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Gives the options shared by the headless runs, with a fixed seed. Scene, script and screenshot
// are left for each test to set, and the data path must stay under the TempDir so that it is
// removed too.
AppOptions Headless(const TempDir& d) {
  AppOptions o;
  o.headless = true;
  o.dataDir = (d.path / "data").string();
  o.seed = 7;
  return o;
}

struct Picture {
  // Stays null when the picture can't be loaded, so a test must check it before calling At or
  // reading the size.
  SDL_Surface* s = nullptr;
  explicit Picture(const fs::path& p) {
    if (SDL_Surface* raw = IMG_Load(p.string().c_str())) {
      // One fixed format makes every pixel a single 32-bit value, whatever layout the PNG loader
      // chose.
      s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Picture() { SDL_FreeSurface(s); }
  // The pitch is in bytes, so a quarter of it is the row length in pixels: with a pitch of 4000,
  // At(500, 100) reads index 100 * 1000 + 500 = 100500. The mask drops alpha, so black compares
  // equal to 0 however opaque it is. The point must lie inside the picture.
  uint32_t At(int x, int y) const { return static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF; }
};
}  // namespace

TEST(AppRunTest, HeadlessScreenshotOfAScene) {
  TempDir d;
  AppOptions o = Headless(d);
  o.startScene = "Gallery";
  // No script is given to quit the run, so the test also depends on RunApp returning by itself
  // once the picture is taken.
  o.screenshotAt = 0.5f;
  o.screenshotFile = (d.path / "gallery.png").string();
  ASSERT_EQ(RunApp(o), 0);
  Picture p(d.path / "gallery.png");
  ASSERT_NE(p.s, nullptr);
  EXPECT_EQ(p.s->w, 1920);
  EXPECT_EQ(p.s->h, 1080);
  // The run logged to the data folder.
  std::ifstream log(d.path / "data" / "game.log");
  std::string all((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(all.find("Screenshot saved: " + o.screenshotFile), std::string::npos);
}

TEST(AppRunTest, AnOddWindowIsLetterboxedWithBlackBars) {
  TempDir d;
  AppOptions o = Headless(d);
  o.startScene = "Gallery";
  o.windowWidth = 1000;
  o.windowHeight = 1000;
  o.screenshotAt = 0;
  o.screenshotFile = (d.path / "square.png").string();
  ASSERT_EQ(RunApp(o), 0);
  Picture p(d.path / "square.png");
  ASSERT_NE(p.s, nullptr);
  ASSERT_EQ(p.s->w, 1000);
  ASSERT_EQ(p.s->h, 1000);
  // 1920x1080 fits 1000 wide: 562.5 tall, bars of about 219 above and below.
  EXPECT_EQ(p.At(500, 100), 0u) << "bar above";
  EXPECT_EQ(p.At(500, 900), 0u) << "bar below";
  // The scaled screen covers rows 218.75 to 781.25. Rows 230 and 770 lie about 11 pixels inside
  // those edges, so bars that are too thick would turn them black.
  EXPECT_NE(p.At(5, 230), 0u) << "the screen's sky";
  EXPECT_NE(p.At(5, 770), 0u);
}

TEST(AppRunTest, FailuresEndTheRunWithExitCodeOne) {
  TempDir d;
  {
    AppOptions o = Headless(d);
    o.startScene = "NoSuchScene";
    EXPECT_EQ(RunApp(o), 1);
  }
  {
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before RunApp reads it.
    std::ofstream(d.path / "bad.txt") << "wait 0.1\nfly away\n";
    AppOptions o = Headless(d);
    o.startScene = "Gallery";
    o.scriptFile = (d.path / "bad.txt").string();
    LogCapture log;
    EXPECT_EQ(RunApp(o), 1);
    EXPECT_TRUE(log.Contains("line 2: unknown command 'fly'"));
    EXPECT_EQ(log.lines().size(), 1u) << "said once";
  }
  // Refused before the data folder is touched.
  EXPECT_FALSE(fs::exists(d.path / "data"));
  {
    // This script is well formed and its target is missing only from the scene. A run that starts
    // may write to the data folder, so the check that the folder doesn't exist has to come before
    // this block.
    std::ofstream(d.path / "tap.txt") << "wait 0.1\ntap Canvas/Widgets/Nothing\nquit\n";
    AppOptions o = Headless(d);
    o.startScene = "Gallery";
    o.scriptFile = (d.path / "tap.txt").string();
    LogCapture log;
    EXPECT_EQ(RunApp(o), 1);
    EXPECT_TRUE(log.Contains("line 2: no object named Canvas/Widgets/Nothing"));
  }
  {
    // The same setup with a target that exists must give 0, which ties the exit codes above to the
    // scripts' contents.
    std::ofstream(d.path / "ok.txt") << "tap Canvas/Widgets/PlayButton\nwait 0.2\nquit\n";
    AppOptions o = Headless(d);
    o.startScene = "Gallery";
    o.scriptFile = (d.path / "ok.txt").string();
    EXPECT_EQ(RunApp(o), 0);
  }
}

// With no display SDL would fall back to a driver that shows nothing: the game
// refuses instead of playing unseen, and keeps no window size from the run.
TEST(AppRunTest, NoDisplayIsRefusedUnlessADriverIsChosen) {
  TempDir d;
  std::ofstream(d.path / "quit.txt") << "wait 0.5\nquit\n";
  const char* vars[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  std::vector<std::optional<std::string>> saved;
  // The values are copied because a pointer from getenv may not survive later changes to the
  // environment. An empty optional means the variable was unset, which differs from set but empty.
  for (const char* v : vars) {
    const char* was = std::getenv(v);
    saved.push_back(was ? std::optional<std::string>(was) : std::nullopt);
    unsetenv(v);
  }
  AppOptions o;
  o.dataDir = (d.path / "data").string();
  o.startScene = "Gallery";
  o.scriptFile = (d.path / "quit.txt").string();
  {
    LogCapture log;
    // The checks from here on are expectations, not assertions: an assertion would leave the test
    // early and skip the loop that restores the environment for later tests in this process.
    EXPECT_EQ(RunApp(o), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "no display: set DISPLAY or WAYLAND_DISPLAY, or use --headless"), 1);
    EXPECT_FALSE(fs::exists(d.path / "data" / "window.json"));
  }
  // Asked for by name, the same driver is a window (tests, screen recorders).
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  EXPECT_EQ(RunApp(o), 0);
  for (size_t i = 0; i < std::size(vars); ++i)
    if (saved[i])
      setenv(vars[i], saved[i]->c_str(), 1);
    else
      unsetenv(vars[i]);
}
