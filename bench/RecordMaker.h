#pragma once
// A fact record as years of play leave it, for the benchmarks: about 230
// answers a day going back from today, easy tables quick and right, 6 to 9
// slower with mistakes and skips. The table, its indexes and triggers are the
// recorder's own (FactRecorder::Open); the rows go in through the recorder's
// insert, all in one transaction so that a million take seconds, not an hour.

#include <sqlite3.h>

#include <cstdint>
#include <ctime>
#include <random>
#include <string>

#include "profiles/FactRecorder.h"

// Adds `count` answers to the database at `path`; false on failure.
inline bool MakeRecord(const std::string& path, int64_t count) {
  if (!FactRecorder::Open(path)) return false;
  FactRecorder::Close();
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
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
  int64_t made = 0;
  bool ok = st != nullptr;
  for (int64_t d = days - 1; ok && d >= 0 && made < count; --d) {
    const int64_t dayStart = now - d * 86400 - 3600;
    const std::string day = FactRecorder::DayOf(dayStart);
    for (int i = 0; ok && i < kPerDay && made < count; ++i, ++made) {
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
      ok = sqlite3_step(st) == SQLITE_DONE;
      sqlite3_reset(st);
    }
  }
  sqlite3_finalize(st);
  ok = sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
  sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  sqlite3_close(db);
  return ok;
}
