#include "profiles/FactRecorder.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <unordered_map>

#include "model/EjercicioMultiplicacion.h"
#include "platform/core/Time.h"
#include "platform/system/Log.h"
#include "platform/system/Prefs.h"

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
  std::vector<FactAnswer> pending;  // not on the disk yet (a busy or full store)
  std::unordered_map<const void*, OnBoard> boards;
};
State& S() {
  static State s;
  return s;
}

// Answers of stores closed before they could be written, by file.
std::map<std::string, std::vector<FactAnswer>>& Leftovers() {
  static std::map<std::string, std::vector<FactAnswer>> l;
  return l;
}

constexpr size_t kMaxPending = 100000;  // a day of answers many times over

const char* kSetup =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS fact_answers(id INTEGER PRIMARY KEY, at INTEGER NOT NULL, day TEXT NOT NULL,"
    " a INTEGER NOT NULL, b INTEGER NOT NULL, outcome INTEGER NOT NULL, seconds REAL NOT NULL,"
    " variant INTEGER NOT NULL, players INTEGER NOT NULL)";
const char* kInsert =
    "INSERT INTO fact_answers(at, day, a, b, outcome, seconds, variant, players) VALUES(?,?,?,?,?,?,?,?)";

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// The table made and the insert prepared; SQLITE_OK, or why not.
int Prepare(sqlite3* db, sqlite3_stmt** insert) {
  if (*insert) return SQLITE_OK;
  const int rc = sqlite3_exec(db, kSetup, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  return sqlite3_prepare_v2(db, kInsert, -1, insert, nullptr);
}

// All of `answers` in one transaction; SQLITE_OK when they are on the disk.
int Insert(sqlite3* db, sqlite3_stmt* insert, const std::vector<FactAnswer>& answers) {
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  for (const FactAnswer& f : answers) {
    sqlite3_reset(insert);
    sqlite3_bind_int64(insert, 1, f.at);
    sqlite3_bind_text(insert, 2, f.day.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 3, f.a);
    sqlite3_bind_int(insert, 4, f.b);
    sqlite3_bind_int(insert, 5, int(f.outcome));
    sqlite3_bind_double(insert, 6, f.seconds);
    sqlite3_bind_int(insert, 7, f.variant);
    sqlite3_bind_int(insert, 8, f.players);
    rc = sqlite3_step(insert);
    sqlite3_reset(insert);
    if (rc != SQLITE_DONE) break;
    rc = SQLITE_OK;
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

// Writes what waits, never waiting itself. True when nothing is left.
bool Flush() {
  State& s = S();
  if (s.pending.empty()) return true;
  if (!s.db) return false;
  int rc = Prepare(s.db, &s.insert);
  if (rc == SQLITE_OK) rc = Insert(s.db, s.insert, s.pending);
  if (rc == SQLITE_OK) {
    s.pending.clear();
    return true;
  }
  // Busy: the store says so once itself. A refusing disk too, when it has.
  if (!IsBusy(rc) && !s.failedOnce && Prefs::persistent()) {
    s.failedOnce = true;  // a full disk must not fill the log as well
    Log::Error(std::string("Facts: an answer could not be recorded: ") + sqlite3_errmsg(s.db));
  }
  return false;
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
  sqlite3_busy_timeout(s.db, 0);  // a frame never waits for another program
  const int rc = Prepare(s.db, &s.insert);
  if (rc != SQLITE_OK && !IsBusy(rc)) {
    Log::Error(std::string("Facts: cannot prepare the records: ") + sqlite3_errmsg(s.db));
    Close();
    return false;
  }
  // (Busy: the table is made with the first answer that finds the store free.)
  s.path = path;
  if (auto it = Leftovers().find(path); it != Leftovers().end()) {
    s.pending = std::move(it->second);
    Leftovers().erase(it);
    Flush();
  }
  return true;
}

void FactRecorder::Close() {
  State& s = S();
  if (!Flush() && !s.path.empty()) {
    auto& left = Leftovers()[s.path];
    left.insert(left.end(), s.pending.begin(), s.pending.end());
  }
  s.pending.clear();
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
  if (!s.db) return false;
  if (s.pending.size() < kMaxPending) s.pending.push_back(f);
  return Flush();
}

void FactRecorder::WriteLeftovers(double seconds) {
  for (auto& [path, answers] : Leftovers()) {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(db, int(seconds * 1000));  // the window is gone: this wait keeps no frame
      rc = Prepare(db, &insert);
      if (rc == SQLITE_OK) rc = Insert(db, insert, answers);
    }
    if (rc != SQLITE_OK)
      Log::Error("Facts: " + std::to_string(answers.size()) + " answers could not be recorded in " + path +
                 " (" + (db ? sqlite3_errmsg(db) : "cannot open") + ")");
    sqlite3_finalize(insert);
    sqlite3_close(db);
  }
  Leftovers().clear();
}

std::vector<FactAnswer> FactRecorder::All() { return S().db ? ReadAll(S().db) : std::vector<FactAnswer>{}; }

std::vector<FactAnswer> FactRecorder::ReadFile(const std::string& path) {
  sqlite3* db = nullptr;
  std::vector<FactAnswer> out;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) out = ReadAll(db);
  sqlite3_close(db);
  return out;
}
