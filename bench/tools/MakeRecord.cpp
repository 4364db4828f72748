// Makes a data folder whose first child has N answers in the fact record, as
// years of play leave them: about 230 answers a day, going back from today,
// easy tables quick and right, 6 to 9 slower with mistakes and skips.
//
//   robotablas_make_record DIR N      (DIR/prefs.sqlite3; made afresh)
//
// The table and its indexes are the recorder's own (FactRecorder::Open); the
// rows go in through the recorder's insert, all in one transaction so that a
// million of them take seconds rather than an hour.

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>

#include "profiles/FactRecorder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DIR ANSWERS\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const long long count = std::atoll(argv[2]);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  const std::string path = dir + "/prefs.sqlite3";
  if (!FactRecorder::Open(path)) return 1;
  FactRecorder::Close();

  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return 1;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO fact_answers(at, day, a, b, outcome, seconds, variant, players)"
                     " VALUES(?,?,?,?,?,?,?,?)",
                     -1, &st, nullptr);
  std::mt19937 rng(7);
  const int64_t now = int64_t(std::time(nullptr));
  constexpr int kPerDay = 230;
  const int64_t days = (count + kPerDay - 1) / kPerDay;
  long long made = 0;
  for (int64_t d = days - 1; d >= 0 && made < count; --d) {
    const int64_t dayStart = now - d * 86400 - 3600;
    const std::string day = FactRecorder::DayOf(dayStart);
    for (int i = 0; i < kPerDay && made < count; ++i, ++made) {
      const int a = 1 + int(rng() % 9), b = 1 + int(rng() % 10);
      const double difficulty = (a >= 6 ? 0.16 : 0.02) + (b >= 6 ? 0.06 : 0.0);
      const double roll = double(rng() % 1000) / 1000.0;
      const int outcome = roll < difficulty * 0.7 ? 1 : roll < difficulty ? 2 : 0;
      const double seconds = 0.8 + double(rng() % 100) / 100.0 * (a >= 6 ? 4.5 : 2.4);
      sqlite3_bind_int64(st, 1, dayStart + i * 6);
      sqlite3_bind_text(st, 2, day.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(st, 3, a);
      sqlite3_bind_int(st, 4, b);
      sqlite3_bind_int(st, 5, outcome);
      sqlite3_bind_double(st, 6, seconds);
      sqlite3_bind_int(st, 7, int(rng() % 2));
      sqlite3_bind_int(st, 8, rng() % 8 == 0 ? 2 : 1);
      if (sqlite3_step(st) != SQLITE_DONE) {
        std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(db));
        return 1;
      }
      sqlite3_reset(st);
    }
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  sqlite3_close(db);
  std::printf("%lld answers in %s\n", made, path.c_str());
  return 0;
}
