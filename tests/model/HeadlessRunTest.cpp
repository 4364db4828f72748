// The program itself, run headless with a script, leaves its saved data and
// its log in the data folder.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "RunProgram.h"

namespace fs = std::filesystem;

TEST(HeadlessRun, AScriptOfWaitAndQuitLeavesSavedDataAndLog) {
  if (RobotablasProgram().empty()) GTEST_SKIP() << "run through ctest (ROBOTABLAS_TEST_BINARY_DIR)";
  ASSERT_TRUE(fs::exists(RobotablasProgram())) << RobotablasProgram();
  const fs::path dir = FreshTempDir("robotablas-run");
  ASSERT_FALSE(dir.empty());
  const fs::path data = dir / "data";  // does not exist yet: the program makes it
  const fs::path script = dir / "script.txt";
  std::ofstream(script) << "wait 2\nquit\n";

  EXPECT_EQ(RunRobotablas({"--headless", "--data-dir", data.string(), "--script", script.string()}), 0);

  EXPECT_TRUE(fs::is_regular_file(data / "game.log"));
  EXPECT_GT(fs::file_size(data / "game.log"), 0u);
  ASSERT_TRUE(fs::is_regular_file(data / "prefs.sqlite3"));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((data / "prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs WHERE type IN (0, 1, 2)", -1, &st, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
  sqlite3_finalize(st);
  sqlite3_close(db);
  std::error_code ec;
  fs::remove_all(dir, ec);
}
