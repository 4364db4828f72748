#include "profiles/ProfileStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "access/AccessOptions.h"
#include "model/DataManager.h"
#include "platform/system/Crypto.h"
#include "platform/system/Log.h"
#include "platform/system/Prefs.h"
#include "platform/system/SafeFile.h"
#include "profiles/FactRecorder.h"

namespace fs = std::filesystem;

namespace {
struct State {
  std::string dataDir;
  std::vector<ChildProfile> profiles;
  int active = 0;
  int nextId = 1;
  bool listBlocked = false;  // something that is not a file stands where the list goes
};
State& S() {
  static State s;
  return s;
}

// Kept in each child's own store (no check: only a damaged list reads them),
// so a list rebuilt from the stores knows the children by name again.
constexpr const char* kStoredName = "PROFILE_NAME";
constexpr const char* kStoredColour = "PROFILE_COLOUR";

bool SaveList() {
  if (S().listBlocked) return false;
  nlohmann::json j;
  j["version"] = 1;
  j["active"] = S().active;
  j["nextId"] = S().nextId;
  j["profiles"] = nlohmann::json::array();
  for (const ChildProfile& p : S().profiles)
    j["profiles"].push_back({{"id", p.id}, {"name", p.name}, {"colour", p.colour}});
  const auto written = SafeFile::WriteAtomically(ProfileStore::ListPath(), j.dump(2) + "\n", /*sync=*/true);
  for (const auto& moved : written.setAside) Log::Warning(SafeFile::SetAsideNote("Profiles", moved));
  if (!written.ok()) Log::Error("Profiles: could not write " + ProfileStore::ListPath() + " (" + written.why + ")");
  return written.ok();
}

// The children whose stores are in the folder, by the stores' names
// (prefs.sqlite3 is child 1, prefs-<id>.sqlite3 the others), lowest first.
std::vector<int> StoreIds() {
  std::vector<int> ids;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(S().dataDir, ec)) {
    if (!e.is_regular_file(ec) || e.is_symlink(ec)) continue;
    const std::string name = e.path().filename().string();
    if (name == "prefs.sqlite3") {
      ids.push_back(1);
      continue;
    }
    const std::string head = "prefs-", tail = ".sqlite3";
    if (name.size() <= head.size() + tail.size() || name.rfind(head, 0) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
      continue;
    const std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
    int id = 0;
    const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (err == std::errc() && end == digits.data() + digits.size() && digits[0] != '0' && id >= 2) ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Whether anything stands under the name of `id`'s store or its journal.
bool StoreExists(int id) {
  struct stat st;
  const std::string path = ProfileStore::PrefsPathFor(id);
  return ::lstat(path.c_str(), &st) == 0 || ::lstat((path + "-wal").c_str(), &st) == 0;
}

// A child as its own store remembers it (only a name and a colour).
struct Kept {
  std::string name;
  std::optional<int> colour;
};
Kept KeptInStore(int id) {
  Kept kept;
  const std::string path = ProfileStore::PrefsPathFor(id);
  Prefs::SetAsideLinks(path);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs WHERE key IN (?1, ?2)", -1, &st, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(st, 1, kStoredName, -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 2, kStoredColour, -1, SQLITE_STATIC);
      while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (key == kStoredName && sqlite3_column_int(st, 1) == 2 && sqlite3_column_type(st, 2) == SQLITE_TEXT)
          kept.name = ProfileStore::CleanName(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        if (key == kStoredColour && sqlite3_column_int(st, 1) == 0 && sqlite3_column_type(st, 2) == SQLITE_INTEGER) {
          const auto c = sqlite3_column_int64(st, 2);
          if (c >= 0 && c < ProfileStore::kMaxProfiles) kept.colour = int(c);
        }
      }
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return kept;
}

// The active child's name and colour into its own store, when they say more
// than a device with one unnamed child (whose folder stays as it was).
void KeepInStore(const ChildProfile& p) {
  if (p.id == 1 && p.name.empty() && p.colour == 0 && !Prefs::HasKey(kStoredName)) return;
  if (Prefs::GetString(kStoredName, "\x01") != p.name) Prefs::SetString(kStoredName, p.name);
  if (Prefs::GetInt(kStoredColour, -1) != p.colour) Prefs::SetInt(kStoredColour, p.colour);
}

// An int field of an entry: absent is fine, anything but a whole number in
// range is a damaged list.
std::optional<int> IntField(const nlohmann::json& o, const char* key, bool& bad) {
  const auto it = o.find(key);
  if (it == o.end()) return std::nullopt;
  if (it->is_number_unsigned() && it->get<unsigned long long>() <= unsigned(INT_MAX))
    return int(it->get<unsigned long long>());
  if (it->is_number_integer() && !it->is_number_unsigned() && it->get<long long>() >= INT_MIN &&
      it->get<long long>() <= INT_MAX)
    return int(it->get<long long>());
  bad = true;
  return std::nullopt;
}

// Whatever of a damaged list can still be read: names and colours by id.
using Salvage = std::map<int, ChildProfile>;

enum class ListFile { Missing, Loaded, Damaged };

// One child of the list, as much of it as reads; `badEntry` when a field is
// of the wrong kind or out of range.
ChildProfile ReadEntry(const nlohmann::json& e, bool& badEntry) {
  const auto id = IntField(e, "id", badEntry);
  const auto colour = IntField(e, "colour", badEntry);
  const auto name = e.find("name");
  if (name != e.end() && !name->is_string()) badEntry = true;
  const bool colourFits = colour && *colour >= 0 && *colour < ProfileStore::kMaxProfiles;
  if (!id || *id <= 0 || (colour && !colourFits)) badEntry = true;
  ChildProfile p;
  p.id = id.value_or(0);
  p.name = name != e.end() && name->is_string() ? ProfileStore::CleanName(name->get<std::string>()) : "";
  p.colour = colourFits ? *colour : 0;
  return p;
}

// Reads the list into S(). `why` says what is wrong with a damaged one;
// `salvage` keeps what could be read of it.
ListFile ParseList(const std::string& text, Salvage& salvage, std::string& why) {
  const auto damaged = [&](std::string reason) {
    why = std::move(reason);
    return ListFile::Damaged;
  };
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) return damaged("not JSON");
  if (!j.is_object() || !j.contains("profiles") || !j["profiles"].is_array()) return damaged("no list of children");
  bool bad = false;
  std::vector<ChildProfile> list;
  for (const auto& e : j["profiles"]) {
    if (!e.is_object()) {
      bad = true;
      continue;
    }
    bool badEntry = false;
    const ChildProfile p = ReadEntry(e, badEntry);
    if (p.id > 0 && !salvage.count(p.id)) salvage[p.id] = p;
    if (badEntry || std::any_of(list.begin(), list.end(), [&](auto& q) { return q.id == p.id; })) {
      bad = true;
      continue;
    }
    list.push_back(p);
  }
  const auto active = IntField(j, "active", bad);
  const auto nextId = IntField(j, "nextId", bad);
  if (bad) return damaged("an entry or a field of the wrong kind");
  if (list.empty() || int(list.size()) > ProfileStore::kMaxProfiles)
    return damaged(std::to_string(list.size()) + " children listed");
  int maxId = 0;
  for (const ChildProfile& p : list) maxId = std::max(maxId, p.id);
  S().profiles = std::move(list);
  S().nextId = std::max(nextId.value_or(0), maxId + 1);
  S().active = active && ProfileStore::Find(*active) ? *active : S().profiles.front().id;
  return ListFile::Loaded;
}

ListFile LoadList(Salvage& salvage) {
  const std::string path = ProfileStore::ListPath();
  const auto file = SafeFile::Read(path, 256 * 1024);
  for (const auto& moved : file.setAside) Log::Warning(SafeFile::SetAsideNote("Profiles", moved));
  std::string why = file.why;
  ListFile state = ListFile::Damaged;
  switch (file.status) {
    case SafeFile::Status::Missing:
      return ListFile::Missing;
    case SafeFile::Status::NotAFile:
    case SafeFile::Status::Failed:
      // Not ours to move: played with the children found, and never written over.
      Log::Warning("Profiles: cannot read " + path + " (" + why + "); playing with the children found in the folder");
      S().listBlocked = true;
      return ListFile::Missing;
    case SafeFile::Status::TooBig:
      break;
    case SafeFile::Status::Ok:
      state = ParseList(file.text, salvage, why);
      break;
  }
  if (state == ListFile::Damaged) {
    // Like a damaged store: kept whole beside the new list, never deleted.
    const std::string aside = SafeFile::AsideName(path, ".corrupt-");
    const bool moved = ::rename(path.c_str(), aside.c_str()) == 0;
    Log::Error("Profiles: " + path + " is damaged (" + why + "); " +
               (moved ? "moved aside to " + aside : "left as it is") +
               " and rebuilt the list from the children's saved data");
  }
  return state;
}

// The list from the stores in the folder (and what a damaged list still
// told): every child whose progress is there comes back, by its own name
// when its store kept one, else as "Child N" on the picker.
void RebuildList(const Salvage& salvage) {
  std::vector<int> ids = StoreIds();
  for (const auto& [id, p] : salvage)
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  if (ids.empty()) ids.push_back(1);
  if (int(ids.size()) > ProfileStore::kMaxProfiles) {
    Log::Warning("Profiles: saved data of " + std::to_string(ids.size()) + " children found; listing the first " +
                 std::to_string(ProfileStore::kMaxProfiles) + " (the others' files stay as they are)");
  }
  S().profiles.clear();
  for (int id : ids) {
    if (int(S().profiles.size()) == ProfileStore::kMaxProfiles) break;
    ChildProfile p{id, "", int(S().profiles.size()) % ProfileStore::kMaxProfiles};
    const auto listed = salvage.find(id);
    const Kept kept = KeptInStore(id);
    p.name = listed != salvage.end() && !listed->second.name.empty() ? listed->second.name : kept.name;
    if (listed != salvage.end())
      p.colour = listed->second.colour;
    else if (kept.colour)
      p.colour = *kept.colour;
    S().profiles.push_back(p);
  }
  S().active = S().profiles.front().id;
  S().nextId = ids.back() + 1;
}

// A store an import is moving in carries this row (no check) until its child
// is listed; one found in the folder without its child is taken out again.
constexpr const char* kImportUnfinished = "IMPORT_UNFINISHED";
// Where an import makes a store before it is moved in (never a store's name).
std::string PartPath(int id) { return ProfileStore::PrefsPathFor(id) + ".import"; }

void RemoveStoreFiles(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((path + suffix).c_str());
}

// One statement of an import's own bookkeeping on the store at `path`, with
// `texts` bound to ?1, ?2, ...; synced before it returns. True when done.
bool OnStoreFile(const std::string& path, const char* sql, const std::vector<std::string>& texts) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* st = nullptr;
  ok = ok && sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
  for (size_t i = 0; ok && i < texts.size(); ++i)
    sqlite3_bind_text(st, int(i) + 1, texts[i].c_str(), -1, SQLITE_TRANSIENT);
  ok = ok && sqlite3_step(st) == SQLITE_DONE;
  sqlite3_finalize(st);
  sqlite3_close(db);
  return ok;
}

bool Marked(const std::string& path) {
  bool marked = false;
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT 1 FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, kImportUnfinished, -1, SQLITE_STATIC);
    marked = sqlite3_step(st) == SQLITE_ROW;
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return marked;
}

bool Unmark(const std::string& path) {
  return OnStoreFile(path, "DELETE FROM prefs WHERE key = ?1", {kImportUnfinished});
}

// What an import cut short left in the folder: stores being made go, a store
// moved in without its child goes, a listed one keeps its child.
void TidyImports() {
  std::error_code ec;
  std::vector<fs::path> parts;
  for (const auto& e : fs::directory_iterator(S().dataDir, ec)) {
    const std::string name = e.path().filename().string();
    for (const char* tail : {".sqlite3.import", ".sqlite3.import-journal"})
      if (name.size() > std::strlen(tail) &&
          name.compare(name.size() - std::strlen(tail), std::string::npos, tail) == 0 && name.rfind("prefs", 0) == 0)
        parts.push_back(e.path());
  }
  for (const fs::path& p : parts) ::unlink(p.c_str());
  for (int id : StoreIds()) {
    const std::string path = ProfileStore::PrefsPathFor(id);
    if (!Marked(path)) continue;
    if (ProfileStore::Find(id)) {
      Unmark(path);
      continue;
    }
    RemoveStoreFiles(path);
    Log::Info("Profiles: took out " + path + ", left by an import that was cut short");
  }
}

void OpenActive() {
  const std::string path = ProfileStore::PrefsPathFor(S().active);
  DataManager::InitFile(path);
  FactRecorder::Open(path);
  if (const ChildProfile* p = ProfileStore::Find(S().active)) KeepInStore(*p);
  AccessOptions::ApplyLargerText();  // access: each child's own text size
}
}  // namespace

const std::string& ProfileStore::DataDir() { return S().dataDir; }
std::string ProfileStore::ListPath() { return S().dataDir + "/profiles.json"; }

std::string ProfileStore::PrefsPathFor(int id) {
  // The first child is the store the game had before there were profiles.
  if (id == 1) return S().dataDir + "/prefs.sqlite3";
  return S().dataDir + "/prefs-" + std::to_string(id) + ".sqlite3";
}

void ProfileStore::Boot(const std::string& dataDir) {
  S() = State{};
  S().dataDir = dataDir;
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  Salvage salvage;
  const ListFile list = LoadList(salvage);
  if (list != ListFile::Loaded) {
    // A first run, a device from before profiles, or a list lost or damaged.
    RebuildList(salvage);
    if (list == ListFile::Damaged || S().profiles.size() > 1)
      Log::Info("Profiles: list made from the saved data in the folder: " + std::to_string(S().profiles.size()) +
                " children");
    SaveList();
  }
  TidyImports();
  // An id whose store exists is never given again, listed or not.
  for (int id : StoreIds()) S().nextId = std::max(S().nextId, id + 1);
  OpenActive();
}

void ProfileStore::Shutdown() {
  FactRecorder::Close();
  DataManager::Shutdown();
}

const std::vector<ChildProfile>& ProfileStore::Profiles() { return S().profiles; }
int ProfileStore::ActiveId() { return S().active; }

const ChildProfile* ProfileStore::Find(int id) {
  for (const ChildProfile& p : S().profiles)
    if (p.id == id) return &p;
  return nullptr;
}

bool ProfileStore::SwitchTo(int id) {
  if (!Find(id)) return false;
  if (id == S().active) return true;
  DataManager::FlushSave();
  S().active = id;
  SaveList();
  OpenActive();
  Log::Info("Profiles: playing as child " + std::to_string(id));
  return true;
}

std::optional<int> ProfileStore::Add(const std::string& name, int colour) {
  const std::string clean = CleanName(name);
  if (clean.empty() || int(S().profiles.size()) >= kMaxProfiles) return std::nullopt;
  // Files left under an id are somebody's progress: skipped, never deleted.
  int id = S().nextId;
  while (StoreExists(id)) ++id;
  S().nextId = id + 1;
  ChildProfile p{id, clean, std::clamp(colour, 0, kMaxProfiles - 1)};
  S().profiles.push_back(p);
  SaveList();
  return p.id;
}

std::optional<int> ProfileStore::AddMade(const std::string& name, int colour,
                                         const std::function<bool(const std::string& path)>& fill) {
  if (int(S().profiles.size()) >= kMaxProfiles || S().listBlocked) return std::nullopt;
  int id = S().nextId;
  while (StoreExists(id)) ++id;
  const std::string part = PartPath(id), store = PrefsPathFor(id);
  RemoveStoreFiles(part);
  auto step = [](const char* what) {
    if (stepForTests) stepForTests(what);
  };
  // Made whole beside the folder's stores, then moved in by one rename.
  ChildProfile p{id, CleanName(name), std::clamp(colour, 0, kMaxProfiles - 1)};
  const char* keep =
      "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, 2, ?2), (?3, 0, CAST(?4 AS INTEGER)), (?5, 0, 1)";
  if (!fill(part) ||
      !OnStoreFile(part, keep, {kStoredName, p.name, kStoredColour, std::to_string(p.colour), kImportUnfinished})) {
    RemoveStoreFiles(part);
    return std::nullopt;
  }
  step("made");
  if (::rename(part.c_str(), store.c_str()) != 0) {
    Log::Error("Profiles: could not move " + part + " into place (" + std::strerror(errno) + ")");
    RemoveStoreFiles(part);
    return std::nullopt;
  }
  if (const int dir = ::open(S().dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  step("moved");
  S().nextId = id + 1;
  S().profiles.push_back(p);
  if (!SaveList()) {
    S().profiles.pop_back();
    RemoveStoreFiles(store);
    return std::nullopt;
  }
  step("listed");
  Unmark(store);  // (a kill before this: Boot does it)
  return id;
}

std::string ProfileStore::UniqueName(const std::string& name) {
  const std::string clean = CleanName(name);
  auto taken = [](const std::string& n) {
    return std::any_of(S().profiles.begin(), S().profiles.end(), [&](const ChildProfile& p) { return p.name == n; });
  };
  if (clean.empty() || !taken(clean)) return clean;
  const std::vector<char32_t> cps = Utf8::Decode(clean);
  for (int n = 2;; ++n) {
    const std::string suffix = " " + std::to_string(n);
    const size_t room = size_t(kMaxNameLength) - suffix.size();
    const std::vector<char32_t> base(cps.begin(), cps.begin() + long(std::min(room, cps.size())));
    const std::string candidate = CleanName(Utf8::Encode(std::span<const char32_t>(base)) + suffix);
    if (!taken(candidate)) return candidate;
  }
}

bool ProfileStore::Rename(int id, const std::string& name) {
  const std::string clean = CleanName(name);
  auto it = std::find_if(S().profiles.begin(), S().profiles.end(), [&](auto& p) { return p.id == id; });
  if (it == S().profiles.end() || clean.empty()) return false;
  it->name = clean;
  SaveList();
  if (id == S().active) KeepInStore(*it);
  return true;
}

bool ProfileStore::SetColour(int id, int colour) {
  auto it = std::find_if(S().profiles.begin(), S().profiles.end(), [&](auto& p) { return p.id == id; });
  if (it == S().profiles.end() || colour < 0 || colour >= kMaxProfiles) return false;
  it->colour = colour;
  SaveList();
  if (id == S().active) KeepInStore(*it);
  return true;
}

bool ProfileStore::Remove(int id) {
  auto it = std::find_if(S().profiles.begin(), S().profiles.end(), [&](auto& p) { return p.id == id; });
  if (it == S().profiles.end() || S().profiles.size() == 1) return false;
  const bool wasActive = id == S().active;
  S().profiles.erase(it);
  if (wasActive) {
    S().active = S().profiles.front().id;
    OpenActive();  // closes the deleted child's files first
  }
  SaveList();
  for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((PrefsPathFor(id) + suffix).c_str());
  return true;
}

std::string ProfileStore::CleanName(const std::string& name) {
  if (!Utf8::IsValid(name)) return "";
  std::vector<char32_t> cps;
  for (char32_t c : Utf8::Decode(name)) {
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;
    cps.push_back(c);
  }
  auto space = [](char32_t c) { return c == U' ' || c == 0xA0 || c == 0x3000; };
  size_t first = 0;
  while (first < cps.size() && space(cps[first])) ++first;
  cps.erase(cps.begin(), cps.begin() + long(first));
  if (cps.size() > size_t(kMaxNameLength)) cps.resize(size_t(kMaxNameLength));
  while (!cps.empty() && space(cps.back())) cps.pop_back();
  return Utf8::Encode(std::span<const char32_t>(cps));
}

std::map<RobotPartType, int> ProfileStore::SavedRobotPieces(int id) {
  std::map<RobotPartType, int> out;
  for (RobotPartType t : kWearableRobotPartTypes) out[t] = 0;
  if (id == S().active) {
    for (RobotPartType t : kWearableRobotPartTypes) out[t] = DataManager::GetCurrentRobotPieceID(t);
    return out;
  }
  sqlite3* db = nullptr;
  if (Find(id)) Prefs::SetAsideLinks(PrefsPathFor(id));
  if (!Find(id) || sqlite3_open_v2(PrefsPathFor(id).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return out;
  }
  auto read = [&](const std::string& key) -> std::optional<std::string> {
    sqlite3_stmt* st = nullptr;
    std::optional<std::string> v;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key=?", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
        v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    return v;
  };
  const std::optional<std::string> token = read(DataManager::JUEGO);
  if (token) {
    for (RobotPartType t : kWearableRobotPartTypes) {
      const std::string key = DataManager::RobotPieceKey(t);
      const auto value = read(key);
      const auto check = read(key + DataManager::CK);
      if (!value || !check) continue;
      int n = 0;
      try {
        n = std::stoi(*value);
      } catch (...) {
        continue;
      }
      if (*check == DataManager::CheckText(DataManager::ValueText(n), *token, key)) out[t] = n;
    }
  }
  sqlite3_close(db);
  return out;
}
