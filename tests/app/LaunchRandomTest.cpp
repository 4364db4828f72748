// A launch without --seed plays a game of its own: other exercises than the
// last launch on the same install, another install token than any other
// install. --seed N (and the tests) repeat a run exactly.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "../model/RunProgram.h"
#include "gameplay/MultiplicationManager.h"
#include "model/ActivitySO.h"
#include "model/DataManager.h"
#include "model/GameStatus.h"
#include "platform/system/Random.h"
#include "support/GameHarness.h"

namespace fs = std::filesystem;

namespace {
struct Launch {
  std::vector<std::pair<int, int>> exercises;  // the first batch of a random activity
  std::string token;
};

// One launch on `data`: a random activity over every table, up to its first batch.
Launch PlayOnce(const fs::path& data, std::optional<uint64_t> seed) {
  // Every process starts with the random engine in the same state: a launch
  // must not depend on it.
  Random::Seed(1);
  HarnessOptions o;
  o.seed = seed;
  o.dataDir = data;
  GameHarness game(o);
  Launch l;
  l.token = DataManager::Inicializar();
  DataManager::SetHasSeenSelectorIntro(true);
  for (int t = 1; t <= 9; ++t) DataManager::SetTableSelectedStatus(t, true);
  GameStatus::Get().activity_selected = ActivitySO::Find(ActivityKind::TABLE_RANDOM, 0);
  GameStatus::Get().multiplayerMode = false;
  if (!GameStatus::Get().activity_selected || !game.LoadScene("Actividad") || !game.Tap("GO")) return l;
  game.Advance(4);
  if (auto* seq = game.Find<MultiplicationManager>())
    for (const auto& e : seq->ejercicios) l.exercises.push_back({e->mult1, e->mult2});
  return l;
}

std::string StoredToken(const fs::path& prefs) {
  std::string token;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(prefs.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'Juego'", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      token = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return token;
}
}  // namespace

TEST(LaunchRandom, EachLaunchDrawsItsOwnGameUnlessASeedIsGiven) {
  const fs::path dir = FreshTempDir("robotablas-launches");
  ASSERT_FALSE(dir.empty());
  // Without a seed: three launches of one install (the first makes it), and a
  // second install.
  const Launch first = PlayOnce(dir / "a", std::nullopt);
  const Launch second = PlayOnce(dir / "a", std::nullopt);
  const Launch third = PlayOnce(dir / "a", std::nullopt);
  const Launch elsewhere = PlayOnce(dir / "b", std::nullopt);
  ASSERT_GE(second.exercises.size(), 10u);
  EXPECT_NE(second.exercises, third.exercises) << "two launches of one install play the same exercises";
  EXPECT_EQ(second.token, first.token) << "an install keeps its token";
  EXPECT_EQ(third.token, first.token) << "an install keeps its token";
  EXPECT_NE(elsewhere.token, first.token) << "two installs share one token";
  // --seed 7 on two new installs: the same run.
  const Launch seeded = PlayOnce(dir / "s1", 7);
  const Launch seededAgain = PlayOnce(dir / "s2", 7);
  ASSERT_GE(seeded.exercises.size(), 10u);
  EXPECT_EQ(seeded.exercises, seededAgain.exercises);
  EXPECT_EQ(seeded.token, seededAgain.token);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST(LaunchRandom, TheProgramGivesEveryNewInstallItsOwnToken) {
  if (RobotablasProgram().empty()) GTEST_SKIP() << "run through ctest (ROBOTABLAS_TEST_BINARY_DIR)";
  const fs::path dir = FreshTempDir("robotablas-tokens");
  ASSERT_FALSE(dir.empty());
  std::ofstream(dir / "quit.txt") << "wait 0.2\nquit\n";
  auto tokenOf = [&](const std::string& name, std::vector<std::string> extra) {
    std::vector<std::string> args = {"--headless", "--data-dir", (dir / name).string(),      "--start-scene",
                                     "Menu",       "--script",   (dir / "quit.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_EQ(RunRobotablas(args), 0) << name;
    return StoredToken(dir / name / "prefs.sqlite3");
  };
  const std::string a = tokenOf("a", {}), b = tokenOf("b", {});
  const std::string s1 = tokenOf("s1", {"--seed", "7"}), s2 = tokenOf("s2", {"--seed", "7"});
  EXPECT_EQ(a.size(), 28u);
  EXPECT_NE(a, b) << "two new installs without --seed";
  EXPECT_EQ(s1.size(), 28u);
  EXPECT_EQ(s1, s2) << "--seed 7 repeats the run";
  std::error_code ec;
  fs::remove_all(dir, ec);
}
