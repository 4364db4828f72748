// The program itself, run headless with a script, leaves its saved data and
// its log in the data folder.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

TEST(HeadlessRun, AScriptOfWaitAndQuitLeavesSavedDataAndLog) {
  const char* bin = std::getenv("ROBOTABLAS_TEST_BINARY_DIR");
  if (!bin) GTEST_SKIP() << "run through ctest (ROBOTABLAS_TEST_BINARY_DIR)";
  const std::string program = std::string(bin) + "/robotablas";
  ASSERT_TRUE(fs::exists(program)) << program;

  std::string tmpl = (fs::temp_directory_path() / "robotablas-run-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  const fs::path data = dir / "data";  // does not exist yet: the program makes it
  const fs::path script = dir / "script.txt";
  std::ofstream(script) << "wait 2\nquit\n";

  std::vector<std::string> args = {program, "--headless", "--data-dir", data.string(), "--script", script.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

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
