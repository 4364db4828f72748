// The real headless game killed with SIGKILL at chosen moments of the
// experience screen -- while it counts, inside the pour, after it -- then
// started again on the same data folder. Whenever the kill lands, every table
// ends at exactly its old experience plus this screen's award (never part of
// it, never twice), a new piece reached by the award is flagged, and the
// marker of what the screen still had to show is there only if the pour had
// not been shown to its end.

#include <gtest/gtest.h>

#include <fstream>

#include "ProcessKill.h"
#include "model/DataManager.h"

namespace fs = std::filesystem;

namespace {
// What one pass of the developer experience screen (score 820, no bonus)
// gives each table; the pour runs from about 6.4 s to 7.5 s, the menu button
// shows at about 8.1 s.
const std::map<int, int> kAward = {{2, 30}, {3, 50}, {4, 10}, {5, 20}, {7, 40}, {9, 60}};

struct Moment {
  float seconds;
  const char* what;
  bool pourShown;  // the screen has shown its pour to the end
};
const Moment kMoments[] = {
    {0.3f, "as the screen opens", false}, {4.0f, "while the counts show", false}, {6.6f, "early in the pour", false},
    {7.0f, "late in the pour", false},    {9.0f, "at the menu button", true},
};

int IntRow(const std::map<std::string, StoredRow>& rows, const std::string& key) {
  auto it = rows.find(key);
  return it == rows.end() || it->second.type != 0 ? 0 : std::stoi(it->second.text);
}
}  // namespace

TEST(ExpAwardKill, AKillAnywhereOnTheScreenKeepsExactlyTheWholeAward) {
  if (RobotablasProgram().empty()) GTEST_SKIP() << "run through ctest (ROBOTABLAS_TEST_BINARY_DIR)";
  const fs::path dir = FreshTempDir("robotablas-award-kill");
  ASSERT_FALSE(dir.empty());
  const fs::path data = dir / "data";
  std::ofstream(dir / "restart.txt") << "wait 1\nquit\n";

  int passes = 0;  // awards that have reached the saved data
  for (const Moment& m : kMoments) {
    const std::string when = std::string("killed ") + m.what;
    const fs::path hold = dir / "hold.png";
    fs::remove(hold);
    std::ofstream(dir / "session.txt") << "wait " << m.seconds << "\nscreenshot " << hold.string() << "\nquit\n";
    ChildRun run;
    ASSERT_TRUE(StartRobotablas(run, {"--headless", "--seed", "5", "--data-dir", data.string(), "--start-scene",
                                      "DevExperience", "--script", (dir / "session.txt").string()}));
    int fifo = -1;
    const bool held = HoldAtScreenshot(run, hold, fifo);
    const int rc = KillRun(run);
    if (fifo >= 0) close(fifo);
    ASSERT_TRUE(held) << when << ": the game never reached the moment\n" << run.log;
    ASSERT_EQ(rc, -SIGKILL) << when;
    ++passes;

    ChildRun restart;
    ASSERT_TRUE(StartRobotablas(restart, {"--headless", "--data-dir", data.string(), "--start-scene", "Menu",
                                          "--script", (dir / "restart.txt").string()}));
    ASSERT_EQ(FinishRun(restart), 0) << when << "\n" << restart.log;
    const auto rows = ReadAllRows(data / "prefs.sqlite3");
    const auto torn = TornValues(rows);
    EXPECT_TRUE(torn.empty()) << when << ": " << torn.front() << " fails its check";
    for (int t = 1; t <= 9; ++t) {
      const int award = kAward.count(t) ? kAward.at(t) : 0;
      EXPECT_EQ(IntRow(rows, DataManager::TableXPKey(t)), passes * award) << when << ": table " << t;
    }
    // Tables 3 and 9 reach level 1 on the second award: their first pieces.
    if (passes >= 2) {
      EXPECT_EQ(IntRow(rows, DataManager::IS_THERE_A_NEW_PIECE), 1) << when << ": no new piece";
    }
    const auto marker = rows.find(DataManager::EXP_AWARD_TO_SHOW);
    const bool marked = marker != rows.end() && !marker->second.text.empty();
    EXPECT_EQ(marked, !m.pourShown) << when;
    if (HasFailure()) break;
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
