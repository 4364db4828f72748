// The real headless game killed with SIGKILL in the middle of a scripted
// session -- the experience pour, putting a piece on the robot, changing the
// language, the closing commit -- then started again, many times on one data
// folder. Every restart opens without moving the file aside, SQLite finds it
// sound, every checked value passes its check, experience gains either
// nothing or one whole award per session, and the language and the hat are
// always a value some session really wrote.

#include <gtest/gtest.h>
#include <sys/inotify.h>

#include <fstream>
#include <set>

#include "ProcessKill.h"
#include "model/DataManager.h"
#include "platform/system/Random.h"

namespace fs = std::filesystem;

namespace {
// What one pass of the developer experience screen (score 820) gives each table.
const std::map<int, int> kAward = {{2, 30}, {3, 50}, {4, 10}, {5, 20}, {7, 40}, {9, 60}};
const char* const kCodes[] = {"en", "es", "fr", "pt", "it", "de", "sv", "ru"};

// The session: the pour, the top hat (table 9, level 1) on, a language.
// (Until table 9 has reached level 1 the hat is locked: `hat` false. The
// award that reaches it flags it, so the robot screen scrolls to its column.)
void WriteSession(const fs::path& file, const std::string& code, bool hat) {
  std::ofstream(file) << "wait 11\n"
                         "scene RobotCustomize\nwait 2.5\n"
                      << (hat ? "tap Column9/Piece_HAT_6/ClickZone\n" : "") << "wait 0.5\n"
                      << "scene Menu\nwait 1\ntap LanguageButton\nwait 0.8\n"
                         "tap Lang_"
                      << code << "\nwait 1\nquit\n";
}

struct Saved {
  std::map<int, int> xp;
  std::string language;
  int hat = -1;
};

Saved ReadSaved(const std::map<std::string, StoredRow>& rows) {
  Saved s;
  for (int t = 1; t <= 9; ++t) {
    auto it = rows.find("tablaXP" + std::to_string(t));
    s.xp[t] = it == rows.end() ? 0 : std::stoi(it->second.text);
  }
  if (rows.count(DataManager::IDIOMA)) s.language = rows.at(DataManager::IDIOMA).text;
  if (rows.count("ROBOT_PIECEHAT")) s.hat = std::stoi(rows.at("ROBOT_PIECEHAT").text);
  return s;
}

class GameKill : public ::testing::Test {
 protected:
  void SetUp() override {
    if (RobotablasProgram().empty()) GTEST_SKIP() << "run through ctest (ROBOTABLAS_TEST_BINARY_DIR)";
    dir = FreshTempDir("robotablas-kill");
    ASSERT_FALSE(dir.empty());
    data = dir / "data";
    fs::create_directories(data);
    std::ofstream(dir / "restart.txt") << "wait 1\nquit\n";
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }

  std::vector<std::string> SessionArgs(const std::string& code, bool hat = true) {
    WriteSession(dir / "session.txt", code, hat);
    return {"--headless",    "--seed",      "5",
            "--data-dir",    data.string(), "--start-scene",
            "DevExperience", "--script",    (dir / "session.txt").string()};
  }

  // Starts the game again on the data folder; what it left, checked.
  Saved Restart(const std::string& when) {
    ChildRun run;
    EXPECT_TRUE(StartRobotablas(run, {"--headless", "--data-dir", data.string(), "--start-scene", "Menu", "--script",
                                      (dir / "restart.txt").string()}));
    EXPECT_EQ(FinishRun(run), 0) << when << "\n" << run.log;
    EXPECT_EQ(run.log.find("[ERROR]"), std::string::npos) << when << "\n" << run.log;
    for (const auto& e : fs::directory_iterator(data))
      EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos)
          << when << ": saved data was moved aside";
    EXPECT_EQ(IntegrityCheck(data / "prefs.sqlite3"), "ok") << when;
    const auto rows = ReadAllRows(data / "prefs.sqlite3");
    const auto torn = TornValues(rows);
    EXPECT_TRUE(torn.empty()) << when << ": " << torn.size() << " values fail their check, first " << torn.front();
    return ReadSaved(rows);
  }

  fs::path dir, data;
};
}  // namespace

TEST_F(GameKill, KilledAnywhereInASessionTheSavedDataStaysWholeAndNeverGoesBack) {
  // Two whole sessions first: table 9 reaches level 1, so the top hat can be worn.
  // inotify folds unread repeats of an event, so the count of a session varies
  // with how quickly it is read: kill points are drawn in the first half of the
  // smaller count.
  int writesPerSession = 1 << 30;
  for (int pass = 0; pass < 2; ++pass) {
    const int ino = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(ino, 0);
    inotify_add_watch(ino, data.c_str(), IN_MODIFY);
    ChildRun run;
    ASSERT_TRUE(StartRobotablas(run, SessionArgs("de", pass == 1)));
    writesPerSession = std::min(writesPerSession, WaitForWrites(run, ino, 1 << 30));
    ASSERT_EQ(FinishRun(run), 0) << run.log;
    close(ino);
  }
  Saved before = Restart("after the whole sessions");
  for (const auto& [t, award] : kAward) EXPECT_EQ(before.xp[t], 2 * award) << "table " << t;
  EXPECT_EQ(before.language, "de");
  EXPECT_EQ(before.hat, 6) << "the top hat is worn";
  ASSERT_GT(writesPerSession, 4) << "the session writes to the data folder";

  const int kills = LongTests() ? 100 : 4;
  Random::Seed(1800);
  int killedMidSession = 0;
  for (int k = 0; k < kills; ++k) {
    const std::string code = kCodes[k % 8];
    const int at = Random::Range(1, writesPerSession / 2 + 1);
    const int ino = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(ino, 0);
    inotify_add_watch(ino, data.c_str(), IN_MODIFY);
    ChildRun run;
    ASSERT_TRUE(StartRobotablas(run, SessionArgs(code)));
    WaitForWrites(run, ino, at);
    const int rc = KillRun(run);
    close(ino);
    if (rc == -SIGKILL) ++killedMidSession;
    const std::string when = "kill " + std::to_string(k) + " at write " + std::to_string(at);

    Saved after = Restart(when);
    // The award is saved in one transaction: all of it or, killed before the
    // screen opened, none of it.
    bool none = true, whole = true;
    for (const auto& [t, award] : kAward) {
      none = none && after.xp[t] == before.xp[t];
      whole = whole && after.xp[t] == before.xp[t] + award;
    }
    EXPECT_TRUE(none || whole) << when << ": part of an award, table 9 went from " << before.xp[9] << " to "
                               << after.xp[9];
    for (int t : {1, 6, 8}) EXPECT_EQ(after.xp[t], 0) << when;
    EXPECT_TRUE(after.language == before.language || after.language == code) << when << ": language " << after.language;
    EXPECT_TRUE(after.hat == 0 || after.hat == 6) << when << ": hat " << after.hat;
    if (HasFailure()) break;
    before = after;
  }
  // A loaded machine reads the events late (more of them fold together), so
  // some sessions end before their kill point: only a share must be cut short.
  EXPECT_GE(killedMidSession, (kills + 3) / 4) << "kills land before the session ends";
  Figure("kills of the game process: %d (%d mid-session), each restarted and checked; %d writes per session", kills,
         killedMidSession, writesPerSession);
}
