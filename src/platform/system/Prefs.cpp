#include "platform/system/Prefs.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <set>
#include <unordered_map>
#include <variant>

#include "platform/system/Log.h"

// Sections: state; opening (and moving a bad file aside); writing; the API.

namespace fs = std::filesystem;

// ---------------------------------------------------------------- state

namespace {
enum Type { kInt = 0, kFloat = 1, kString = 2 };
using Value = std::variant<int, float, std::string>;

struct Store {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  std::string path;
  std::unordered_map<std::string, Value> mem;
  // Keys whose last write did not reach the disk; retried on the next write
  // and on Save, so the file catches up once the disk takes writes again.
  std::set<std::string> unsaved;
  bool writeErrorLogged = false;
  // Open Batch scopes; `inTransaction` once the outermost one began one.
  int batchDepth = 0;
  bool inTransaction = false;
  std::set<std::string> batchKeys;  // written inside it, so a rollback can requeue them
  bool batchFailed = false;
};

Store& S() {
  static Store s;
  return s;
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

// ---------------------------------------------------------------- opening

// Loads every row into `out`. False when the file is not a usable store;
// `damaged` then tells a file that is not a sound database (worth moving
// aside) from one that cannot be used for now (locked, unreadable, ...).
bool OpenAndLoad(const std::string& path, std::unordered_map<std::string, Value>& out, std::string& why,
                 bool& damaged) {
  damaged = false;
  Store& s = S();
  if (sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    why = s.db ? sqlite3_errmsg(s.db) : "cannot open";
    CloseDb();
    return false;
  }
  sqlite3_extended_result_codes(s.db, 1);
  sqlite3_busy_timeout(s.db, 2000);
  auto fail = [&] {
    why = sqlite3_errmsg(s.db);
    const int primary = sqlite3_extended_errcode(s.db) & 0xff;
    // Everything but a passing obstacle: busy, locked, no access, I/O, memory.
    damaged = primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_CANTOPEN &&
              primary != SQLITE_PERM && primary != SQLITE_READONLY && primary != SQLITE_IOERR &&
              primary != SQLITE_NOMEM && primary != SQLITE_FULL && primary != SQLITE_AUTH;
    CloseDb();
    return false;
  };
  // A damaged store shows here, not in play. The check reads what start-up
  // reads, the schema and the saved values, and so takes the same time
  // however many answers the fact record beside them holds (that record
  // checks its own pages off the frame loop).
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(s.db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1, &st,
                         nullptr) != SQLITE_OK)
    return fail();
  const bool fresh = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 0;
  sqlite3_finalize(st);
  bool ok = true;
  for (const char* table : {"sqlite_master", "prefs"}) {
    if (fresh && std::string(table) == "prefs") break;
    if (sqlite3_prepare_v2(s.db, (std::string("PRAGMA quick_check(") + table + ")").c_str(), -1, &st, nullptr) !=
        SQLITE_OK)
      return fail();
    const int rc = sqlite3_step(st);
    const unsigned char* first = rc == SQLITE_ROW ? sqlite3_column_text(st, 0) : nullptr;
    ok = first && std::string(reinterpret_cast<const char*>(first)) == "ok";
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) return fail();
    if (!ok) break;
  }
  if (!ok) {
    why = "integrity check failed";
    damaged = true;
    CloseDb();
    return false;
  }
  if (!Exec(s.db, "PRAGMA journal_mode=WAL") || !Exec(s.db, "PRAGMA synchronous=NORMAL") ||
      !Exec(s.db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value)"))
    return fail();
  if (sqlite3_prepare_v2(s.db, "SELECT key, type, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) return fail();
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (!k) continue;
    switch (sqlite3_column_int(st, 1)) {
      case kInt: out[k] = int(sqlite3_column_int64(st, 2)); break;
      case kFloat: out[k] = float(sqlite3_column_double(st, 2)); break;
      case kString: {
        const unsigned char* t = sqlite3_column_text(st, 2);
        out[k] = std::string(t ? reinterpret_cast<const char*>(t) : "", size_t(sqlite3_column_bytes(st, 2)));
        break;
      }
      default: break;  // a type this game never writes: ignore the row
    }
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return fail();
  if (sqlite3_prepare_v2(s.db,
                         "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                         -1, &s.upsert, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(s.db, "DELETE FROM prefs WHERE key = ?1", -1, &s.erase, nullptr) != SQLITE_OK)
    return fail();
  return true;
}

std::string Timestamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Renames the file and its journal out of the way; the new name on success.
std::string MoveAside(const std::string& path) {
  std::string aside = path + ".corrupt-" + Timestamp();
  std::error_code ec;
  for (int n = 1; fs::exists(aside, ec); ++n) aside = path + ".corrupt-" + Timestamp() + "-" + std::to_string(n);
  fs::rename(path, aside, ec);
  if (ec) return {};
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code e2;
    if (fs::exists(path + suffix, e2)) fs::rename(path + suffix, aside + suffix, e2);
  }
  return aside;
}

// ---------------------------------------------------------------- writing

bool WriteRow(const std::string& key, const Value& v) {
  Store& s = S();
  if (!s.upsert) return false;
  sqlite3_reset(s.upsert);
  sqlite3_bind_text(s.upsert, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(s.upsert, 2, int(v.index()));
  if (auto* i = std::get_if<int>(&v)) sqlite3_bind_int64(s.upsert, 3, *i);
  else if (auto* f = std::get_if<float>(&v)) sqlite3_bind_double(s.upsert, 3, *f);
  else {
    const auto& str = std::get<std::string>(v);
    sqlite3_bind_text(s.upsert, 3, str.data(), int(str.size()), SQLITE_TRANSIENT);
  }
  const int rc = sqlite3_step(s.upsert);
  sqlite3_reset(s.upsert);
  return rc == SQLITE_DONE;
}

bool EraseRow(const std::string& key) {
  Store& s = S();
  if (!s.erase) return false;
  sqlite3_reset(s.erase);
  sqlite3_bind_text(s.erase, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(s.erase);
  sqlite3_reset(s.erase);
  return rc == SQLITE_DONE;
}

bool WriteKey(const std::string& key) {
  if (S().inTransaction) S().batchKeys.insert(key);
  auto it = S().mem.find(key);
  return it == S().mem.end() ? EraseRow(key) : WriteRow(key, it->second);
}

void NoteWriteFailure(const std::string& key) {
  Store& s = S();
  s.unsaved.insert(key);
  if (s.inTransaction) s.batchFailed = true;
  if (!s.writeErrorLogged) {
    s.writeErrorLogged = true;
    Log::Error("Prefs: cannot write " + s.path + " (" + sqlite3_errmsg(s.db) +
               "); keeping saved data in memory until the disk takes writes again");
  }
}

// Retries the writes that failed before. True when none is left.
bool RetryUnsaved() {
  Store& s = S();
  if (!s.db) return s.unsaved.empty();
  for (auto it = s.unsaved.begin(); it != s.unsaved.end();) {
    if (!WriteKey(*it)) return false;
    it = s.unsaved.erase(it);
  }
  if (s.writeErrorLogged) Log::Info("Prefs: saved data written again to " + s.path);
  s.writeErrorLogged = false;
  return true;
}

void Changed(const std::string& key) {
  Store& s = S();
  if (!s.db) return;
  if (!s.unsaved.empty() && !RetryUnsaved()) {
    s.unsaved.insert(key);
    if (s.inTransaction) s.batchFailed = true;
    return;
  }
  if (!WriteKey(key)) NoteWriteFailure(key);
}

template <class T>
const T* Find(const std::string& key) {
  auto it = S().mem.find(key);
  return it == S().mem.end() ? nullptr : std::get_if<T>(&it->second);
}
}  // namespace

// ---------------------------------------------------------------- the API

bool Prefs::Open(const std::string& path) {
  Close();
  Store& s = S();
  std::unordered_map<std::string, Value> loaded;
  std::string why;
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  bool damaged = false;
  if (!OpenAndLoad(path, loaded, why, damaged)) {
    // Only a damaged file is moved aside: a folder in its place is somebody
    // else's, and a sound file that is locked or unreadable for now must be
    // found again as it was by the next start.
    const std::string aside = damaged && fs::is_regular_file(path, ec) ? MoveAside(path) : std::string();
    if (!aside.empty())
      Log::Error("Prefs: " + path + " could not be read (" + why + "); moved aside to " + aside +
                 " and starting with fresh saved data");
    loaded.clear();
    std::string why2;
    if (aside.empty() || !OpenAndLoad(path, loaded, why2, damaged)) {
      Log::Error("Prefs: cannot use " + path + " (" + (why2.empty() ? why : why2) +
                 "); saved data lives in memory for this run");
      s.mem.clear();
      return false;
    }
  }
  s.path = path;
  s.mem = std::move(loaded);
  return true;
}

void Prefs::OpenInMemory() {
  Close();
  S().mem.clear();
}

void Prefs::Close() {
  Store& s = S();
  if (s.db) {
    RetryUnsaved();
    CloseDb();
  }
  s.path.clear();
  s.unsaved.clear();
  s.writeErrorLogged = false;
}

const std::string& Prefs::path() { return S().path; }
bool Prefs::persistent() { return S().db != nullptr && S().unsaved.empty(); }

bool Prefs::HasKey(const std::string& key) { return S().mem.count(key) != 0; }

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

void Prefs::SetInt(const std::string& key, int value) {
  S().mem[key] = value;
  Changed(key);
}

void Prefs::SetFloat(const std::string& key, float value) {
  S().mem[key] = value;
  Changed(key);
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  S().mem[key] = value;
  Changed(key);
}

void Prefs::DeleteKey(const std::string& key) {
  if (S().mem.erase(key)) Changed(key);
}

int Prefs::Count() { return int(S().mem.size()); }

void Prefs::Save() {
  Store& s = S();
  if (!s.db) return;
  RetryUnsaved();
  sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

Prefs::Batch::Batch() {
  Store& s = S();
  if (s.batchDepth++ == 0 && s.db) s.inTransaction = Exec(s.db, "BEGIN IMMEDIATE");
}

Prefs::Batch::~Batch() {
  Store& s = S();
  if (--s.batchDepth > 0 || !s.inTransaction) return;
  s.inTransaction = false;
  // A batch with a failed write lands not at all: half of it is what it prevents.
  if (!s.db || s.batchFailed || !Exec(s.db, "COMMIT")) {
    if (s.db) Exec(s.db, "ROLLBACK");
    for (const auto& k : s.batchKeys) NoteWriteFailure(k);
  }
  s.batchKeys.clear();
  s.batchFailed = false;
}

void Prefs::LimitFileSizeForTests(int pages) {
  if (S().db) Exec(S().db, ("PRAGMA max_page_count=" + std::to_string(pages)).c_str());
}
