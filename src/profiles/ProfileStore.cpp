#include "profiles/ProfileStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "access/AccessOptions.h"
#include "model/DataManager.h"
#include "platform/system/Crypto.h"
#include "platform/system/Log.h"
#include "profiles/FactRecorder.h"

namespace fs = std::filesystem;

namespace {
struct State {
  std::string dataDir;
  std::vector<ChildProfile> profiles;
  int active = 0;
  int nextId = 1;
};
State& S() {
  static State s;
  return s;
}

bool WriteFileAtomically(const std::string& path, const std::string& text) {
  const std::string tmp = path + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += size_t(n);
  }
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!synced || ::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

void SaveList() {
  nlohmann::json j;
  j["version"] = 1;
  j["active"] = S().active;
  j["nextId"] = S().nextId;
  j["profiles"] = nlohmann::json::array();
  for (const ChildProfile& p : S().profiles)
    j["profiles"].push_back({{"id", p.id}, {"name", p.name}, {"colour", p.colour}});
  if (!WriteFileAtomically(ProfileStore::ListPath(), j.dump(2) + "\n"))
    Log::Error("Profiles: could not write " + ProfileStore::ListPath());
}

// False when the file is missing or unreadable (the caller starts afresh
// over the existing store, which is never touched by that).
bool LoadList() {
  std::ifstream in(ProfileStore::ListPath());
  if (!in) return false;
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("profiles") || !j["profiles"].is_array()) {
    Log::Error("Profiles: unreadable list, starting again from the first child's data: " + ProfileStore::ListPath());
    return false;
  }
  std::vector<ChildProfile> list;
  int maxId = 0;
  for (const auto& e : j["profiles"]) {
    if (!e.is_object() || !e.value("id", 0)) continue;
    ChildProfile p;
    p.id = e.value("id", 0);
    if (p.id <= 0 || std::any_of(list.begin(), list.end(), [&](auto& q) { return q.id == p.id; })) continue;
    p.name = ProfileStore::CleanName(e.value("name", std::string()));
    p.colour = std::clamp(e.value("colour", 0), 0, ProfileStore::kMaxProfiles - 1);
    list.push_back(p);
    maxId = std::max(maxId, p.id);
    if (int(list.size()) == ProfileStore::kMaxProfiles) break;
  }
  if (list.empty()) return false;
  S().profiles = std::move(list);
  S().nextId = std::max(j.value("nextId", 0), maxId + 1);
  const int active = j.value("active", 0);
  S().active = ProfileStore::Find(active) ? active : S().profiles.front().id;
  return true;
}

void OpenActive() {
  const std::string path = ProfileStore::PrefsPathFor(S().active);
  DataManager::InitFile(path);
  FactRecorder::Open(path);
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
  if (!LoadList()) {
    S().profiles = {ChildProfile{1, "", 0}};
    S().active = 1;
    S().nextId = 2;
    SaveList();
  }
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
  ChildProfile p{S().nextId++, clean, std::clamp(colour, 0, kMaxProfiles - 1)};
  // A store left behind under this id (never expected) must not be inherited.
  for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((PrefsPathFor(p.id) + suffix).c_str());
  S().profiles.push_back(p);
  SaveList();
  return p.id;
}

bool ProfileStore::Rename(int id, const std::string& name) {
  const std::string clean = CleanName(name);
  auto it = std::find_if(S().profiles.begin(), S().profiles.end(), [&](auto& p) { return p.id == id; });
  if (it == S().profiles.end() || clean.empty()) return false;
  it->name = clean;
  SaveList();
  return true;
}

bool ProfileStore::SetColour(int id, int colour) {
  auto it = std::find_if(S().profiles.begin(), S().profiles.end(), [&](auto& p) { return p.id == id; });
  if (it == S().profiles.end() || colour < 0 || colour >= kMaxProfiles) return false;
  it->colour = colour;
  SaveList();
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
