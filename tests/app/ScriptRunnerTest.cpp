// Scripts: every bad line is refused before the run with its line number;
// failures met while running stop the script and name their line.

#include <gtest/gtest.h>

#include "app/ScriptRunner.h"
#include "look/Names.h"
#include "platform/media/Display.h"
#include "platform/system/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/Gallery.h"
#include "support/GameHarness.h"

// Checks a script in two phases: Load turns the text into a list of commands or refuses it whole
// with one error, and Step then carries the commands out between game frames. The tests of parsing
// use a bare runner and never step it. The tests of running mostly go through ScriptedGame, which
// loads the Gallery scene, connects the runner's screenshot callback to the harness display and
// alternates one Step with one frame. What a run came to is read from finished(), failed(), quit()
// and error().
TEST(ScriptRunnerTest, BadLinesAreRefusedWithTheirLineNumber) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"wait", "line 1: wait needs one number of seconds"},
      {"wait soon", "line 1: wait needs a number of seconds, not 'soon'"},
      {"wait -1", "line 1: wait needs a number of seconds, not '-1'"},
      {"# a comment\n\n   \ntap", "line 4: tap needs one object name or path"},
      {"tap Canvas/Play extra", "line 1: tap needs one object name or path"},
      {"tapxy 10", "line 1: tapxy needs two numbers X Y"},
      {"tapxy left 20", "line 1: tapxy needs a number for X, not 'left'"},
      {"tapxy 10 20px", "line 1: tapxy needs a number for Y, not '20px'"},
      {"key F5",
       "line 1: unknown key 'F5' (0-9, Return, BackSpace, Escape, Back, Up, Down, Left, Right, Tab, ShiftTab, Shift, "
       "Space)"},
      {"key 10",
       "line 1: unknown key '10' (0-9, Return, BackSpace, Escape, Back, Up, Down, Left, Right, Tab, ShiftTab, Shift, "
       "Space)"},
      {"scene", "line 1: scene needs one scene name"},
      {"screenshot shot.jpg", "line 1: screenshot needs a .png file, not 'shot.jpg'"},
      {"quit now", "line 1: quit needs no arguments"},
      {"wait 1\nscene Gallery\njump 3", "line 3: unknown command 'jump'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ScriptRunner runner;
    std::string error;
    EXPECT_FALSE(runner.Load(c.script, error));
    EXPECT_EQ(error, c.error);
    // The last case has two good lines before its bad one, so an empty list here shows that
    // commands already parsed are dropped too, not only that parsing stopped.
    EXPECT_TRUE(runner.commands().empty()) << "nothing of a bad script runs";
  }
}

TEST(ScriptRunnerTest, GoodScriptsParseEveryCommand) {
  ScriptRunner runner;
  std::string error;
  ASSERT_TRUE(
      runner.Load("wait 0.5\ntap Canvas/Widgets/PlayButton\ntapxy 960 540.5\nkey Return\nkey 7\n"
                  "scene Gallery\nscreenshot out.PNG\n# done\nquit\n",
                  error))
      << error;
  const auto& c = runner.commands();
  // Nine lines give eight commands, as the comment yields none. It is an ASSERT because the checks
  // below index up to c[7]. Accepting out.PNG also shows that the file ending is matched without
  // regard to case.
  ASSERT_EQ(c.size(), 8u);
  EXPECT_EQ(c[0].op, ScriptRunner::Op::Wait);
  EXPECT_FLOAT_EQ(c[0].x, 0.5f);
  EXPECT_EQ(c[1].arg, "Canvas/Widgets/PlayButton");
  EXPECT_FLOAT_EQ(c[2].y, 540.5f);
  EXPECT_EQ(c[4].arg, "7");
  EXPECT_EQ(c[6].op, ScriptRunner::Op::Screenshot);
  EXPECT_EQ(c[7].op, ScriptRunner::Op::Quit);
  EXPECT_EQ(c[7].line, 9);
}

// Scripts and the test harness press keys by one table of names.
TEST(ScriptRunnerTest, ScriptsAndTestsKnowTheSameKeyNames) {
  const struct {
    const char* name;
    Key key;
    // ShiftTab gives the same key as Tab, so this flag is what tells the two apart.
    bool withShift;
  } cases[] = {
      {"0", Key::D0, false},          {"9", Key::D9, false},
      {"Return", Key::Return, false}, {"BackSpace", Key::BackSpace, false},
      {"Escape", Key::Escape, false}, {"Back", Key::Back, false},
      {"Up", Key::Up, false},         {"Down", Key::Down, false},
      {"Left", Key::Left, false},     {"Right", Key::Right, false},
      {"Tab", Key::Tab, false},       {"ShiftTab", Key::Tab, true},
      {"Shift", Key::Shift, false},   {"Space", Key::Space, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto press = ScriptRunner::KeyByName(c.name);
    ASSERT_TRUE(press.has_value());
    EXPECT_EQ(press->key, c.key);
    EXPECT_EQ(press->withShift, c.withShift);
    ScriptRunner runner;
    std::string error;
    EXPECT_TRUE(runner.Load(std::string("key ") + c.name, error)) << error;
    // A one-character name has its terminator at index 1, so the digits look for the range "0-9"
    // in the list of names, and longer names look for themselves.
    EXPECT_NE(ScriptRunner::KeyNames().find(c.name[1] ? c.name : "0-9"), std::string::npos);
  }
  // Names match exactly: another case, a space inside the name, a second digit or an empty name
  // all give no key.
  for (const char* unknown : {"", "10", "F11", "return", "Shift Tab"}) EXPECT_FALSE(ScriptRunner::KeyByName(unknown));
}

TEST(ScriptRunnerTest, AMissingScriptFileIsAnError) {
  ScriptRunner runner;
  std::string error;
  EXPECT_FALSE(runner.LoadFile("/nonexistent/play.txt", error));
  EXPECT_EQ(error, "cannot read script /nonexistent/play.txt");
}

namespace {
// Runs a script against the game, one Step before each frame, until it ends.
struct ScriptedGame {
  // Declared before the runner, so it is destroyed after it, and the callback the runner holds
  // does not outlive the game it uses.
  GameHarness game;
  ScriptRunner runner;
  explicit ScriptedGame(const std::string& script) {
    game.LoadScene(SceneName::Gallery);
    std::string error;
    EXPECT_TRUE(runner.Load(script, error)) << error;
    // The callback captures this, so a ScriptedGame has to stay where it was built; a copy would
    // still point at the first one.
    runner.screenshot = [this](const std::string& f, std::string& why) { return game.display().Screenshot(f, why); };
  }
  // The limit keeps a script that never ends from hanging the test: 600 frames of 1/60 s are 10 s
  // of game time.
  void Run(int maxFrames = 600) {
    for (int i = 0; i < maxFrames && !runner.finished() && !runner.quit(); ++i) {
      runner.Step();
      // The loop condition does not ask for failed(), so a failure leaves here. Leaving before the
      // frame also keeps the game as the last command left it.
      if (runner.failed() || runner.quit()) break;
      game.AdvanceFrames(1);
    }
  }
};
}  // namespace

TEST(ScriptRunnerTest, FailuresWhileRunningNameTheirLineAndStopTheScript) {
  const struct {
    const char* script;
    const char* error;  // the whole error, or its start when it ends in '*'
  } cases[] = {
      {"wait 0.2\ntap NoSuchButton\nquit", "line 2: no object named NoSuchButton"},
      {"scene Nowhere\nquit", "line 1: no scene named Nowhere"},
      {"tap Canvas/Title\nquit", "line 1: Canvas/Title is not tappable*"},
      {"screenshot /nonexistent-folder/shot.png\nquit", "line 1: could not write /nonexistent-folder/shot.png*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ScriptedGame s(c.script);
    s.Run();
    ASSERT_TRUE(s.runner.failed());
    std::string want = c.error;
    // The star itself is removed, and then only as many characters as remain are compared, so
    // whatever follows them in the real error is free to vary.
    if (want.back() == '*') {
      want.pop_back();
      EXPECT_EQ(s.runner.error().substr(0, want.size()), want) << s.runner.error();
    } else {
      EXPECT_EQ(s.runner.error(), want);
    }
    EXPECT_FALSE(s.runner.quit()) << "the lines after a failure do not run";
  }
}

TEST(ScriptRunnerTest, TapsWaitsAndKeysDriveTheGame) {
  ScriptedGame s("tap Canvas/Widgets/PlayButton\nwait 0.5\ntap PlayButton\ntapxy 10 10\nkey 7\nquit\n");
  Text* counter = s.game.Get<Text>("Canvas/Widgets/Counter");
  ASSERT_NE(counter, nullptr);
  // Taken after the scene has loaded, so the difference below covers the script's own frames only.
  const double t0 = Time::time();
  s.Run();
  EXPECT_FALSE(s.runner.failed()) << s.runner.error();
  EXPECT_TRUE(s.runner.quit());
  // The button is tapped once by its path and once by its bare name, which makes two; the tap at
  // 10, 10 and the key leave the counter alone.
  EXPECT_EQ(counter->text(), "Taps: 2");
  // The wait holds the script for half a second of game time (whole steps).
  EXPECT_GE(Time::time() - t0, 0.5 - 1e-6);
  // 0.7 s is 42 frames and the wait takes 30 of them, so about 12 are left for the five other
  // commands.
  EXPECT_LT(Time::time() - t0, 0.7);
}

TEST(ScriptRunnerTest, ScreenshotsAreWritten) {
  GameHarness probe;
  const auto file = probe.dataDir() / "scripted.png";
  std::filesystem::create_directories(probe.dataDir());
  {
    ScriptRunner runner;
    std::string error;
    ASSERT_TRUE(runner.Load("screenshot " + file.string() + "\n", error));
    // Setting the callback after Load is early enough, since it is Step that runs the command.
    runner.screenshot = [&](const std::string& f, std::string& why) { return probe.display().Screenshot(f, why); };
    probe.LoadScene(SceneName::Gallery);
    // One Step without any frame is enough: the only command is carried out within it and the
    // script is then finished.
    runner.Step();
    EXPECT_FALSE(runner.failed()) << runner.error();
    EXPECT_TRUE(runner.finished());
  }
  EXPECT_TRUE(std::filesystem::exists(file));
}
