#include "platform/system/Prefs.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/system/Log.h"
#include "platform/system/Persist.h"
#include "platform/system/SafeFile.h"

// Sections: state; catching up with a busy store; opening (and moving a bad
// file aside); writing; the API.

namespace fs = std::filesystem;

// ---------------------------------------------------------------- state

namespace {
enum Type { kInt = 0, kFloat = 1, kString = 2 };
using Value = std::variant<int, float, std::string>;

// Nothing the game writes comes near this; a longer text is not its own.
constexpr int kMaxTextBytes = 1 << 20;

// Writes waiting for a store another program keeps busy, and the thread that
// lands them once it is free (its waits are its own, never a frame's). One
// per file: a store closed while busy (a child switch) keeps catching up, and
// opening it again takes over from where it is.
struct CatchUp {
  struct Entry {
    std::optional<Value> value;  // nullopt: the row goes
    uint64_t version = 0;
  };
  std::string path;
  std::mutex mu;
  std::condition_variable cv;
  std::map<std::string, Entry> pending;
  uint64_t versions = 0;
  bool giveUp = false;      // at exit, after a bounded wait
  bool landedOnce = false;  // a write transaction of ours went through
  bool done = false;        // the thread has ended
  bool landed = false;      // ...with every pending write on the disk
  std::string lastError;    // of its last try
  std::thread thread;
};

struct Store {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  std::string path;
  std::unordered_map<std::string, Value> mem;
  // Rows of the file that this store cannot read (another type code, an int
  // beyond an int, a text beyond any of ours): absent for every Get, known to
  // HasEntry, replaced by the next Set.
  std::set<std::string> foreign;
  // Keys whose last write did not reach the disk (full, read-only); retried on
  // the next write and on Save, so the file catches up once the disk takes
  // writes again.
  std::set<std::string> unsaved;
  std::string failCause;             // what the disk said, for the one line about it
  std::shared_ptr<CatchUp> catchUp;  // while another program keeps the file busy
  // Open Batch scopes; `inTransaction` once the outermost one began one, or
  // `deferred` when its writes go to the catch-up together at its end.
  int batchDepth = 0;
  bool batchBegun = false;  // its first write has begun the transaction (or found the file busy)
  bool inTransaction = false;
  bool deferred = false;
  std::set<std::string> batchKeys;  // written inside it, so a rollback can requeue them
  bool batchFailed = false;
};

Store& S() {
  static Store s;
  return s;
}

// Each store says once per run that writes fail, that they work again, that
// another program keeps it busy: a full disk must not fill the log as well.
struct Said {
  std::set<std::string> cannotWrite, writtenAgain, busy, freeAgain;
};
Said& Once() {
  static Said s;
  return s;
}

// Catch-ups still running, by file; joined at exit.
struct Running {
  std::map<std::string, std::shared_ptr<CatchUp>> byPath;
  ~Running() {
    for (auto& [path, c] : byPath) {
      {
        std::lock_guard lk(c->mu);
        c->giveUp = true;
      }
      c->cv.notify_all();
      if (c->thread.joinable()) c->thread.join();
    }
  }
};
Running& CatchUps() {
  static Running r;
  return r;
}

void CloseDb() {
  Store& s = S();
  sqlite3_finalize(s.upsert);
  sqlite3_finalize(s.erase);
  s.upsert = s.erase = nullptr;
  if (s.db) sqlite3_close(s.db);
  s.db = nullptr;
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
const char* kErase = "DELETE FROM prefs WHERE key = ?1";
const char* kTable = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value)";

void BindValue(sqlite3_stmt* st, const std::string& key, const Value& v) {
  sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(st, 2, int(v.index()));
  if (auto* i = std::get_if<int>(&v))
    sqlite3_bind_int64(st, 3, *i);
  else if (auto* f = std::get_if<float>(&v))
    sqlite3_bind_double(st, 3, *f);
  else {
    const auto& str = std::get<std::string>(v);
    sqlite3_bind_text(st, 3, str.data(), int(str.size()), SQLITE_TRANSIENT);
  }
}

// ---------------------------------------------------------------- catching up with a busy store

// Lands `batch` in one transaction on the catch-up's own connection.
bool LandAll(sqlite3* db, const std::map<std::string, CatchUp::Entry>& batch) {
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  bool ok = sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, kErase, -1, &erase, nullptr) == SQLITE_OK;
  for (auto it = batch.begin(); ok && it != batch.end(); ++it) {
    sqlite3_stmt* st = it->second.value ? upsert : erase;
    sqlite3_reset(st);
    if (it->second.value)
      BindValue(st, it->first, *it->second.value);
    else
      sqlite3_bind_text(st, 1, it->first.data(), int(it->first.size()), SQLITE_TRANSIENT);
    ok = sqlite3_step(st) == SQLITE_DONE;
  }
  sqlite3_finalize(upsert);
  sqlite3_finalize(erase);
  if (ok && Exec(db, "COMMIT")) {
    Persist::Changed();
    return true;
  }
  Exec(db, "ROLLBACK");
  return false;
}

// At least one landing, even of nothing: the store is free only once a
// write transaction of ours has gone through.
bool CaughtUp(const CatchUp& c) { return (c.landedOnce && c.pending.empty()) || c.giveUp; }

// One try at landing what is pending, `lk` held before and after. False
// when the store is still busy (or cannot be opened).
bool LandPending(CatchUp& c, sqlite3*& db, std::unique_lock<std::mutex>& lk, int busyMs) {
  const auto batch = c.pending;
  lk.unlock();
  if (!db) {
    if (sqlite3_open_v2(c.path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      db = nullptr;
    }
    if (db) {
      sqlite3_busy_timeout(db, busyMs);
      Exec(db, "PRAGMA synchronous=NORMAL");
    }
  }
  const bool ok = db && LandAll(db, batch);
  const std::string error = ok ? "" : db ? sqlite3_errmsg(db) : "cannot open it";
  lk.lock();
  c.lastError = error;
  if (ok) {
    c.landedOnce = true;
    for (const auto& [key, e] : batch) {
      auto it = c.pending.find(key);
      if (it != c.pending.end() && it->second.version == e.version) c.pending.erase(it);
    }
  }
  return ok;
}

#ifndef __EMSCRIPTEN__
void CatchUpLoop(std::shared_ptr<CatchUp> c) {
  sqlite3* db = nullptr;
  std::unique_lock lk(c->mu);
  while (!CaughtUp(*c)) {
    if (LandPending(*c, db, lk, 200)) continue;  // this thread may wait; a frame never does
    c->cv.wait_for(lk, std::chrono::milliseconds(250), [&] { return c->giveUp; });
  }
  c->landed = c->landedOnce && c->pending.empty();
  c->done = true;
  lk.unlock();
  c->cv.notify_all();
  if (db) sqlite3_close(db);
}
#else
// The browser has no threads: there a catch-up tries once, without waiting,
// whenever the store is written or asked whether it still catches up.
void CatchUpTry(CatchUp& c) {
  sqlite3* db = nullptr;
  std::unique_lock lk(c.mu);
  if (c.done) return;
  if (!CaughtUp(c)) LandPending(c, db, lk, 0);
  if (CaughtUp(c)) {
    c.landed = c.landedOnce && c.pending.empty();
    c.done = true;
  }
  lk.unlock();
  if (db) sqlite3_close(db);
}
#endif

// A finished catch-up: its thread joined, what it did said once.
void Reap(const std::shared_ptr<CatchUp>& c) {
  if (c->thread.joinable()) c->thread.join();
  if (auto it = CatchUps().byPath.find(c->path); it != CatchUps().byPath.end() && it->second == c)
    CatchUps().byPath.erase(it);
  if (S().catchUp == c) S().catchUp = nullptr;
  if (c->landed) {
    if (Once().freeAgain.insert(c->path).second)
      Log::Info("Prefs: " + c->path + " is free again; saved data written to it");
  } else if (!c->pending.empty()) {
    Log::Error("Prefs: " + std::to_string(c->pending.size()) + " saved values could not be written to " + c->path +
               " (" + c->lastError + ")");
  }
}

// Whether this store's writes go to a catch-up now (a finished one is reaped).
bool CatchingUp() {
  Store& s = S();
  if (!s.catchUp) return false;
  const std::shared_ptr<CatchUp> c = s.catchUp;
#ifdef __EMSCRIPTEN__
  CatchUpTry(*c);
#endif
  {
    std::lock_guard lk(c->mu);
    if (!c->done) return true;
  }
  Reap(c);
  return false;
}

// Hands the writes of `keys` (their values in memory now) to the catch-up.
// False when there is none running: the caller writes them itself.
bool HandOver(const std::set<std::string>& keys) {
  Store& s = S();
  if (!s.catchUp) return false;
  const std::shared_ptr<CatchUp> c = s.catchUp;
  {
    std::lock_guard lk(c->mu);
    if (!c->done) {
      for (const std::string& k : keys) {
        auto it = s.mem.find(k);
        auto& e = c->pending[k];
        e.value = it == s.mem.end() ? std::nullopt : std::optional<Value>(it->second);
        e.version = ++c->versions;
      }
      c->cv.notify_one();
      return true;
    }
  }
  Reap(c);
  return false;
}

// The store turned out busy: these writes, and any still unsaved, are landed
// by a thread of their own while the game plays on from memory.
void StartCatchUp(std::set<std::string> keys) {
  Store& s = S();
  keys.insert(s.unsaved.begin(), s.unsaved.end());
  s.unsaved.clear();
  if (Once().busy.insert(s.path).second)
    Log::Warning("Prefs: " + s.path +
                 " is busy (another program is writing to it); playing from memory and saving as soon as it is free");
  if (auto it = CatchUps().byPath.find(s.path); it != CatchUps().byPath.end()) {
    s.catchUp = it->second;
    if (HandOver(keys)) return;  // still running: these join it (else it was reaped just now)
  }
  auto c = std::make_shared<CatchUp>();
  c->path = s.path;
  CatchUps().byPath[s.path] = c;
  s.catchUp = c;
  HandOver(keys);
#ifdef __EMSCRIPTEN__
  CatchUpTry(*c);
#else
  c->thread = std::thread(CatchUpLoop, c);
#endif
}

// ---------------------------------------------------------------- opening

// Why the file holds another program's data ("" when it is the game's
// layout, or empty): the game's tables are prefs, of these columns, and the
// answers a child's store keeps beside it (fact_answers, with the figures the
// record keeps of them: fact_totals, fact_days).
std::string ForeignLayout(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT name FROM sqlite_schema WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                         -1, &st, nullptr) != SQLITE_OK)
    return {};  // (any real damage showed in the check before)
  bool others = false, prefs = false;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (name == "prefs")
      prefs = true;
    else if (name != "fact_answers" && name != "fact_totals" && name != "fact_days")
      others = true;
  }
  sqlite3_finalize(st);
  // (Its table names stay out of the log: any text could be in them.)
  if (others) return "another program's database: it holds tables that are not the game's";
  if (!prefs) return {};
  std::set<std::string> columns;
  if (sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW) columns.emplace(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
  sqlite3_finalize(st);
  if (columns != std::set<std::string>{"key", "type", "value"})
    return "another program's database: its prefs table is not the game's";
  return {};
}

// Why the last call failed, and whether that is damage (worth moving the
// file aside) rather than a passing obstacle: busy, locked, no access, I/O,
// memory. Closes the store.
bool Failed(std::string& why, bool& damaged) {
  Store& s = S();
  why = sqlite3_errmsg(s.db);
  const int primary = sqlite3_extended_errcode(s.db) & 0xff;
  damaged = primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_CANTOPEN &&
            primary != SQLITE_PERM && primary != SQLITE_READONLY && primary != SQLITE_IOERR &&
            primary != SQLITE_NOMEM && primary != SQLITE_FULL && primary != SQLITE_AUTH;
  CloseDb();
  return false;
}

// Set aside, as it is: closes the store.
bool Refused(std::string why, std::string& outWhy, bool& damaged) {
  outWhy = std::move(why);
  damaged = true;
  CloseDb();
  return false;
}

enum class Check { kSound, kDamaged, kUnread };

// A damaged store shows here, not in play. The check reads what start-up
// reads, the schema and the saved values, and so takes the same time
// however many answers the fact record beside them holds (that record
// checks its own pages off the frame loop).
Check QuickCheck(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1, &st,
                         nullptr) != SQLITE_OK)
    return Check::kUnread;
  const bool fresh = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 0;
  sqlite3_finalize(st);
  for (const char* table : {"sqlite_master", "prefs"}) {
    if (fresh && std::string(table) == "prefs") break;
    if (sqlite3_prepare_v2(db, (std::string("PRAGMA quick_check(") + table + ")").c_str(), -1, &st, nullptr) !=
        SQLITE_OK)
      return Check::kUnread;
    const int rc = sqlite3_step(st);
    const unsigned char* first = rc == SQLITE_ROW ? sqlite3_column_text(st, 0) : nullptr;
    const bool ok = first && std::string(reinterpret_cast<const char*>(first)) == "ok";
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) return Check::kUnread;
    if (!ok) return Check::kDamaged;
  }
  return Check::kSound;
}

// One saved row into `out`, or its key into `foreign` when this game could
// not have written it.
void ReadRow(sqlite3_stmt* st, std::unordered_map<std::string, Value>& out, std::set<std::string>& foreign) {
  const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  if (!k) return;
  const sqlite3_int64 n = sqlite3_column_int64(st, 2);
  switch (sqlite3_column_int(st, 1)) {
    case kInt:
      if (n >= INT32_MIN && n <= INT32_MAX)
        out[k] = int(n);
      else
        foreign.insert(k);
      break;
    case kFloat:
      out[k] = float(sqlite3_column_double(st, 2));
      break;
    case kString: {
      const unsigned char* t = sqlite3_column_text(st, 2);
      const int bytes = sqlite3_column_bytes(st, 2);
      if (bytes > kMaxTextBytes)
        foreign.insert(k);
      else
        out[k] = std::string(t ? reinterpret_cast<const char*>(t) : "", size_t(bytes));
      break;
    }
    default:
      foreign.insert(k);
      break;  // a type this game never writes
  }
}

bool ReadRows(sqlite3* db, std::unordered_map<std::string, Value>& out, std::set<std::string>& foreign) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) return false;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) ReadRow(st, out, foreign);
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

// Loads every row into `out` (unreadable ones into `foreign`). False when the
// file is not a usable store; `damaged` then tells a file that is not a sound
// store of the game (worth moving aside) from one that cannot be used for now
// (locked, unreadable, ...).
bool OpenAndLoad(const std::string& path, std::unordered_map<std::string, Value>& out, std::set<std::string>& foreign,
                 std::string& why, bool& damaged) {
  damaged = false;
  Store& s = S();
  if (sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    why = s.db ? sqlite3_errmsg(s.db) : "cannot open";
    CloseDb();
    return false;
  }
  sqlite3_extended_result_codes(s.db, 1);
  // Until the file is known to be ours, closing it must not fold another
  // program's journal into it.
  sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Opening may wait a little (a checkpoint of another program); writes never do.
  sqlite3_busy_timeout(s.db, 500);
  switch (QuickCheck(s.db)) {
    case Check::kUnread:
      return Failed(why, damaged);
    case Check::kDamaged:
      return Refused("integrity check failed", why, damaged);
    case Check::kSound:
      break;
  }
  // Another program's database is set aside as it is, never adopted.
  if (std::string foreignWhy = ForeignLayout(s.db); !foreignWhy.empty())
    return Refused(std::move(foreignWhy), why, damaged);
  sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if (!Exec(s.db, "PRAGMA journal_mode=WAL") || !Exec(s.db, "PRAGMA synchronous=NORMAL") ||
      !Exec(s.db, Prefs::TableSql()) || !ReadRows(s.db, out, foreign))
    return Failed(why, damaged);
  if (sqlite3_prepare_v2(s.db, kUpsert, -1, &s.upsert, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(s.db, kErase, -1, &s.erase, nullptr) != SQLITE_OK)
    return Failed(why, damaged);
  // From here on no write waits for another program: a busy store is caught
  // up with off the frame loop.
  sqlite3_busy_timeout(s.db, 0);
  return true;
}

// Renames the file and its journal out of the way; the new name on success.
std::string MoveAside(const std::string& path) {
  const std::string aside = SafeFile::AsideName(path, ".corrupt-");
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) return {};
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code e2;
    if (fs::exists(path + suffix, e2)) fs::rename(path + suffix, aside + suffix, e2);
  }
  return aside;
}

// ---------------------------------------------------------------- writing

int StepOnce(sqlite3_stmt* st) {
  const int rc = sqlite3_step(st);
  if (rc != SQLITE_DONE) S().failCause = sqlite3_errmsg(S().db);  // before anything else speaks
  sqlite3_reset(st);
  return rc;
}

int WriteKey(const std::string& key) {
  Store& s = S();
  if (s.inTransaction) s.batchKeys.insert(key);
  auto it = s.mem.find(key);
  sqlite3_stmt* st = it == s.mem.end() ? s.erase : s.upsert;
  if (!st) return SQLITE_MISUSE;
  sqlite3_reset(st);
  if (it == s.mem.end())
    sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  else
    BindValue(st, key, it->second);
  const int rc = StepOnce(st);
  if (rc == SQLITE_DONE && !s.inTransaction) Persist::Changed();  // (a batch: once it commits)
  return rc;
}

void NoteWriteFailure(const std::string& key) {
  Store& s = S();
  s.unsaved.insert(key);
  if (s.inTransaction) s.batchFailed = true;
  if (Once().cannotWrite.insert(s.path).second)
    Log::Error("Prefs: cannot write " + s.path + " (" + s.failCause +
               "); keeping saved data in memory until the disk takes writes again");
}

// Writes reach the disk again after it refused them: said once.
void NoteWritten() {
  Store& s = S();
  if (s.unsaved.empty() && Once().cannotWrite.count(s.path) && Once().writtenAgain.insert(s.path).second)
    Log::Info("Prefs: saved data written again to " + s.path);
}

// Retries the writes that failed before. True when none is left for this
// thread (written, or handed to a catch-up).
bool RetryUnsaved() {
  Store& s = S();
  if (!s.db) return s.unsaved.empty();
  if (s.unsaved.empty()) return true;
  if (HandOver(s.unsaved)) {
    s.unsaved.clear();
    return true;
  }
  for (auto it = s.unsaved.begin(); it != s.unsaved.end();) {
    const int rc = WriteKey(*it);
    if (rc == SQLITE_DONE) {
      it = s.unsaved.erase(it);
    } else if (IsBusy(rc) && !s.inTransaction) {
      StartCatchUp({});
      return true;
    } else {
      if (s.inTransaction) s.batchFailed = true;
      return false;
    }
  }
  if (!s.inTransaction) NoteWritten();  // (a batch says so once it has committed)
  return true;
}

void Changed(const std::string& key) {
  Store& s = S();
  s.foreign.erase(key);
  if (!s.db) return;
  if (s.batchDepth > 0 && !s.batchBegun) {
    // A batch begins its transaction with its first real write: one that
    // only stores what is there already asks nothing of the file.
    s.batchBegun = true;
    if (CatchingUp()) {
      s.deferred = true;
    } else {
      const int rc = sqlite3_exec(s.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) {
        s.inTransaction = true;
      } else if (IsBusy(rc)) {
        StartCatchUp({});
        s.deferred = true;
      }
    }
  }
  if (s.deferred) {
    s.batchKeys.insert(key);
    return;
  }
  if (HandOver({key})) return;
  if (!s.unsaved.empty()) {
    if (s.inTransaction) s.batchKeys.insert(key);
    s.unsaved.insert(key);
    RetryUnsaved();
    return;
  }
  const int rc = WriteKey(key);
  if (rc == SQLITE_DONE) return;
  if (IsBusy(rc) && !s.inTransaction) return StartCatchUp({key});
  NoteWriteFailure(key);
}

void Set(const std::string& key, Value v) {
  Store& s = S();
  auto it = s.mem.find(key);
  // The same value again is no write (a start that stores what it read).
  if (it != s.mem.end() && it->second == v && !s.unsaved.count(key)) return;
  s.mem[key] = std::move(v);
  Changed(key);
}

template <class T>
const T* Find(const std::string& key) {
  auto it = S().mem.find(key);
  return it == S().mem.end() ? nullptr : std::get_if<T>(&it->second);
}
}  // namespace

// ---------------------------------------------------------------- the API

void Prefs::SetAsideLinks(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const std::string file = path + suffix;
    if (!SafeFile::IsLink(file)) continue;
    const std::string aside = SafeFile::SetAsideLink(file);
    if (!aside.empty()) Log::Warning(SafeFile::SetAsideNote("Prefs", {file, aside}));
  }
}

bool Prefs::Open(const std::string& path) {
  Close();
  Store& s = S();
  std::unordered_map<std::string, Value> loaded;
  std::set<std::string> foreign;
  std::string why;
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  // The store and its journals are written in place: never through a link.
  SetAsideLinks(path);
  struct stat st;
  const bool hadWal = ::lstat((path + "-wal").c_str(), &st) == 0, hadShm = ::lstat((path + "-shm").c_str(), &st) == 0;
  bool damaged = false;
  if (!OpenAndLoad(path, loaded, foreign, why, damaged)) {
    // What the look inside made beside a file that is not ours goes again.
    if (!hadWal && fs::is_regular_file(path + "-wal", ec) && fs::file_size(path + "-wal", ec) == 0)
      fs::remove(path + "-wal", ec);
    if (!hadShm) fs::remove(path + "-shm", ec);
    // Only a damaged file is moved aside: a folder in its place is somebody
    // else's, and a sound file that is locked or unreadable for now must be
    // found again as it was by the next start.
    const std::string aside = damaged && fs::is_regular_file(path, ec) ? MoveAside(path) : std::string();
    if (!aside.empty())
      Log::Error("Prefs: " + path + " could not be read (" + why + "); moved aside to " + aside +
                 " and starting with fresh saved data");
    loaded.clear();
    foreign.clear();
    std::string why2;
    if (aside.empty() || !OpenAndLoad(path, loaded, foreign, why2, damaged)) {
      Log::Error("Prefs: cannot use " + path + " (" + (why2.empty() ? why : why2) +
                 "); saved data lives in memory for this run");
      s.mem.clear();
      s.foreign.clear();
      return false;
    }
  }
  s.path = path;
  s.mem = std::move(loaded);
  s.foreign = std::move(foreign);
  // Writes of an earlier visit still waiting for the file: they are newer
  // than what it holds, and their catch-up goes on for this visit.
  if (auto it = CatchUps().byPath.find(path); it != CatchUps().byPath.end()) {
    const std::shared_ptr<CatchUp> c = it->second;
    bool done;
    {
      std::lock_guard lk(c->mu);
      done = c->done;
      for (const auto& [key, e] : c->pending) {
        if (e.value)
          s.mem[key] = *e.value;
        else
          s.mem.erase(key);
        s.foreign.erase(key);
      }
    }
    if (done) {
      Reap(c);
      for (const auto& [key, e] : c->pending) s.unsaved.insert(key);  // (given up: written as any failed write)
    } else {
      s.catchUp = c;
    }
  }
  return true;
}

void Prefs::OpenInMemory() {
  Close();
  S().mem.clear();
  S().foreign.clear();
}

void Prefs::Close() {
  Store& s = S();
  if (s.db) {
    if (!CatchingUp()) RetryUnsaved();
    CloseDb();
  }
  s.catchUp = nullptr;  // (a catch-up still running goes on by itself)
  s.path.clear();
  s.unsaved.clear();
}

bool Prefs::WaitForPendingWrites(double seconds) {
  [[maybe_unused]] const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::vector<std::shared_ptr<CatchUp>> all;
  for (const auto& [path, c] : CatchUps().byPath) all.push_back(c);
  bool landed = true;
  for (const auto& c : all) {
#ifdef __EMSCRIPTEN__
    // One last try: nothing would land them while the main thread waited.
    CatchUpTry(*c);
    {
      std::lock_guard lk(c->mu);
      c->giveUp = true;
    }
    CatchUpTry(*c);
#else
    {
      std::unique_lock lk(c->mu);
      c->cv.wait_until(lk, until, [&] { return c->done; });
      c->giveUp = true;
    }
#endif
    c->cv.notify_all();
    if (c->thread.joinable()) c->thread.join();
    landed = landed && c->landed;
    Reap(c);
  }
  return landed;
}

const std::string& Prefs::path() { return S().path; }
bool Prefs::persistent() { return S().db != nullptr && S().unsaved.empty() && !CatchingUp(); }

bool Prefs::HasKey(const std::string& key) { return S().mem.count(key) != 0; }
bool Prefs::HasEntry(const std::string& key) { return S().mem.count(key) != 0 || S().foreign.count(key) != 0; }

int Prefs::GetInt(const std::string& key, int defaultValue) {
  const int* v = Find<int>(key);
  return v ? *v : defaultValue;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
  const float* v = Find<float>(key);
  return v ? *v : defaultValue;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
  const std::string* v = Find<std::string>(key);
  return v ? *v : defaultValue;
}

void Prefs::SetInt(const std::string& key, int value) { Set(key, value); }
void Prefs::SetFloat(const std::string& key, float value) { Set(key, value); }
void Prefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }

void Prefs::DeleteKey(const std::string& key) {
  const bool had = S().mem.erase(key) != 0;
  if (had || S().foreign.count(key)) Changed(key);
}

int Prefs::Count() { return int(S().mem.size()); }

void Prefs::Save() {
  Store& s = S();
  if (!s.db || CatchingUp()) return;  // (a busy file is folded in by a later commit)
  RetryUnsaved();
  sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

Prefs::Batch::Batch() { ++S().batchDepth; }  // (the transaction begins with its first write)

Prefs::Batch::~Batch() {
  Store& s = S();
  if (--s.batchDepth > 0) return;
  s.batchBegun = false;
  if (s.deferred) {
    // Handed over together, so the catch-up lands them in one transaction.
    s.deferred = false;
    std::set<std::string> keys;
    keys.swap(s.batchKeys);
    if (!HandOver(keys)) {
      // The store came free meanwhile: the batch is written as any other.
      Batch again;
      for (const std::string& k : keys) Changed(k);
    }
    return;
  }
  if (!s.inTransaction) return;
  s.inTransaction = false;
  // A batch with a failed write lands not at all: half of it is what it prevents.
  bool committed = false;
  int rc = SQLITE_OK;
  if (s.db && !s.batchFailed) {
    rc = sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr);
    committed = rc == SQLITE_OK;
    if (!committed) s.failCause = sqlite3_errmsg(s.db);
  }
  if (committed) {
    NoteWritten();
    Persist::Changed();
  }
  if (!committed) {
    if (s.db) Exec(s.db, "ROLLBACK");  // (its own message never replaces the cause)
    std::set<std::string> keys;
    keys.swap(s.batchKeys);
    if (s.db && !s.batchFailed && IsBusy(rc)) {
      StartCatchUp(keys);
    } else {
      for (const auto& k : keys) NoteWriteFailure(k);
    }
  }
  s.batchKeys.clear();
  s.batchFailed = false;
}

void Prefs::LimitFileSizeForTests(int pages) {
  if (S().db) Exec(S().db, ("PRAGMA max_page_count=" + std::to_string(pages)).c_str());
}

const char* Prefs::TableSql() { return kTable; }
