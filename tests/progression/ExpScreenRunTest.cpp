// A whole one-player activity run by the program from a script: GO, five right
// answers on the keypad, the countdown running out, the experience screen to
// its menu button and back to the selector. The award is in prefs.sqlite3.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <map>

#include "../model/RunProgram.h"

namespace fs = std::filesystem;

namespace {
std::map<std::string, long long> IntRows(const fs::path& file, const char* like) {
  std::map<std::string, long long> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return rows;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT key, value FROM prefs WHERE type = 0 AND key LIKE ?1", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, like, -1, SQLITE_STATIC);
  while (sqlite3_step(st) == SQLITE_ROW)
    rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int64(st, 1);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}
}  // namespace

TEST(ExpScreenRun, FromGoToTheMenuButtonTheAwardIsSaved) {
  if (RobotablasProgram().empty()) GTEST_SKIP() << "run through ctest (ROBOTABLAS_TEST_BINARY_DIR)";
  const fs::path dir = FreshTempDir("robotablas-exp");
  ASSERT_FALSE(dir.empty());
  const fs::path script = dir / "activity.txt";
  {
    // A fresh player practises table 2 on the keypad: 2, 4, 6, 8, 10.
    std::ofstream s(script);
    s << "wait 0.5\ntap GO\nwait 4.2\n";
    for (int product : {2, 4, 6, 8, 10}) {
      for (char c : std::to_string(product)) s << "key " << c << "\n";
      s << "key Return\nwait 1.2\n";
    }
    s << "wait 70\n"  // the countdown runs out; the screen plays
      << "tap Canvas/ExpCanvas/Tray/MenuTray/MenuButton\nwait 2\nquit\n";
  }
  EXPECT_EQ(RunRobotablas({"--headless", "--seed", "7", "--data-dir", (dir / "data").string(), "--start-scene",
                           "Actividad", "--script", script.string()}),
            0);
  const auto xp = IntRows(dir / "data" / "prefs.sqlite3", "tablaXP_");
  ASSERT_EQ(xp.count("tablaXP2"), 1u);
  EXPECT_EQ(xp.at("tablaXP2"), 50) << "five right answers of 10 experience each, no bonus below 1000 points";
  for (int t : {1, 3, 4, 5, 6, 7, 8, 9})
    if (xp.count("tablaXP" + std::to_string(t))) {
      EXPECT_EQ(xp.at("tablaXP" + std::to_string(t)), 0) << t;
    }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST(ExpScreenRun, QuittingWhileTheTablesPourKeepsTheWholeAward) {
  if (RobotablasProgram().empty()) GTEST_SKIP() << "run through ctest (ROBOTABLAS_TEST_BINARY_DIR)";
  const fs::path dir = FreshTempDir("robotablas-exp-quit");
  ASSERT_FALSE(dir.empty());
  // The developer screen pours from about 6.4 s (score 820, no bonus); table 9
  // takes four steps a third of a second apart, so at 6.6 s every table with
  // right answers is still pouring.
  std::ofstream(dir / "quit.txt") << "wait 6.6\nquit\n";
  EXPECT_EQ(RunRobotablas({"--headless", "--data-dir", (dir / "data").string(), "--start-scene", "DevExperience",
                           "--script", (dir / "quit.txt").string()}),
            0);
  const auto xp = IntRows(dir / "data" / "prefs.sqlite3", "tablaXP_");
  const std::map<std::string, long long> awarded = {{"tablaXP2", 30}, {"tablaXP3", 50}, {"tablaXP4", 10},
                                                    {"tablaXP5", 20}, {"tablaXP7", 40}, {"tablaXP9", 60}};
  for (const auto& [key, value] : awarded) {
    ASSERT_EQ(xp.count(key), 1u) << key;
    EXPECT_EQ(xp.at(key), value) << key;
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
