// The fact record as years of play leave it: the parents' view figures the
// database keeps equal those worked out from every row, for a new record and
// for one made before the database kept them; and damaged answers never cost
// the child's saved data beside them.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/system/Log.h"
#include "platform/system/Prefs.h"
#include "profiles/FactRecorder.h"
#include "profiles/FactStats.h"

namespace fs = std::filesystem;

namespace {

class FactRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetStderr(false);
    dir = fs::temp_directory_path() / ("robotablas-record-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "prefs.sqlite3").string();
  }
  void TearDown() override {
    FactRecorder::Close();
    Prefs::OpenInMemory();
    Log::SetStderr(true);
    fs::remove_all(dir);
  }

  // Answers over 30 days up to kToday, with what only a hand-edited or odd
  // record holds too: facts outside the grid, negative and very long times,
  // outcomes outside 0-2.
  static std::vector<FactAnswer> Varied(int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<FactAnswer> out;
    for (int i = 0; i < count; ++i) {
      FactAnswer f;
      f.at = 1766000000 + i * 7;
      f.day = FactStats::DayBefore(kToday, int(rng() % 30));
      f.a = int(rng() % 11);  // 0 and 10 are outside the grid
      f.b = 1 + int(rng() % 11);
      const int roll = int(rng() % 100);
      f.outcome = FactOutcome(roll < 70 ? 0 : roll < 85 ? 1 : roll < 97 ? 2 : roll < 99 ? 7 : -1);
      f.seconds = roll % 13 == 0 ? -2.5 : roll % 17 == 0 ? 300.0 : double(rng() % 900) / 100.0;
      f.variant = int(rng() % 2);
      out.push_back(f);
    }
    return out;
  }

  // A record as the game wrote it before the database kept any figures.
  void WriteOldRecord(const std::vector<FactAnswer>& answers) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; BEGIN;"
                 "CREATE TABLE fact_answers(id INTEGER PRIMARY KEY, at INTEGER NOT NULL, day TEXT NOT NULL,"
                 " a INTEGER NOT NULL, b INTEGER NOT NULL, outcome INTEGER NOT NULL, seconds REAL NOT NULL,"
                 " variant INTEGER NOT NULL, players INTEGER NOT NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO fact_answers(at, day, a, b, outcome, seconds, variant, players) VALUES(?,?,?,?,?,?,?,?)", -1,
        &st, nullptr);
    for (const FactAnswer& f : answers) {
      sqlite3_bind_int64(st, 1, f.at);
      sqlite3_bind_text(st, 2, f.day.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(st, 3, f.a);
      sqlite3_bind_int(st, 4, f.b);
      sqlite3_bind_int(st, 5, int(f.outcome));
      sqlite3_bind_double(st, 6, f.seconds);
      sqlite3_bind_int(st, 7, f.variant);
      sqlite3_bind_int(st, 8, f.players);
      ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }

  // The figures of the open record against those of its rows, read whole.
  static void ExpectSameFigures(const char* what) {
    SCOPED_TRACE(what);
    const FactStats want(FactRecorder::All());
    const FactStats got = FactStats::FromRecord(kToday, 14);
    for (int a = 1; a <= FactStats::kTables; ++a)
      for (int b = 1; b <= FactStats::kFactors; ++b) {
        const FactSummary &w = want.At(a, b), &g = got.At(a, b);
        SCOPED_TRACE(std::to_string(a) + " x " + std::to_string(b));
        EXPECT_EQ(g.tries, w.tries);
        EXPECT_EQ(g.right, w.right);
        EXPECT_EQ(g.wrong, w.wrong);
        EXPECT_EQ(g.skipped, w.skipped);
        EXPECT_NEAR(g.totalSeconds, w.totalSeconds, 1e-6);
        EXPECT_EQ(g.fluency, w.fluency);
      }
    const auto hw = want.Hardest(90), hg = got.Hardest(90);
    ASSERT_EQ(hg.size(), hw.size());
    for (size_t i = 0; i < hw.size(); ++i) {
      EXPECT_EQ(hg[i].a, hw[i].a) << i;
      EXPECT_EQ(hg[i].b, hw[i].b) << i;
    }
    const auto dw = want.SecondsPerDay(kToday, 14), dg = got.SecondsPerDay(kToday, 14);
    ASSERT_EQ(dg.size(), dw.size());
    for (size_t i = 0; i < dw.size(); ++i) EXPECT_NEAR(dg[i], dw[i], 1e-6) << i;
  }

  static constexpr const char* kToday = "2026-12-23";
  fs::path dir;
  std::string file;
};

TEST_F(FactRecordTest, FiguresKeptByTheDatabaseEqualThoseOfEveryRow) {
  struct Case {
    const char* what;
    int oldRows;  // answers written before the database kept figures
    bool upToDateAtOpen;
  } cases[] = {
      {"a new record (its figures made with its first answer)", 0, false},
      {"an old record, small enough to count while it opens", 1500, true},
      {"an old record counted when the figures are first asked for", 2600, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (c.oldRows) WriteOldRecord(Varied(c.oldRows, 11));
    ASSERT_TRUE(FactRecorder::Open(file));
    EXPECT_EQ(FactRecorder::UpToDate(), c.upToDateAtOpen);
    if (!c.oldRows) {
      for (const FactAnswer& f : Varied(900, 5)) ASSERT_TRUE(FactRecorder::Record(f));
    }
    ExpectSameFigures("as opened");
    EXPECT_TRUE(FactRecorder::UpToDate());
    // Answers recorded afterwards are counted as they go in, here and after a restart.
    for (const FactAnswer& f : Varied(400, 23)) ASSERT_TRUE(FactRecorder::Record(f));
    ExpectSameFigures("after more answers");
    FactRecorder::Close();
    ASSERT_TRUE(FactRecorder::Open(file));
    EXPECT_TRUE(FactRecorder::UpToDate());
    ExpectSameFigures("after a restart");
    EXPECT_TRUE(FactRecorder::WaitForCheck());
    FactRecorder::Close();
  }
}

TEST_F(FactRecordTest, DamagedAnswersNeverCostTheSavedDataBesideThem) {
  ASSERT_TRUE(Prefs::Open(file));
  for (int t = 1; t <= 9; ++t) Prefs::SetInt("tablaXP" + std::to_string(t), 100 * t);
  ASSERT_TRUE(FactRecorder::Open(file));
  for (const FactAnswer& f : Varied(8000, 3)) ASSERT_TRUE(FactRecorder::Record(f));
  FactRecorder::Close();
  Prefs::Close();
  // The saved values sit in the first pages; scribble over answers far behind them.
  const auto size = fs::file_size(file);
  ASSERT_GT(size, 200000u);
  {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff(size * 2 / 3 / 4096 * 4096));
    f << std::string(3 * 4096, '\x5A');
  }

  LogCapture log;
  ASSERT_TRUE(Prefs::Open(file));
  EXPECT_FALSE(log.Contains("moved aside")) << "the child's progress went with the damaged answers";
  for (int t = 1; t <= 9; ++t) EXPECT_EQ(Prefs::GetInt("tablaXP" + std::to_string(t)), 100 * t) << t;
  ASSERT_TRUE(FactRecorder::Open(file));
  EXPECT_FALSE(FactRecorder::WaitForCheck());
  int damageLines = 0;
  for (const auto& line : log.lines())
    damageLines += line.level == LogLevel::Error &&
                   line.text.rfind("Facts: the answers recorded in " + file + " are damaged (", 0) == 0;
  EXPECT_EQ(damageLines, 1) << "one error line that names the file and what is wrong";
  // The parents' view still opens on what can be read.
  (void)FactStats::FromRecord(kToday, 14);
}

}  // namespace

// The figures live in the child's own store: the next start must take that
// store as the game's, not as another program's database to set aside.
TEST_F(FactRecordTest, AStoreWithTheFiguresIsStillTheGamesOwn) {
  ASSERT_TRUE(Prefs::Open(file));
  Prefs::SetInt("tablaXP3", 120);
  Prefs::Save();
  ASSERT_TRUE(FactRecorder::Open(file));
  for (const FactAnswer& f : Varied(20, 3)) ASSERT_TRUE(FactRecorder::Record(f));
  ASSERT_TRUE(FactRecorder::UpToDate());
  FactRecorder::Close();
  Prefs::OpenInMemory();

  ASSERT_TRUE(Prefs::Open(file));
  EXPECT_EQ(Prefs::GetInt("tablaXP3", 0), 120);
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path() << " was set aside";
}
