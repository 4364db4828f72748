#include "profiles/FactRecorder.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <unordered_map>

#include "model/EjercicioMultiplicacion.h"
#include "platform/core/Time.h"
#include "platform/system/Log.h"

namespace {
struct OnBoard {
  std::weak_ptr<EjercicioMultiplicacion> exercise;
  double shownAt = 0;
};
struct State {
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  std::string path;
  bool failedOnce = false;
  std::unordered_map<const void*, OnBoard> boards;
};
State& S() {
  static State s;
  return s;
}

int64_t Now() { return FactRecorder::clock ? FactRecorder::clock() : int64_t(std::time(nullptr)); }

std::vector<FactAnswer> ReadAll(sqlite3* db) {
  std::vector<FactAnswer> out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT at, day, a, b, outcome, seconds, variant, players FROM fact_answers ORDER BY id",
                         -1, &st, nullptr) != SQLITE_OK)
    return out;
  while (sqlite3_step(st) == SQLITE_ROW) {
    FactAnswer f;
    f.at = sqlite3_column_int64(st, 0);
    const unsigned char* day = sqlite3_column_text(st, 1);
    f.day = day ? reinterpret_cast<const char*>(day) : "";
    f.a = sqlite3_column_int(st, 2);
    f.b = sqlite3_column_int(st, 3);
    f.outcome = FactOutcome(std::clamp(sqlite3_column_int(st, 4), 0, 2));
    f.seconds = sqlite3_column_double(st, 5);
    f.variant = sqlite3_column_int(st, 6);
    f.players = sqlite3_column_int(st, 7);
    out.push_back(std::move(f));
  }
  sqlite3_finalize(st);
  return out;
}
}  // namespace

bool FactRecorder::Open(const std::string& path) {
  Close();
  State& s = S();
  if (sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    Log::Error("Facts: cannot open " + path);
    Close();
    return false;
  }
  sqlite3_busy_timeout(s.db, 200);
  const char* setup =
      "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
      "CREATE TABLE IF NOT EXISTS fact_answers(id INTEGER PRIMARY KEY, at INTEGER NOT NULL, day TEXT NOT NULL,"
      " a INTEGER NOT NULL, b INTEGER NOT NULL, outcome INTEGER NOT NULL, seconds REAL NOT NULL,"
      " variant INTEGER NOT NULL, players INTEGER NOT NULL)";
  if (sqlite3_exec(s.db, setup, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(s.db,
                         "INSERT INTO fact_answers(at, day, a, b, outcome, seconds, variant, players)"
                         " VALUES(?,?,?,?,?,?,?,?)",
                         -1, &s.insert, nullptr) != SQLITE_OK) {
    Log::Error(std::string("Facts: cannot prepare the records: ") + sqlite3_errmsg(s.db));
    Close();
    return false;
  }
  s.path = path;
  return true;
}

void FactRecorder::Close() {
  State& s = S();
  if (s.insert) sqlite3_finalize(s.insert);
  if (s.db) sqlite3_close(s.db);
  s.insert = nullptr;
  s.db = nullptr;
  s.path.clear();
  s.failedOnce = false;
  s.boards.clear();
}

bool FactRecorder::IsOpen() { return S().db != nullptr; }

std::string FactRecorder::DayOf(int64_t unixTime) {
  const std::time_t t = std::time_t(unixTime);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

void FactRecorder::Shown(const void* board, const std::shared_ptr<EjercicioMultiplicacion>& e) {
  if (!board || !e) return;
  OnBoard& b = S().boards[board];
  if (b.exercise.lock() == e) return;
  b.exercise = e;
  b.shownAt = Time::time();
}

void FactRecorder::Answered(const void* board, const std::shared_ptr<EjercicioMultiplicacion>& e,
                            FactOutcome outcome, int variant, int players) {
  if (!e) return;
  double seconds = 0;
  auto it = S().boards.find(board);
  if (it != S().boards.end() && it->second.exercise.lock() == e) seconds = std::max(0.0, Time::time() - it->second.shownAt);
  FactAnswer f;
  f.at = Now();
  f.day = DayOf(f.at);
  f.a = e->mult1;
  f.b = e->mult2;
  f.outcome = outcome;
  f.seconds = seconds;
  f.variant = variant;
  f.players = players;
  Record(f);
}

void FactRecorder::Forget(const void* board) { S().boards.erase(board); }

bool FactRecorder::Record(const FactAnswer& f) {
  State& s = S();
  if (!s.insert) return false;
  sqlite3_reset(s.insert);
  sqlite3_bind_int64(s.insert, 1, f.at);
  sqlite3_bind_text(s.insert, 2, f.day.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(s.insert, 3, f.a);
  sqlite3_bind_int(s.insert, 4, f.b);
  sqlite3_bind_int(s.insert, 5, int(f.outcome));
  sqlite3_bind_double(s.insert, 6, f.seconds);
  sqlite3_bind_int(s.insert, 7, f.variant);
  sqlite3_bind_int(s.insert, 8, f.players);
  const bool ok = sqlite3_step(s.insert) == SQLITE_DONE;
  sqlite3_reset(s.insert);
  if (!ok && !s.failedOnce) {
    s.failedOnce = true;  // a full disk must not fill the log as well
    Log::Error(std::string("Facts: an answer could not be recorded: ") + sqlite3_errmsg(s.db));
  }
  return ok;
}

std::vector<FactAnswer> FactRecorder::All() { return S().db ? ReadAll(S().db) : std::vector<FactAnswer>{}; }

std::vector<FactAnswer> FactRecorder::ReadFile(const std::string& path) {
  sqlite3* db = nullptr;
  std::vector<FactAnswer> out;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) out = ReadAll(db);
  sqlite3_close(db);
  return out;
}
