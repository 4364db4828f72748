/*
 * Writes one child's saved store out as a line-based text file and makes a new child from such a
 * file. On the way out, Export has ReadStore gather the header, the checked values and the answers
 * into one string, appends a digest of that string and writes it in a single step. On the way in,
 * OpenFile proves the header and the digest first, then StoreMaker replays the lines between them
 * into a fresh SQLite store that ProfileStore::AddMade asks for. Values change hands between two
 * tokens: each check is verified with the exporting store's token and made again with the new
 * store's. Import failures travel as a Refusal for the parents' view plus a reason for the log.
 */
#include "profiles/ChildTransfer.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "model/DataManager.h"
#include "platform/system/Crypto.h"
#include "platform/system/Log.h"
#include "platform/system/Persist.h"
#include "platform/system/Prefs.h"
#include "platform/system/SafeFile.h"
#include "profiles/FactRecorder.h"
#include "profiles/ProfileStore.h"

// Sections: values and their texts; export; reading a file; import; the folder.

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The browser keeps the data folder in its own storage and writes it back
// when told (the desktop's files are the store).
void SavedDataChanged() { Persist::Changed(); }

// ---------------------------------------------------------------- values and their texts

constexpr size_t kMaxTextBytes = size_t(1) << 20;  // as the store reads them
// Export skips longer keys and import refuses them, so both directions must use the same limit or
// an exported file could be refused.
constexpr size_t kMaxKeyBytes = 1024;

// The size test comes first because the subtraction is unsigned and would wrap for a key shorter
// than the suffix.
bool EndsWithCK(const std::string& key) {
  const std::string ck = DataManager::CK;
  return key.size() >= ck.size() && key.compare(key.size() - ck.size(), ck.size(), ck) == 0;
}

// One saved value as the store keeps it; `text` is what its check covers.
struct Value {
  int type = -1;
  json value;
  std::string text;
};

// A row of the prefs table as the game reads it; nullopt for a row the game
// could not have written.
std::optional<Value> FromRow(sqlite3_stmt* st) {
  Value v;
  // The column numbers 1 and 2 follow the order of ReadStore's SELECT: key, type, value.
  v.type = sqlite3_column_int(st, 1);
  switch (v.type) {
    case 0: {
      // Read as 64 bits so that a number outside int is refused: 2147483648 gives nullopt here,
      // where a 32-bit read would cut it to a different number.
      const sqlite3_int64 n = sqlite3_column_int64(st, 2);
      if (n < INT_MIN || n > INT_MAX) return std::nullopt;
      v.value = int(n);
      v.text = DataManager::ValueText(int(n));
      return v;
    }
    case 1: {
      // Both the text and the JSON number come from the narrowed float. Widening it to double is
      // exact, so FromLine narrows back to the same float and gets the same text for the check.
      // Infinity and NaN are refused because JSON has no number for them.
      const float f = float(sqlite3_column_double(st, 2));
      if (!std::isfinite(f)) return std::nullopt;
      v.value = double(f);
      v.text = DataManager::ValueText(f);
      return v;
    }
    case 2: {
      const unsigned char* t = sqlite3_column_text(st, 2);
      // The length comes from SQLite and not from a terminator, so a zero byte inside the text is
      // kept. It is asked for after sqlite3_column_text, which may convert the value first.
      const std::string s(t ? reinterpret_cast<const char*>(t) : "", size_t(sqlite3_column_bytes(st, 2)));
      // Bad UTF-8 has to stop here: Line would replace the bad bytes, and the text in the file
      // would no longer fit its check.
      if (s.size() > kMaxTextBytes || !Utf8::IsValid(s)) return std::nullopt;
      v.value = s;
      v.text = s;
      return v;
    }
    default:
      return std::nullopt;
  }
}

// A value line's value of `type`, as the store would keep it.
std::optional<Value> FromLine(int type, const json& j) {
  Value v;
  v.type = type;
  // The text for the check is rebuilt from the parsed number, not copied from the file's
  // characters, so it has the same form as the text FromRow made. A type that does not suit its
  // JSON value falls through to nullopt.
  if (type == 0 && j.is_number_integer()) {
    const long long n = j.get<long long>();
    if (n < INT_MIN || n > INT_MAX) return std::nullopt;
    v.value = int(n);
    v.text = DataManager::ValueText(int(n));
    return v;
  }
  if (type == 1 && j.is_number()) {
    const float f = float(j.get<double>());
    if (!std::isfinite(f)) return std::nullopt;
    v.value = double(f);
    v.text = DataManager::ValueText(f);
    return v;
  }
  // The string test must stay in front, since get_ref throws on a value of another type.
  if (type == 2 && j.is_string() && j.get_ref<const std::string&>().size() <= kMaxTextBytes) {
    v.value = j;
    v.text = j.get<std::string>();
    return v;
  }
  return std::nullopt;
}

// Compact output escapes a newline inside a string, so one JSON value takes exactly one line,
// which the readers below rely on. The replace handler puts a substitute for invalid UTF-8 where
// dump would otherwise throw.
std::string Line(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace) + "\n"; }

// ---------------------------------------------------------------- export

// The file's text up to its digest line: `header` made with the store's
// token, then the child's checked values, each with the check its store
// holds, and its answers, from the store's file in one read and into one
// string (a million answers are some 50 MB). False when it could not be read.
bool ReadStore(const std::string& path, const std::function<std::string(const std::string& token)>& header,
               std::string& text) {
  struct stat st;
  // Tested before the open because a read-only open does not create a file and would fail. The
  // result is a header with an empty token and no other lines, which Import accepts.
  if (::lstat(path.c_str(), &st) != 0) {  // a child who has not played yet
    text = header("");
    return true;
  }
  sqlite3* db = nullptr;
  // SQLite usually hands out a connection even when the open fails, so it is closed on that path
  // too.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  // One read transaction around both queries, so the values and the answers belong to the same
  // state of the store even if something writes meanwhile.
  bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  // All rows are collected before a line is written: the token is needed for the header, and each
  // value has to be paired with its check row, wherever the two stand in the table. The map also
  // puts the value lines in key order.
  std::map<std::string, Value> rows;
  sqlite3_stmt* q = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &q, nullptr) == SQLITE_OK;
  int rc = SQLITE_DONE;
  // The loop ends with SQLITE_DONE only when all rows were read; another code means the read broke
  // off, and the export fails instead of leaving values out.
  while (ok && (rc = sqlite3_step(q)) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(q, 0);
    if (!k) continue;
    if (auto v = FromRow(q)) rows[reinterpret_cast<const char*>(k)] = std::move(*v);
  }
  ok = ok && rc == SQLITE_DONE;
  sqlite3_finalize(q);
  const auto t = rows.find(DataManager::JUEGO);
  const std::string token = t != rows.end() && t->second.type == 2 ? t->second.text : "";
  text = header(token);
  for (const auto& [key, v] : rows) {
    // A check row is not written by itself; it travels as the fourth element of its value's line.
    if (EndsWithCK(key) || key.size() > kMaxKeyBytes) continue;
    const auto ck = rows.find(key + DataManager::CK);
    if (ck == rows.end() || ck->second.type != 2) continue;  // not a checked value
    // A value whose check fails reads as its default there: it stays behind.
    if (token.empty() || DataManager::CheckText(v.text, token, key) != ck->second.text) continue;
    text += Line(json::array({key, v.type, v.value, ck->second.text}));
  }
  sqlite3_int64 answers = -1;  // -1: no record yet
  // The table is looked up by name first because a store without a recorded answer may not have
  // it. Then `answers` stays -1, the answers are skipped and the export still succeeds.
  if (ok &&
      sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'fact_answers'", -1, &q,
                         nullptr) == SQLITE_OK &&
      sqlite3_step(q) == SQLITE_ROW) {
    sqlite3_finalize(q);
    q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM fact_answers", -1, &q, nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW)
      answers = sqlite3_column_int64(q, 0);
  }
  sqlite3_finalize(q);
  if (ok && answers >= 0) {
    // Reserved once so the string does not grow and copy itself again and again: a million answers
    // reserve about 56 MB.
    text.reserve(text.size() + size_t(answers) * 56 + 64);  // a little over a line's length
    ok = FactRecorder::ForEachIn(db, [&](const FactAnswer& f) {
      // Eight elements here against four for a value is how the import tells the two kinds of line
      // apart, so neither length can change alone. The rows come in id order, and the import
      // inserts them in file order, which keeps the order of the answers.
      text += Line(json::array({f.at, f.day, f.a, f.b, int(f.outcome), f.seconds, f.variant, f.players}));
    });
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return ok;
}

// ---------------------------------------------------------------- reading a file

using Refusal = ChildTransfer::Refusal;

// A file read and its outer shape checked: the header, and the lines between
// it and the digest line.
struct Opened {
  Refusal refusal = Refusal::None;
  std::string why;  // for the log
  std::string text;
  json header;
  // Offsets into `text`, the end not included; equal when there are no lines between. They are
  // offsets and not views because moving the struct may move the characters.
  size_t bodyStart = 0, bodyEnd = 0;
};

Opened OpenFile(const std::string& path) {
  Opened o;
  // Moves `o` out, so its result has to be returned at once and `o` not used afterwards.
  const auto fail = [&](Refusal r, std::string why) {
    o.refusal = r;
    o.why = std::move(why);
    return std::move(o);
  };
  SafeFile::Outcome file = SafeFile::Read(path, ChildTransfer::kMaxFileBytes, /*followLinks=*/true);
  if (file.status == SafeFile::Status::TooBig) return fail(Refusal::TooBig, "bigger than any child's progress");
  if (!file.ok()) return fail(Refusal::Unreadable, file.why.empty() ? "cannot read it" : file.why);
  o.text = std::move(file.text);
  const std::string_view text = o.text;
  const size_t firstEnd = text.find('\n');
  // Parsing without exceptions gives a discarded value for bad JSON, which is not an object and so
  // ends as Foreign. With no newline at all the whole text is tried as the header: a file cut
  // right after a complete header is then reported as Truncated, not Foreign.
  o.header = json::parse(text.substr(0, firstEnd == std::string_view::npos ? text.size() : firstEnd), nullptr, false);
  if (!o.header.is_object() || o.header.value("format", json()) != ChildTransfer::kFormat)
    return fail(Refusal::Foreign, "not a child's progress file");
  const json version = o.header.value("version", json());
  if (!version.is_number_integer()) return fail(Refusal::Foreign, "no version");
  // Judged before the digest, so a file of another version is reported as that and not as damaged,
  // even if the rest of it is laid out differently.
  if (version.get<long long>() != ChildTransfer::kVersion)
    return fail(Refusal::OtherVersion,
                "version " + version.dump() + " (this game reads " + std::to_string(ChildTransfer::kVersion) + ")");
  // The digest line ends the file: without it the file was cut short.
  if (firstEnd == std::string_view::npos) return fail(Refusal::Truncated, "cut short");
  const bool ended = text.back() == '\n';
  // Finds where the last line starts, skipping the newline that ends the file. For "H\nV\nD\n" the
  // search starts at 4, finds the newline at 3 and gives 4. For "H\n" it finds none, and npos + 1
  // wraps to 0, which is not past firstEnd, so there is no digest line.
  const size_t lastStart = text.rfind('\n', text.size() - (ended ? 2 : 1)) + 1;
  const json digest = ended && lastStart > firstEnd ? json::parse(text.substr(lastStart), nullptr, false) : json();
  if (!digest.is_object() || !digest.contains("sha1") || !digest["sha1"].is_string()) {
    // Its digest line is there, but not last: something was added after it
    // (a cut inside the digest line leaves it last, and is cut short).
    const size_t at = text.find("\n{\"sha1\":");
    if (at != std::string_view::npos && at + 1 < lastStart) return fail(Refusal::Changed, "lines added after its end");
    return fail(Refusal::Truncated, "cut short");
  }
  // Covers the header and the newline before the digest line, the same bytes Export hashed.
  if (Crypto::Sha1Base64(text.substr(0, lastStart)) != digest["sha1"].get<std::string>())
    return fail(Refusal::Changed, "its contents do not match its digest");
  o.bodyStart = firstEnd + 1;
  o.bodyEnd = lastStart;
  return o;
}

// ---------------------------------------------------------------- import

// The new child's store, made at `path` from the file's lines: every value
// checked against the file's token and signed again with a new token of its
// own, every answer; one transaction, synced. False (and `refusal` says why)
// at the first line that is not the game's.
struct StoreMaker {
  // Only a reference: the Opened must outlive the maker, as it does in Import.
  const Opened& file;
  std::string sourceToken;
  Refusal refusal = Refusal::None;
  std::string why;
  // Lines accepted so far. Make derives the current line number from them, and Import logs them.
  int values = 0, answers = 0;

  // Returns false so that a caller can record the reason and fail in one expression.
  bool Refuse(Refusal r, std::string reason) {
    refusal = r;
    why = std::move(reason);
    return false;
  }

  // Expects the four elements Make has counted. A false here carries no reason; Make works it out
  // from SQLite's error code.
  bool ValueLine(sqlite3_stmt* put, const json& j, const std::string& token) {
    if (!j[0].is_string() || !j[1].is_number_integer() || !j[3].is_string()) return false;
    const std::string key = j[0].get<std::string>();
    // Check rows and the token row are written by this maker itself, so a line that brings its own
    // is refused.
    if (key.empty() || key.size() > kMaxKeyBytes || EndsWithCK(key) || key == DataManager::JUEGO) return false;
    const long long type = j[1].get<long long>();
    // The range is tested on the 64-bit number, before the cast: 4294967296 would otherwise turn
    // into type 0.
    const auto v = type >= 0 && type <= 2 ? FromLine(int(type), j[2]) : std::nullopt;
    if (!v || DataManager::CheckText(v->text, sourceToken, key) != j[3].get<std::string>()) return false;
    auto insert = [&](const std::string& k, int t, const json& value) {
      // SQLite refuses new bindings on a statement that has been stepped and not reset.
      sqlite3_reset(put);
      sqlite3_bind_text(put, 1, k.data(), int(k.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(put, 2, t);
      if (t == 0)
        sqlite3_bind_int64(put, 3, value.get<int>());
      else if (t == 1)
        sqlite3_bind_double(put, 3, value.get<double>());
      else
        sqlite3_bind_text(put, 3, value.get_ref<const std::string&>().data(),
                          int(value.get_ref<const std::string&>().size()), SQLITE_TRANSIENT);
      const bool done = sqlite3_step(put) == SQLITE_DONE;  // (a key twice fails here)
      sqlite3_reset(put);
      return done;
    };
    ++values;
    // The value goes in under its old key, and its check is made anew with the new store's token;
    // the file's check would not hold there.
    return insert(key, v->type, v->value) &&
           insert(key + DataManager::CK, 2, json(DataManager::CheckText(v->text, token, key)));
  }

  bool AnswerLine(sqlite3_stmt* add, const json& j) {
    // The positions of the whole numbers: at, a, b, outcome, variant, players. Position 1 is the
    // day's text, and 5 the seconds, which may be written with or without a fraction.
    for (int i : {0, 2, 3, 4, 6, 7})
      if (!j[size_t(i)].is_number_integer()) return false;
    if (!j[1].is_string() || j[1].get_ref<const std::string&>().size() > 32 || !j[5].is_number()) return false;
    // Writes `out` even when the number does not fit; the caller returns before using it in that
    // case.
    auto small = [&](int i, int& out) {
      const long long n = j[size_t(i)].get<long long>();
      out = int(n);
      return n >= INT_MIN && n <= INT_MAX;
    };
    FactAnswer f;
    int outcome = 0;
    f.at = j[0].get<int64_t>();
    f.day = j[1].get<std::string>();
    f.seconds = j[5].get<double>();
    // An outcome of 3 is refused here, while FactRecorder would clamp it to 2 when reading a row.
    if (!small(2, f.a) || !small(3, f.b) || !small(4, outcome) || !small(6, f.variant) || !small(7, f.players) ||
        outcome < 0 || outcome > 2 || !std::isfinite(f.seconds))
      return false;
    f.outcome = FactOutcome(outcome);
    ++answers;
    return FactRecorder::InsertRow(add, f) == SQLITE_OK;
  }

  bool Make(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      // Copied before the close, because the message belongs to the connection.
      const std::string e = sqlite3_errmsg(db);
      sqlite3_close(db);
      return Refuse(Refusal::CannotWrite, e);
    }
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* add = nullptr;
    const std::string token = DataManager::NewInstallToken();
    // DELETE mode keeps the store in one file with no write-ahead log beside it, and FULL syncs it
    // at the commit. Only the answers table is made here; FactRecorder::Open adds its index and
    // figures later.
    bool ok = sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN IMMEDIATE", nullptr, nullptr,
                           nullptr) == SQLITE_OK &&
              sqlite3_exec(db, Prefs::TableSql(), nullptr, nullptr, nullptr) == SQLITE_OK &&
              FactRecorder::MakeTable(db) &&
              sqlite3_prepare_v2(db, "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1, &put, nullptr) ==
                  SQLITE_OK &&
              sqlite3_prepare_v2(db, FactRecorder::InsertSql(), -1, &add, nullptr) == SQLITE_OK;
    if (!ok) Refuse(Refusal::CannotWrite, sqlite3_errmsg(db));
    if (ok) {
      // The new token goes in as an ordinary string row (type 2), where ReadStore looks for it if
      // this child is exported in turn.
      sqlite3_bind_text(put, 1, DataManager::JUEGO, -1, SQLITE_STATIC);
      sqlite3_bind_int(put, 2, 2);
      sqlite3_bind_text(put, 3, token.c_str(), -1, SQLITE_TRANSIENT);
      ok = sqlite3_step(put) == SQLITE_DONE;
      sqlite3_reset(put);
      if (!ok) Refuse(Refusal::CannotWrite, sqlite3_errmsg(db));
    }
    const std::string_view text = file.text;
    // The body ends just after a newline, so the search finds one for each line and `at` lands
    // exactly on bodyEnd after the last.
    for (size_t at = file.bodyStart; ok && at < file.bodyEnd;) {
      const size_t end = text.find('\n', at);
      const json j = json::parse(text.substr(at, end - at), nullptr, false);
      const int line = 2 + values + answers;
      at = end + 1;
      const bool fits = j.is_array() && (j.size() == 4   ? ValueLine(put, j, token)
                                         : j.size() == 8 ? AnswerLine(add, j)
                                                         : false);
      if (!fits) {
        // The low byte is the primary result code. A full or failing disk is not the file's fault
        // and is reported as CannotWrite; a malformed line or a repeated key ends as Changed.
        const int code = sqlite3_errcode(db) & 0xff;
        ok = code == SQLITE_FULL || code == SQLITE_IOERR
                 ? Refuse(Refusal::CannotWrite, sqlite3_errmsg(db))
                 : Refuse(Refusal::Changed, "line " + std::to_string(line) + " is not the game's");
      }
      if (ok && answers == 1 && ProfileStore::stepForTests) ProfileStore::stepForTests("answers");
    }
    // Both statements go before the close, since sqlite3_close refuses a connection that still has
    // open ones.
    sqlite3_finalize(put);
    sqlite3_finalize(add);
    if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      ok = Refuse(Refusal::CannotWrite, sqlite3_errmsg(db));
    if (!ok) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ok;
  }
};

}  // namespace

// Child 3 on 2026-12-25 gives progress-child3-2026-12-25.robotablas; the extension is what
// FilesToImport looks for.
std::string ChildTransfer::FileName(int id, const std::string& day) {
  return "progress-child" + std::to_string(id) + "-" + day + kExtension;
}

bool ChildTransfer::Export(int id, const std::string& path) {
  const ChildProfile* child = ProfileStore::Find(id);
  if (!child) {
    Log::Error("Profiles: no child " + std::to_string(id) + " to export");
    return false;
  }
  // ReadStore opens the file on its own connection, so the active child's values have to be
  // flushed to it first.
  if (id == ProfileStore::ActiveId()) DataManager::FlushSave();
  // A function and not a string, because the header comes first in the file but its token is known
  // only after ReadStore has read the rows. The import does not read the "game" entry.
  const auto header = [&](const std::string& token) {
    return Line({{"format", kFormat},
                 {"version", kVersion},
                 {"name", child->name},
                 {"colour", child->colour},
                 {"token", token},
                 {"game", ROBOTABLAS_VERSION}});
  };
  std::string text;
  if (!ReadStore(ProfileStore::PrefsPathFor(id), header, text)) {
    Log::Error("Profiles: the saved data of child " + std::to_string(id) + " could not be read for the export");
    return false;
  }
  // The digest line is built completely before it is appended, so the hash covers the text without
  // it.
  text += Line({{"sha1", Crypto::Sha1Base64(text)}});
  const auto written = SafeFile::WriteAtomically(path, text, /*sync=*/true);
  for (const auto& moved : written.setAside) Log::Warning(SafeFile::SetAsideNote("Profiles", moved));
  if (!written.ok()) {
    Log::Error("Profiles: child " + std::to_string(id) + " could not be exported to " + path + " (" + written.why +
               ")");
    return false;
  }
  Log::Info("Profiles: child " + std::to_string(id) + " exported to " + path);
  SavedDataChanged();
  return true;
}

ChildTransfer::Imported ChildTransfer::Import(const std::string& path) {
  Imported result;
  const auto refuse = [&](Refusal r, const std::string& why) {
    Log::Warning("Profiles: " + path + " not imported: " + why);
    result.refusal = r;
    return result;
  };
  // Asked first, so a full list is refused without reading a file of up to 128 MB.
  if (int(ProfileStore::Profiles().size()) >= ProfileStore::kMaxProfiles)
    return refuse(Refusal::Full, std::to_string(ProfileStore::kMaxProfiles) + " children already");
  const Opened file = OpenFile(path);
  if (file.refusal != Refusal::None) return refuse(file.refusal, file.why);
  const json& h = file.header;
  // A missing entry becomes null and fails the type tests below.
  const json token = h.value("token", json()), name = h.value("name", json()), colour = h.value("colour", json());
  // (An empty token: a child who had saved nothing yet, so no value lines.)
  if (!token.is_string() || !name.is_string() || !colour.is_number_integer())
    return refuse(Refusal::Changed, "its first line is not the game's");
  // Declared outside the callback so that its refusal and counts can still be read after AddMade
  // returns.
  StoreMaker maker{file, token.get<std::string>()};
  const long long c = colour.get<long long>();
  const std::string listed = ProfileStore::UniqueName(name.get<std::string>());
  // A colour out of range does not stop the import: -1 becomes 0. The test is made on the 64-bit
  // number, before the cast.
  const auto id = ProfileStore::AddMade(listed, c >= 0 && c < ProfileStore::kMaxProfiles ? int(c) : 0,
                                        [&](const std::string& part) { return maker.Make(part); });
  if (!id) {
    // The maker's own reason is the more exact one. When it is still None, the failure lay in
    // AddMade and not in the file's lines.
    if (maker.refusal != Refusal::None) return refuse(maker.refusal, maker.why);
    return refuse(Refusal::CannotWrite, "the new child could not be saved");
  }
  Log::Info("Profiles: child " + std::to_string(*id) + " imported from " + path + ": " + std::to_string(maker.values) +
            " values, " + std::to_string(maker.answers) + " answers");
  SavedDataChanged();
  result.id = *id;
  result.name = ProfileStore::Find(*id)->name;
  return result;
}

std::string ChildTransfer::ImportDir() { return ProfileStore::DataDir() + "/import"; }

std::vector<std::string> ChildTransfer::FilesToImport() {
  std::vector<std::pair<fs::file_time_type, std::string>> found;
  for (const std::string& dir : {ProfileStore::DataDir(), ImportDir()}) {
    std::error_code ec;
    // A folder that does not exist sets `ec` and gives an empty loop, so a missing import folder
    // is no error. Subfolders are not entered.
    for (const auto& e : fs::directory_iterator(dir, ec)) {
      const std::string name = e.path().filename().string();
      const std::string ext = kExtension;
      // A name that is nothing but the extension is skipped as well.
      if (name.size() <= ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0) continue;
      if (!e.is_regular_file(ec)) continue;
      found.emplace_back(e.last_write_time(ec), e.path().string());
    }
  }
  // Files with the same time are ordered by path, so the list does not depend on the order the
  // folder gives.
  std::sort(found.begin(), found.end(),
            [](auto& x, auto& y) { return x.first != y.first ? x.first > y.first : x.second < y.second; });
  std::vector<std::string> out;
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

const char* ChildTransfer::MessageKey(Refusal refusal) {
  switch (refusal) {
    case Refusal::None:
      // {0} is the place for the child's name.
      return "{0} was added as a new child.";
    case Refusal::Unreadable:
      return "The file could not be read.";
    case Refusal::TooBig:
      return "This file is too big to be a child's progress.";
    case Refusal::Foreign:
      return "This is not a progress file of this game.";
    case Refusal::OtherVersion:
      return "This file comes from another version of the game.";
    case Refusal::Truncated:
      return "This file is incomplete. Export it again.";
    case Refusal::Changed:
      return "This file was changed after it was exported.";
    case Refusal::Full:
      // The number is part of the text and does not follow ProfileStore::kMaxProfiles; change both
      // together.
      return "This device has six children already. Delete one first.";
    case Refusal::CannotWrite:
      return "The new child could not be saved.";
  }
  // Reached only by a value outside the enumerators, which are all handled above.
  return "The file could not be read.";
}
