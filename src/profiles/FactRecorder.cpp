#include "profiles/FactRecorder.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "model/EjercicioMultiplicacion.h"
#include "platform/system/Log.h"
#include "platform/system/Persist.h"
#include "platform/system/Prefs.h"
#include "platform/system/Time.h"

// Sections: state and schema; opening and the check of the answers; recording;
// reading and the figures.

namespace {

// ---------------------------------------------------------------- state and schema

struct OnBoard {
  std::weak_ptr<EjercicioMultiplicacion> exercise;
  double shownAt = 0;
};
struct Checker {
  std::mutex mu;
  sqlite3* db = nullptr;  // the checking thread's connection, for an interrupt
  bool stop = false;
  std::atomic<bool> sound{true};
};
struct State {
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* latest = nullptr;
  sqlite3_stmt* recentRight = nullptr;
  sqlite3_stmt* eachLatest = nullptr;
  sqlite3_stmt* bestRight = nullptr;
  std::string path;
  bool failedOnce = false;
  std::vector<FactAnswer> pending;  // not on the disk yet (a busy or full store)
  bool upToDate = false;
  bool upgradeFailed = false;
  std::unordered_map<const void*, OnBoard> boards;
  std::shared_ptr<Checker> checker;
  std::thread checking;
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

constexpr const char* kColumns = "at, day, a, b, outcome, seconds, variant, players";

const char* kTable =
    "CREATE TABLE IF NOT EXISTS fact_answers(id INTEGER PRIMARY KEY, at INTEGER NOT NULL, day TEXT NOT NULL,"
    " a INTEGER NOT NULL, b INTEGER NOT NULL, outcome INTEGER NOT NULL, seconds REAL NOT NULL,"
    " variant INTEGER NOT NULL, players INTEGER NOT NULL)";
// The walk of one fact's answers, newest first, reads this index alone and
// never the rows themselves. SQLite keeps it with every answer and builds it
// once for a record from before it existed, at its open (about a tenth of a
// second for 100,000 answers).
const char* kWalkIndex =
    "CREATE INDEX IF NOT EXISTS fact_answers_walk ON fact_answers(a, b, id, outcome, seconds, day)";
const std::string kSetup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") + kTable;
const char* kInsert =
    "INSERT INTO fact_answers(at, day, a, b, outcome, seconds, variant, players) VALUES(?,?,?,?,?,?,?,?)";

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Only once there are answers (a child who never plays adds nothing to the
// store), and only quicker reads: a store too full for it still records
// every answer.
void AddWalkIndex(sqlite3* db) { sqlite3_exec(db, kWalkIndex, nullptr, nullptr, nullptr); }

// The table made and the insert prepared; SQLITE_OK, or why not.
int Prepare(sqlite3* db, sqlite3_stmt** insert) {
  if (*insert) return SQLITE_OK;
  const int rc = sqlite3_exec(db, kSetup.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  return sqlite3_prepare_v2(db, kInsert, -1, insert, nullptr);
}

// All of `answers` in one transaction; SQLITE_OK when they are on the disk.
int Insert(sqlite3* db, sqlite3_stmt* insert, const std::vector<FactAnswer>& answers) {
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  for (const FactAnswer& f : answers) {
    rc = FactRecorder::InsertRow(insert, f);
    if (rc != SQLITE_OK) break;
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) Persist::Changed();
  return rc;
}

int64_t LastId(sqlite3* db);

// Writes what waits, never waiting itself. True when nothing is left.
bool Flush() {
  State& s = S();
  if (s.pending.empty()) return true;
  if (!s.db) return false;
  int rc = Prepare(s.db, &s.insert);
  if (rc == SQLITE_OK && !s.upToDate && !s.upgradeFailed && LastId(s.db) == 0) FactRecorder::BringUpToDate();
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

// What keeps the figures: the counts made once from the rows already there,
// then kept by the trigger as each answer goes in. An outcome outside 0-2
// counts as the nearest one, as a row read back does; 60 is
// kMaxSecondsPerAnswer.
const char* kFigures =
    "CREATE INDEX IF NOT EXISTS fact_answers_by_fact ON fact_answers(a, b);"
    "CREATE TABLE IF NOT EXISTS fact_totals(a INTEGER NOT NULL, b INTEGER NOT NULL, tries INTEGER NOT NULL,"
    " rights INTEGER NOT NULL, wrongs INTEGER NOT NULL, skips INTEGER NOT NULL, seconds REAL NOT NULL,"
    " PRIMARY KEY(a, b)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS fact_days(day TEXT PRIMARY KEY, seconds REAL NOT NULL) WITHOUT ROWID;"
    "DELETE FROM fact_totals; DELETE FROM fact_days;"
    "INSERT INTO fact_totals SELECT a, b, count(*), sum(o = 0), sum(o = 1), sum(o = 2), total(max(seconds, 0))"
    " FROM (SELECT a, b, min(max(outcome, 0), 2) AS o, seconds FROM fact_answers) GROUP BY a, b;"
    "INSERT INTO fact_days SELECT day, total(min(max(seconds, 0), 60)) FROM fact_answers GROUP BY day;"
    "DROP TRIGGER IF EXISTS fact_answers_count;"
    "CREATE TRIGGER fact_answers_count AFTER INSERT ON fact_answers BEGIN"
    " INSERT INTO fact_totals VALUES(NEW.a, NEW.b, 1, min(max(NEW.outcome, 0), 2) = 0,"
    "  min(max(NEW.outcome, 0), 2) = 1, min(max(NEW.outcome, 0), 2) = 2, max(NEW.seconds, 0))"
    "  ON CONFLICT(a, b) DO UPDATE SET tries = tries + 1, rights = rights + excluded.rights,"
    "  wrongs = wrongs + excluded.wrongs, skips = skips + excluded.skips, seconds = seconds + excluded.seconds;"
    " INSERT INTO fact_days VALUES(NEW.day, min(max(NEW.seconds, 0), 60))"
    "  ON CONFLICT(day) DO UPDATE SET seconds = seconds + excluded.seconds;"
    " END;";

// Records this small are brought up to date while they open (a few
// milliseconds); bigger ones when the figures are first asked for.
constexpr int64_t kUpgradeAtOpen = 2000;

bool HasFigures(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  int n = 0;
  if (sqlite3_prepare_v2(db,
                         "SELECT count(*) FROM sqlite_master WHERE (type = 'index' AND name = 'fact_answers_by_fact')"
                         " OR (type = 'table' AND name IN ('fact_totals', 'fact_days'))"
                         " OR (type = 'trigger' AND name = 'fact_answers_count')",
                         -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  return n == 4;
}

int64_t LastId(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  int64_t id = 0;
  if (sqlite3_prepare_v2(db, "SELECT max(id) FROM fact_answers", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    id = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return id;
}

int64_t Now() { return FactRecorder::clock ? FactRecorder::clock() : int64_t(std::time(nullptr)); }

// ---------------------------------------------------------------- opening and the check of the answers

// On its own thread and connection: a read in the journal's snapshot, so the
// game's writes go on meanwhile. Only the record's own tables: the saved
// data's were checked when the store opened.
void CheckAnswers(const std::string& path, const std::shared_ptr<Checker>& c) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return;
  }
  {
    std::lock_guard lk(c->mu);
    if (c->stop) {
      sqlite3_close(db);
      return;
    }
    c->db = db;
  }
  std::vector<std::string> tables;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT name FROM sqlite_master WHERE type = 'table'"
                         " AND name IN ('fact_answers', 'fact_totals', 'fact_days')",
                         -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW)
      tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  std::string problem;
  for (const std::string& t : tables) {
    if (sqlite3_prepare_v2(db, ("PRAGMA quick_check(" + t + ")").c_str(), -1, &st, nullptr) != SQLITE_OK) {
      problem = sqlite3_errmsg(db);
    } else {
      const int rc = sqlite3_step(st);
      if (rc == SQLITE_ROW) {
        const unsigned char* first = sqlite3_column_text(st, 0);
        const std::string line = first ? reinterpret_cast<const char*>(first) : "";
        if (line != "ok") problem = line;
      } else if (rc != SQLITE_DONE && sqlite3_errcode(db) != SQLITE_INTERRUPT) {
        problem = sqlite3_errmsg(db);
      }
    }
    sqlite3_finalize(st);
    if (!problem.empty()) break;
  }
  {
    std::lock_guard lk(c->mu);
    c->db = nullptr;
    if (c->stop) problem.clear();  // stopped halfway: nothing is known
  }
  sqlite3_close(db);
  if (problem.empty()) return;
  c->sound = false;
  Log::Error("Facts: the answers recorded in " + path + " are damaged (" + problem +
             "); the parents' view shows what can still be read, the saved data is not affected");
}

void StopChecking() {
  State& s = S();
  if (s.checker) {
    std::lock_guard lk(s.checker->mu);
    s.checker->stop = true;
    if (s.checker->db) sqlite3_interrupt(s.checker->db);
  }
  if (s.checking.joinable()) s.checking.join();
}

FactAnswer ReadRow(sqlite3_stmt* st) {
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
  return f;
}

bool EachRow(sqlite3* db, bool newestFirst, const std::function<void(const FactAnswer&)>& each) {
  sqlite3_stmt* st = nullptr;
  const std::string sql =
      std::string("SELECT ") + kColumns + " FROM fact_answers ORDER BY id" + (newestFirst ? " DESC" : "");
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return false;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) each(ReadRow(st));
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}
}  // namespace

bool FactRecorder::Open(const std::string& path) {
  Close();
  State& s = S();
  // Only the main thread uses this connection: no lock around every call (a
  // fifth of an export's time).
  if (sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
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
  s.upToDate = HasFigures(s.db);
  // A record with no answers yet gets its figures with its first answer: a
  // child who never plays adds nothing to the store.
  const int64_t rows = LastId(s.db);
  if (!s.upToDate && rows > 0 && rows <= kUpgradeAtOpen) BringUpToDate();
  if (rows > 0) AddWalkIndex(s.db);
  s.checker = std::make_shared<Checker>();
#ifdef __EMSCRIPTEN__
  // No threads in the browser; a child's record there is read at once.
  CheckAnswers(path, s.checker);
#else
  s.checking = std::thread([path, c = s.checker] { CheckAnswers(path, c); });
#endif
  return true;
}

void FactRecorder::Close() {
  StopChecking();
  State& s = S();
  if (!Flush() && !s.path.empty()) {
    auto& left = Leftovers()[s.path];
    left.insert(left.end(), s.pending.begin(), s.pending.end());
  }
  s.pending.clear();
  sqlite3_finalize(s.insert);
  sqlite3_finalize(s.latest);
  sqlite3_finalize(s.recentRight);
  sqlite3_finalize(s.bestRight);
  sqlite3_finalize(s.eachLatest);
  s.recentRight = s.bestRight = s.eachLatest = nullptr;
  if (s.db) sqlite3_close(s.db);
  s.insert = s.latest = nullptr;
  s.db = nullptr;
  s.path.clear();
  s.failedOnce = false;
  s.upToDate = s.upgradeFailed = false;
  s.boards.clear();
  s.checker.reset();
}

bool FactRecorder::IsOpen() { return S().db != nullptr; }

bool FactRecorder::WaitForCheck() {
  State& s = S();
  if (s.checking.joinable()) s.checking.join();
  return !s.checker || s.checker->sound;
}

std::string FactRecorder::DayOf(int64_t unixTime) {
  const std::time_t t = std::time_t(unixTime);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

// ---------------------------------------------------------------- recording

void FactRecorder::Shown(const void* board, const std::shared_ptr<EjercicioMultiplicacion>& e) {
  if (!board || !e) return;
  OnBoard& b = S().boards[board];
  if (b.exercise.lock() == e) return;
  b.exercise = e;
  b.shownAt = Time::time();
}

void FactRecorder::Answered(const void* board, const std::shared_ptr<EjercicioMultiplicacion>& e, FactOutcome outcome,
                            int variant, int players) {
  if (!e) return;
  double seconds = 0;
  auto it = S().boards.find(board);
  if (it != S().boards.end() && it->second.exercise.lock() == e)
    seconds = std::max(0.0, Time::time() - it->second.shownAt);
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
      Log::Error("Facts: " + std::to_string(answers.size()) + " answers could not be recorded in " + path + " (" +
                 (db ? sqlite3_errmsg(db) : "cannot open") + ")");
    sqlite3_finalize(insert);
    sqlite3_close(db);
  }
  Leftovers().clear();
}

// ---------------------------------------------------------------- reading and the figures

std::vector<FactAnswer> FactRecorder::All() {
  std::vector<FactAnswer> out;
  if (S().db) EachRow(S().db, false, [&](const FactAnswer& f) { out.push_back(f); });
  return out;
}

std::vector<FactAnswer> FactRecorder::ReadFile(const std::string& path) {
  sqlite3* db = nullptr;
  std::vector<FactAnswer> out;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    EachRow(db, false, [&](const FactAnswer& f) { out.push_back(f); });
  sqlite3_close(db);
  return out;
}

bool FactRecorder::ForEach(const std::function<void(const FactAnswer&)>& each, bool newestFirst) {
  return S().db && EachRow(S().db, newestFirst, each);
}

bool FactRecorder::Empty() { return !S().db || LastId(S().db) == 0; }

bool FactRecorder::UpToDate() { return S().upToDate; }

bool FactRecorder::BringUpToDate() {
  State& s = S();
  if (s.upToDate) return true;
  if (!s.db || s.upgradeFailed) return false;  // tried once this run
  const int64_t rows = LastId(s.db);
  char* err = nullptr;
  if (sqlite3_exec(s.db, "BEGIN IMMEDIATE", nullptr, nullptr, &err) == SQLITE_OK &&
      sqlite3_exec(s.db, kFigures, nullptr, nullptr, &err) == SQLITE_OK &&
      sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, &err) == SQLITE_OK) {
    Persist::Changed();
    s.upToDate = true;
    AddWalkIndex(s.db);
    if (rows > 0) Log::Info("Facts: the parents' view figures of " + s.path + " are now kept by the record");
    return true;
  }
  const std::string why = err ? err : sqlite3_errmsg(s.db);
  const int code = sqlite3_errcode(s.db) & 0xff;
  sqlite3_free(err);
  sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
  if (IsBusy(code)) return false;  // another program is writing: the next ask tries again
  if (code == SQLITE_IOERR || code == SQLITE_FULL || code == SQLITE_READONLY) {
    // A disk that refuses writes is said once, by the store when it saw it first.
    if (!s.failedOnce && Prefs::persistent()) {
      s.failedOnce = true;
      Log::Error("Facts: the record's figures could not be set up (" + why + ")");
    }
    return false;  // tried again when the disk takes writes
  }
  s.upgradeFailed = true;
  Log::Error("Facts: the record's figures could not be set up (" + why + "); the parents' view reads every answer");
  return false;
}

std::vector<FactTotals> FactRecorder::Totals() {
  std::vector<FactTotals> out;
  sqlite3_stmt* st = nullptr;
  if (!S().upToDate ||
      sqlite3_prepare_v2(S().db,
                         "SELECT a, b, tries, rights, wrongs, skips, seconds FROM fact_totals WHERE tries > 0"
                         " ORDER BY a, b",
                         -1, &st, nullptr) != SQLITE_OK)
    return out;
  while (sqlite3_step(st) == SQLITE_ROW) {
    FactTotals t;
    t.a = sqlite3_column_int(st, 0);
    t.b = sqlite3_column_int(st, 1);
    t.tries = sqlite3_column_int(st, 2);
    t.right = sqlite3_column_int(st, 3);
    t.wrong = sqlite3_column_int(st, 4);
    t.skipped = sqlite3_column_int(st, 5);
    t.seconds = sqlite3_column_double(st, 6);
    out.push_back(t);
  }
  sqlite3_finalize(st);
  return out;
}

std::vector<std::pair<std::string, double>> FactRecorder::SecondsByDay(const std::string& firstDay,
                                                                       const std::string& lastDay) {
  std::vector<std::pair<std::string, double>> out;
  sqlite3_stmt* st = nullptr;
  if (!S().upToDate ||
      sqlite3_prepare_v2(S().db, "SELECT day, seconds FROM fact_days WHERE day BETWEEN ?1 AND ?2 ORDER BY day", -1, &st,
                         nullptr) != SQLITE_OK)
    return out;
  sqlite3_bind_text(st, 1, firstDay.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, lastDay.c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(st) == SQLITE_ROW)
    out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_double(st, 1));
  sqlite3_finalize(st);
  return out;
}

std::vector<FactAnswer> FactRecorder::Latest(int a, int b, int count) {
  State& s = S();
  std::vector<FactAnswer> out;
  if (!s.db) return out;
  if (!s.latest && sqlite3_prepare_v2(s.db,
                                      (std::string("SELECT ") + kColumns +
                                       " FROM fact_answers WHERE a = ?1 AND b = ?2 ORDER BY id DESC LIMIT ?3")
                                          .c_str(),
                                      -1, &s.latest, nullptr) != SQLITE_OK)
    return out;
  sqlite3_bind_int(s.latest, 1, a);
  sqlite3_bind_int(s.latest, 2, b);
  sqlite3_bind_int(s.latest, 3, count);
  while (sqlite3_step(s.latest) == SQLITE_ROW) out.push_back(ReadRow(s.latest));
  sqlite3_reset(s.latest);
  return out;
}

void FactRecorder::EachLatest(int a, int b, const std::function<bool(const FactAnswer&)>& each) {
  State& s = S();
  if (!s.db) return;
  if (!s.eachLatest && sqlite3_prepare_v2(s.db,
                                          "SELECT day, outcome, seconds FROM fact_answers"
                                          " WHERE a = ?1 AND b = ?2 ORDER BY id DESC",
                                          -1, &s.eachLatest, nullptr) != SQLITE_OK)
    return;
  sqlite3_bind_int(s.eachLatest, 1, a);
  sqlite3_bind_int(s.eachLatest, 2, b);
  FactAnswer f;
  f.a = a;
  f.b = b;
  while (sqlite3_step(s.eachLatest) == SQLITE_ROW) {
    const unsigned char* day = sqlite3_column_text(s.eachLatest, 0);
    f.day.assign(day ? reinterpret_cast<const char*>(day) : "");
    f.outcome = FactOutcome(std::clamp(sqlite3_column_int(s.eachLatest, 1), 0, 2));
    f.seconds = sqlite3_column_double(s.eachLatest, 2);
    if (!each(f)) break;
  }
  sqlite3_reset(s.eachLatest);
}

std::vector<double> FactRecorder::RecentRightSeconds(int count) {
  State& s = S();
  std::vector<double> out;
  if (!s.db) return out;
  if (!s.recentRight &&
      sqlite3_prepare_v2(s.db, "SELECT seconds FROM fact_answers WHERE outcome = 0 ORDER BY id DESC LIMIT ?1", -1,
                         &s.recentRight, nullptr) != SQLITE_OK)
    return out;
  sqlite3_bind_int(s.recentRight, 1, count);
  while (sqlite3_step(s.recentRight) == SQLITE_ROW) out.push_back(sqlite3_column_double(s.recentRight, 0));
  sqlite3_reset(s.recentRight);
  return out;
}

std::optional<double> FactRecorder::BestRightSeconds(int a, int b) {
  State& s = S();
  if (!s.db) return std::nullopt;
  // The fact's own rows through the index by fact, never the whole record.
  if (!s.bestRight && sqlite3_prepare_v2(s.db,
                                         "SELECT MIN(seconds) FROM fact_answers INDEXED BY fact_answers_by_fact"
                                         " WHERE a = ?1 AND b = ?2 AND outcome = 0 AND seconds > 0",
                                         -1, &s.bestRight, nullptr) != SQLITE_OK)
    return std::nullopt;
  sqlite3_bind_int(s.bestRight, 1, a);
  sqlite3_bind_int(s.bestRight, 2, b);
  std::optional<double> best;
  if (sqlite3_step(s.bestRight) == SQLITE_ROW && sqlite3_column_type(s.bestRight, 0) != SQLITE_NULL)
    best = sqlite3_column_double(s.bestRight, 0);
  sqlite3_reset(s.bestRight);
  return best;
}

// ---------------------------------------------------------------- a store made elsewhere

bool FactRecorder::MakeTable(sqlite3* db) { return sqlite3_exec(db, kTable, nullptr, nullptr, nullptr) == SQLITE_OK; }

const char* FactRecorder::InsertSql() { return kInsert; }

bool FactRecorder::ForEachIn(sqlite3* db, const std::function<void(const FactAnswer&)>& each) {
  return EachRow(db, false, each);
}

int FactRecorder::InsertRow(sqlite3_stmt* insert, const FactAnswer& f) {
  sqlite3_reset(insert);
  sqlite3_bind_int64(insert, 1, f.at);
  sqlite3_bind_text(insert, 2, f.day.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(insert, 3, f.a);
  sqlite3_bind_int(insert, 4, f.b);
  sqlite3_bind_int(insert, 5, int(f.outcome));
  sqlite3_bind_double(insert, 6, f.seconds);
  sqlite3_bind_int(insert, 7, f.variant);
  sqlite3_bind_int(insert, 8, f.players);
  const int rc = sqlite3_step(insert);
  sqlite3_reset(insert);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}
