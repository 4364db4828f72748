// Hostile data folders given to the real game: its own files in the wrong
// shape or type, folders and links where its files go, another program's
// database, a store another program keeps busy, a disk that refuses writes,
// saved values of the wrong kind or size, an endpoint dressed up as this
// machine. Each row says what is put in the folder, what the game must do,
// and which files must be left byte for byte as they were (for a link, the
// decoy file it points to). Every row must end its run normally: no abort,
// no freeze, no child's progress deleted, nothing written through a link.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "ProcessKill.h"
#include "model/DataManager.h"
#include "platform/system/Log.h"
#include "platform/system/Prefs.h"
#include "profiles/FactRecorder.h"
#include "profiles/ProfileStore.h"

namespace fs = std::filesystem;

namespace {

// A little of every screen with writes on the way: a language change, the
// selector, an answer in an activity, the robot screen, the race.
const char* kTour =
    "wait 1\ntap LanguageButton\nwait 1\ntap Lang_es\nwait 1\n"
    "scene ActivitySelector\nwait 3\nscene Actividad\nwait 1\ntap GO\nwait 5\nkey 4\nkey Return\nwait 2\n"
    "scene RobotCustomize\nwait 3\nscene 1VS1\nwait 3\nquit\n";
// The screens that read saved values, without changing any by hand.
const char* kLook = "wait 1\nscene ActivitySelector\nwait 3\nscene RobotCustomize\nwait 3\nquit\n";
// A window open for a moment (it remembers its size in window.json).
const char* kBlink = "wait 0.5\nquit\n";

struct Launch {
  const char* script = kTour;
  bool window = false;     // a real window, on SDL's dummy video driver (no display needed)
  long fileSizeLimit = 0;  // bytes any file may grow to: a disk that refuses writes
  bool busyStore = false;  // another program holds a write transaction on prefs.sqlite3
};

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

struct Folder {
  fs::path data;                             // the data folder
  fs::path beside;                           // decoys live here, outside the data folder
  std::map<fs::path, std::string> kept;      // must be byte-identical after the run
  std::map<fs::path, std::string> original;  // must reappear set aside, byte-identical

  void Keep(const fs::path& p) { kept[p] = Bytes(p); }
  void Remember(const fs::path& p) { original[p] = Bytes(p); }
  // A decoy file outside the folder holding `bytes`, and a link to it named `name`.
  fs::path LinkToDecoy(const std::string& name, const std::string& bytes) {
    const fs::path decoy = beside / ("decoy-" + name);
    Write(decoy, bytes);
    fs::create_symlink(decoy, data / name);
    Keep(decoy);
    return decoy;
  }
};

struct Ran {
  int exitCode = -1;
  std::string log;
};

// The game's run, through fork and exec so a row can shape its world: a
// window without a display, a limit on file sizes.
bool Start(ChildRun& run, const Folder& f, const Launch& l) {
  const fs::path script = f.beside / "script.txt";
  Write(script, l.script);
  std::vector<std::string> args = {RobotablasProgram(), "--seed", "3",        "--data-dir",   f.data.string(),
                                   "--start-scene",     "Menu",   "--script", script.string()};
  if (!l.window) args.insert(args.begin() + 1, "--headless");
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  if (l.window) {
    env.emplace_back("SDL_VIDEODRIVER=dummy");
    env.emplace_back("SDL_AUDIODRIVER=dummy");
  }
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  for (auto& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 2);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    if (l.fileSizeLimit > 0) {
      // A real full disk sends no signal; the limit's SIGXFSZ is ignored so a
      // write simply fails, as it would there.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit lim{rlim_t(l.fileSizeLimit), RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return false;
  }
  run.pid = pid;
  run.logFd = fds[0];
  return true;
}

// Reads the log until a line holding `fragment` has come (or the log ends).
void ReadLogUntil(ChildRun& run, const std::string& fragment) {
  while (run.log.find(fragment) == std::string::npos && ReadLogLines(run, run.lines + 1)) {
  }
}

std::vector<std::string> LogLines(const std::string& log) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    lines.push_back(log.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Lines of `level` ("[ERROR]", "[WARNING]"; "" for either) holding `fragment`.
int Lines(const std::string& log, const std::string& level, const std::string& fragment) {
  int n = 0;
  for (const std::string& line : LogLines(log)) {
    const bool levelOk =
        level.empty() ? (line.rfind("[WARNING]", 0) == 0 || line.rfind("[ERROR]", 0) == 0) : line.rfind(level, 0) == 0;
    n += levelOk && line.find(fragment) != std::string::npos;
  }
  return n;
}

// Files in `dir` whose name starts with `prefix`.
std::vector<fs::path> Starting(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// The children listed in profiles.json: id and name.
std::map<int, std::string> Listed(const fs::path& data) {
  std::map<int, std::string> out;
  const auto j = nlohmann::json::parse(Bytes(data / "profiles.json"), nullptr, false);
  if (!j.is_object() || !j.contains("profiles") || !j["profiles"].is_array()) return out;
  for (const auto& e : j["profiles"])
    if (e.is_object() && e.contains("id") && e["id"].is_number_integer())
      out[e["id"].get<int>()] = e.contains("name") && e["name"].is_string() ? e["name"].get<std::string>() : "?";
  return out;
}

// The saved data of one child, written by the game's own code in this process.
void MakeStore(const fs::path& file, const std::function<void()>& write) {
  Prefs::Open(file.string());
  write();
  Prefs::Close();
  Prefs::OpenInMemory();
}

// Two children as the game makes them: the first, and Ben (id 2) with 200
// experience on table 3.
void MakeTwoChildren(const Folder& f) {
  ProfileStore::Boot(f.data.string());
  const auto ben = ProfileStore::Add("Ben", 3);
  ASSERT_TRUE(ben && *ben == 2);
  ASSERT_TRUE(ProfileStore::SwitchTo(2));
  DataManager::SetTableXP(3, 200);
  ASSERT_TRUE(ProfileStore::SwitchTo(1));
  ProfileStore::Shutdown();
  Prefs::OpenInMemory();
}

void Sql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << "\n" << sql;
  sqlite3_free(err);
  sqlite3_close(db);
}

std::string Quoted(const std::string& text) {
  char* q = sqlite3_mprintf("%Q", text.c_str());
  std::string out = q;
  sqlite3_free(q);
  return out;
}

// A game store whose `key` is replaced by a row of another type (`valueSql`,
// an SQL expression), with a check that matches `valueText` so only the type
// is wrong.
void StoreWithOddRow(const Folder& f, const std::string& key, int type, const std::string& valueSql,
                     const std::string& valueText) {
  const fs::path file = f.data / "prefs.sqlite3";
  MakeStore(file, [] {
    DataManager::SetTableXP(3, 200);
    DataManager::SetCurrentRobotPieceID(RobotPartType::HAT, 0);
    DataManager::Idioma();
  });
  const std::string token = ReadAllRows(file)[DataManager::JUEGO].text;
  Sql(file, "UPDATE prefs SET type=" + std::to_string(type) + ", value=" + valueSql + " WHERE key=" + Quoted(key));
  if (key != DataManager::JUEGO)
    Sql(file, "UPDATE prefs SET value=" + Quoted(DataManager::CheckText(valueText, token, key)) +
                  " WHERE key=" + Quoted(key + DataManager::CK));
}

void ListRow(Folder& f, const std::string& list) {
  MakeTwoChildren(f);
  Write(f.data / "profiles.json", list);
  f.Keep(f.data / "prefs-2.sqlite3");
}

// profiles.json was set aside whole and the list holds both children again.
void ExpectListRebuilt(const Folder& f, const Ran& r) {
  EXPECT_GE(Lines(r.log, "", "profiles.json"), 1) << "a line names the list";
  const auto listed = Listed(f.data);
  EXPECT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed.count(1), 1u);
  EXPECT_EQ(listed.count(2), 1u) << "the second child is still there";
}

// A link named `name` was moved aside (with a line saying so), not used.
void ExpectLinkSetAside(const Folder& f, const Ran& r, const std::string& name) {
  EXPECT_FALSE(fs::is_symlink(f.data / name)) << name << " is still a link";
  EXPECT_EQ(Starting(f.data, name + ".link-").size(), 1u) << "the link itself is kept, renamed";
  EXPECT_GE(Lines(r.log, "[WARNING]", name + " is a link"), 1) << "a line names the link";
}

// What `name` held is now beside it as "<name><kind>...", byte for byte.
void ExpectSetAsideWhole(const Folder& f, const std::string& name, const std::string& kind) {
  const auto aside = Starting(f.data, name + kind);
  ASSERT_FALSE(aside.empty()) << name << " was not set aside";
  EXPECT_TRUE(Bytes(aside.front()) == f.original.at(f.data / name)) << aside.front() << " is not what was there";
}

// Saved data the game can read back whole: integrity "ok", every check matches.
void ExpectSoundStore(const fs::path& file) {
  EXPECT_EQ(IntegrityCheck(file), "ok");
  const auto rows = ReadAllRows(file);
  EXPECT_GT(rows.size(), 10u);
  EXPECT_TRUE(TornValues(rows).empty());
}

Ran RunAgain(const Folder& f, const Launch& l) {
  ChildRun run;
  Ran r;
  if (Start(run, f, l)) {
    r.exitCode = FinishRun(run);
    r.log = run.log;
  }
  return r;
}

struct Row {
  std::string put;   // what is put in the folder
  const char* must;  // what the game must do
  Launch launch;
  std::function<void(Folder&)> prepare;
  std::function<void(const Folder&, const Ran&)> check;
};

const std::string kTwoChildrenList =
    R"({"version":1,"active":1,"nextId":3,"profiles":[{"id":1,"name":"","colour":0},{"id":2,"name":"Ben","colour":3}]})";

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  s.replace(s.find(from), from.size(), to);
  return s;
}

std::vector<Row> Rows() {
  std::vector<Row> rows;
  // ---------------------------------------------------------------- its own files, wrong types and shapes
  for (const auto& [what, list] : std::vector<std::pair<const char*, std::string>>{
           {"profiles.json with a child's id as text", Replace(kTwoChildrenList, "\"id\":2", "\"id\":\"2\"")},
           {"profiles.json with nextId as text", Replace(kTwoChildrenList, "\"nextId\":3", "\"nextId\":\"3\"")},
           {"profiles.json with a name that is a number", Replace(kTwoChildrenList, "\"Ben\"", "5")},
           {"profiles.json with a colour of null", Replace(kTwoChildrenList, "\"colour\":3", "\"colour\":null")}}) {
    rows.push_back({what,
                    "start, set the list aside whole, list both children again, leave their data alone",
                    {},
                    [list = list](Folder& f) {
                      ListRow(f, list);
                      f.Remember(f.data / "profiles.json");
                    },
                    [](const Folder& f, const Ran& r) {
                      ExpectListRebuilt(f, r);
                      ExpectSetAsideWhole(f, "profiles.json", ".corrupt-");
                    }});
  }
  rows.push_back({"profiles.json cut short, the second child's saved data beside it",
                  "set the list aside, rebuild it from the stores with the child's own name; a new child "
                  "never takes id 2 "
                  "nor deletes its data",
                  {},
                  [](Folder& f) {
                    ListRow(f, Bytes(f.data / "profiles.json").substr(0, 60));
                    f.Remember(f.data / "profiles.json");
                  },
                  [](const Folder& f, const Ran& r) {
                    ExpectListRebuilt(f, r);
                    ExpectSetAsideWhole(f, "profiles.json", ".corrupt-");
                    EXPECT_EQ(Listed(f.data)[2], "Ben") << "the name kept in the child's own store";
                    const std::string second = Bytes(f.data / "prefs-2.sqlite3");
                    Log::SetStderr(false);
                    ProfileStore::Boot(f.data.string());
                    const auto cleo = ProfileStore::Add("Cleo", 1);
                    ASSERT_TRUE(cleo);
                    EXPECT_NE(*cleo, 2);
                    EXPECT_TRUE(Bytes(f.data / "prefs-2.sqlite3") == second) << "adding a child touched another's data";
                    ASSERT_TRUE(ProfileStore::SwitchTo(2));
                    EXPECT_EQ(DataManager::GetTableXP(3), 200);
                    ProfileStore::Shutdown();
                    Prefs::OpenInMemory();
                    Log::SetStderr(true);
                  }});
  for (const auto& [name, launch] : std::vector<std::pair<std::string, Launch>>{
           {"profiles.json", {}}, {"window.json", {kBlink, true}}, {"analytics.json", {}}}) {
    rows.push_back({"a folder named " + name, "start as without the file, say so, and leave the folder alone", launch,
                    [name = name](Folder& f) {
                      fs::create_directories(f.data / name);
                      Write(f.data / name / "inside", "not the game's");
                      f.Keep(f.data / name / "inside");
                    },
                    [name = name](const Folder&, const Ran& r) { EXPECT_GE(Lines(r.log, "", name), 1); }});
  }

  // A pipe nobody writes to (or reads from) blocks whoever opens it: the start
  // must not be one of them.
  for (const auto& [name, launch] : std::vector<std::pair<std::string, Launch>>{{"game.log", {}},
                                                                                {"analytics.jsonl", {}},
                                                                                {"profiles.json", {}},
                                                                                {"analytics.json", {}},
                                                                                {"config.json", {}},
                                                                                {"window.json", {kBlink, true}}}) {
    rows.push_back({"a pipe named " + name, "start without waiting on it, say so, and leave it alone", launch,
                    [name = name](Folder& f) { ASSERT_EQ(mkfifo((f.data / name).c_str(), 0644), 0); },
                    [name = name](const Folder& f, const Ran& r) {
                      EXPECT_TRUE(fs::is_fifo(f.data / name));
                      EXPECT_GE(Lines(r.log, "", name), 1);
                    }});
  }

  // ---------------------------------------------------------------- links where its files go
  struct LinkCase {
    const char* name;
    Launch launch;
    std::function<std::string(const Folder&)> decoy;  // the decoy's bytes
  };
  const auto text = [](const Folder&) { return std::string("a file the player keeps elsewhere\n"); };
  const auto store = [](const Folder& f) {
    const fs::path file = f.beside / "another-store.sqlite3";
    MakeStore(file, [] { DataManager::SetTableXP(4, 70); });
    return Bytes(file);
  };
  for (const LinkCase& c : std::vector<LinkCase>{
           {"game.log", {}, text},
           {"analytics.jsonl", {}, text},
           {"profiles.json.tmp", {}, text},
           {"profiles.json", {}, [](const Folder&) { return kTwoChildrenList; }},
           {"prefs.sqlite3", {}, store},
           {"prefs.sqlite3-wal", {}, text},
           {"prefs.sqlite3-shm", {}, text},
           {"window.json", {kBlink, true}, [](const Folder&) { return std::string("{\"width\":800,\"height\":600}"); }},
           {"window.json.tmp", {kBlink, true}, text}}) {
    rows.push_back({std::string("a link named ") + c.name + " to a file outside the folder",
                    "write nothing through the link: set it aside with a line and make its own file", c.launch,
                    [c](Folder& f) {
                      if (std::string(c.name).rfind("prefs.sqlite3-", 0) == 0)
                        MakeStore(f.data / "prefs.sqlite3", [] { DataManager::SetTableXP(3, 200); });
                      f.LinkToDecoy(c.name, c.decoy(f));
                    },
                    [name = std::string(c.name)](const Folder& f, const Ran& r) { ExpectLinkSetAside(f, r, name); }});
  }

  // ---------------------------------------------------------------- another program's database
  rows.push_back({"another program's SQLite database as prefs.sqlite3",
                  "set it aside untouched and start a fresh store",
                  {},
                  [](Folder& f) {
                    Sql(f.data / "prefs.sqlite3",
                        "CREATE TABLE contacts(name TEXT, phone TEXT); INSERT INTO contacts VALUES('Ann','555-0100')");
                    f.Remember(f.data / "prefs.sqlite3");
                  },
                  [](const Folder& f, const Ran& r) {
                    ExpectSetAsideWhole(f, "prefs.sqlite3", ".corrupt-");
                    EXPECT_GE(Lines(r.log, "[ERROR]", "moved aside"), 1);
                    ExpectSoundStore(f.data / "prefs.sqlite3");
                  }});
  rows.push_back({"another program's SQLite database in WAL mode, its last writes still in its journal",
                  "set both files aside untouched and start a fresh store",
                  {},
                  [](Folder& f) {
                    const fs::path file = f.data / "prefs.sqlite3";
                    sqlite3* db = nullptr;
                    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
                    sqlite3_exec(db,
                                 "PRAGMA journal_mode=WAL; CREATE TABLE notes(body TEXT);"
                                 "INSERT INTO notes VALUES('shopping list')",
                                 nullptr, nullptr, nullptr);
                    const std::string main = Bytes(file), wal = Bytes(file.string() + "-wal");
                    sqlite3_close(db);  // folds the journal in; put the files back as they were
                    fs::remove(file.string() + "-shm");
                    Write(file, main);
                    Write(file.string() + "-wal", wal);
                    ASSERT_FALSE(wal.empty());
                    f.Remember(file);
                    f.Remember(file.string() + "-wal");
                  },
                  [](const Folder& f, const Ran&) {
                    ExpectSetAsideWhole(f, "prefs.sqlite3", ".corrupt-");
                    const auto aside = Starting(f.data, "prefs.sqlite3.corrupt-");
                    ASSERT_FALSE(aside.empty());
                    EXPECT_TRUE(Bytes(aside.front().string() + "-wal") == f.original.at(f.data / "prefs.sqlite3-wal"))
                        << "the journal set aside with it, unchanged";
                    ExpectSoundStore(f.data / "prefs.sqlite3");
                  }});

  // ---------------------------------------------------------------- busy neighbours, a full disk
  Launch busy;
  busy.busyStore = true;
  rows.push_back({"another program holding a write transaction on prefs.sqlite3 until the game quits",
                  "play from memory (one warning, no error) and save everything once the store is free", busy,
                  [](Folder& f) { MakeStore(f.data / "prefs.sqlite3", [] { DataManager::SetTableXP(3, 200); }); },
                  [](const Folder& f, const Ran& r) {
                    EXPECT_EQ(Lines(r.log, "[ERROR]", ""), 0);
                    EXPECT_EQ(Lines(r.log, "[WARNING]", "busy"), 1);
                    const auto rows = ReadAllRows(f.data / "prefs.sqlite3");
                    EXPECT_EQ(rows.count("Idioma") ? rows.at("Idioma").text : "", "es") << "the tour's choice";
                    EXPECT_EQ(rows.count("tablaXP3") ? rows.at("tablaXP3").text : "", "200");
                    EXPECT_TRUE(TornValues(rows).empty());
                    EXPECT_EQ(FactRecorder::ReadFile((f.data / "prefs.sqlite3").string()).size(), 1u)
                        << "the answer given while the store was busy";
                  }});
  Launch full;
  full.fileSizeLimit = 64 * 1024;
  rows.push_back({"a disk that refuses to grow any file past 64 KiB",
                  "say so once with the real cause, at most once more when writes work again; keep the store sound",
                  full, [](Folder&) {},
                  [](const Folder& f, const Ran& r) {
                    EXPECT_EQ(Lines(r.log, "[ERROR]", ""), 1) << "one line for the whole run";
                    EXPECT_EQ(Lines(r.log, "[ERROR]", "cannot rollback"), 0) << "the cause, not a follow-up";
                    EXPECT_LE(Lines(r.log, "[INFO]", "written again"), 1);
                    ExpectSoundStore(f.data / "prefs.sqlite3");
                  }});

  // ---------------------------------------------------------------- saved values of the wrong kind or size
  struct OddValue {
    const char* put;
    std::string key;
    int type;
    std::string valueSql, valueText;
  };
  for (const OddValue& v : std::vector<OddValue>{
           {"experience stored as text (its check matching the text)", "tablaXP3", 2, "'987654'", "987654"},
           {"experience stored as a float", "tablaXP3", 1, "987654.5", "987654.5"},
           {"experience stored with type code 9", "tablaXP3", 9, "987654", "987654"},
           {"experience of 2^40", "tablaXP3", 0, "1099511627776", "1099511627776"},
           {"the install token stored as a number", DataManager::JUEGO, 0, "987654", ""}}) {
    rows.push_back({v.put,
                    "read the default and say so in one line naming the key, never its value",
                    {kLook},
                    [v](Folder& f) { StoreWithOddRow(f, v.key, v.type, v.valueSql, v.valueText); },
                    [key = v.key](const Folder& f, const Ran& r) {
                      EXPECT_EQ(Lines(r.log, "[WARNING]", "saved " + key + " "), 1);
                      EXPECT_EQ(r.log.find("987654"), std::string::npos) << "the value is never logged";
                      EXPECT_EQ(r.log.find("1099511627776"), std::string::npos);
                      // (A new token leaves the values not read on this tour with old checks.)
                      if (key != DataManager::JUEGO) ExpectSoundStore(f.data / "prefs.sqlite3");
                    }});
  }
  struct Nonsense {
    const char* put;
    std::string key;
    std::function<void()> write;
    std::string after;  // what the store holds under `key` once read
  };
  for (const Nonsense& n :
       std::vector<Nonsense>{{"a language code of 10 MB with a valid check", "Idioma",
                              [] { DataManager::SetIdioma(std::string(10'000'000, 'x')); }, "en"},
                             {"a worn hat of id 999 with a valid check", "ROBOT_PIECEHAT",
                              [] { DataManager::SetCurrentRobotPieceID(RobotPartType::HAT, 999); }, "0"}}) {
    rows.push_back({n.put,
                    "read the default with one line naming the key, store it once, and say nothing on the next start",
                    {kLook},
                    [n](Folder& f) { MakeStore(f.data / "prefs.sqlite3", n.write); },
                    [n](const Folder& f, const Ran& r) {
                      EXPECT_EQ(Lines(r.log, "[WARNING]", "saved " + n.key + " "), 1);
                      for (const std::string& line : LogLines(r.log)) EXPECT_LT(line.size(), 400u);
                      const auto rows = ReadAllRows(f.data / "prefs.sqlite3");
                      ASSERT_EQ(rows.count(n.key), 1u);
                      EXPECT_EQ(rows.at(n.key).text, n.after);
                      const Ran again = RunAgain(f, {kLook});
                      EXPECT_EQ(again.exitCode, 0);
                      EXPECT_EQ(Lines(again.log, "", n.key), 0) << "read as it is, not again as nonsense";
                    }});
  }

  // ---------------------------------------------------------------- an endpoint dressed up as this machine
  rows.push_back(
      {"analytics.json naming http://127.0.0.1:@192.0.2.2:9/collect",
       "see that the address is 192.0.2.2 and refuse it",
       {},
       [](Folder& f) { Write(f.data / "analytics.json", R"({"endpoint": "http://127.0.0.1:@192.0.2.2:9/collect"})"); },
       [](const Folder&, const Ran& r) { EXPECT_EQ(Lines(r.log, "[WARNING]", "endpoint ignored"), 1); }});
  return rows;
}

}  // namespace

TEST(HostileDataFolders, NoAbortNoFreezeNoProgressLostNothingWrittenThroughALink) {
  if (RobotablasProgram().empty()) GTEST_SKIP() << "run through ctest (ROBOTABLAS_TEST_BINARY_DIR)";
  const fs::path dir = FreshTempDir("robotablas-hostile-folder");
  ASSERT_FALSE(dir.empty());
  Log::SetStderr(false);
  std::vector<Row> rows = Rows();
  std::vector<Folder> folders(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    folders[i].data = dir / ("data" + std::to_string(i));
    folders[i].beside = dir / ("beside" + std::to_string(i));
    fs::create_directories(folders[i].data);
    fs::create_directories(folders[i].beside);
    SCOPED_TRACE(rows[i].put);
    rows[i].prepare(folders[i]);
  }
  Log::SetStderr(true);

  // A few games at a time, each on its own folder.
  constexpr size_t kParallel = 4;
  for (size_t first = 0; first < rows.size(); first += kParallel) {
    const size_t last = std::min(rows.size(), first + kParallel);
    ChildRun runs[kParallel];
    sqlite3* holders[kParallel] = {};
    for (size_t i = first; i < last; ++i) {
      if (rows[i].launch.busyStore) {
        // An ordinary write transaction of another program, not an exclusive lock.
        const fs::path file = folders[i].data / "prefs.sqlite3";
        ASSERT_EQ(sqlite3_open(file.c_str(), &holders[i - first]), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(holders[i - first], "PRAGMA journal_mode=WAL; BEGIN IMMEDIATE;", nullptr, nullptr, nullptr),
            SQLITE_OK);
      }
      ASSERT_TRUE(Start(runs[i - first], folders[i], rows[i].launch));
    }
    for (size_t i = first; i < last; ++i) {
      const Row& row = rows[i];
      const Folder& f = folders[i];
      SCOPED_TRACE(row.put + ": must " + row.must);
      const int failuresBefore = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
      ChildRun& run = runs[i - first];
      if (sqlite3* holder = holders[i - first]) {
        ReadLogUntil(run, "Robotablas stopping");
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
      }
      Ran r;
      r.exitCode = FinishRun(run);
      r.log = run.log;
      EXPECT_EQ(r.exitCode, 0) << r.log.substr(r.log.size() > 3000 ? r.log.size() - 3000 : 0);
      EXPECT_NE(r.log.find("Robotablas stopping"), std::string::npos) << "the run did not end normally";
      for (const auto& [file, bytes] : f.kept) EXPECT_TRUE(Bytes(file) == bytes) << file << " was changed";
      row.check(f, r);
      if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > failuresBefore)
        ADD_FAILURE() << "log of the run:\n" << r.log.substr(0, 4000);
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
