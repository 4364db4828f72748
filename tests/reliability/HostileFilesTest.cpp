// Broken files given to the real headless game: its saved data, its string
// table, data assets, clips, sprites, sounds and fonts. The game tours every
// screen anyway, ends its script normally, and says what was wrong in a log
// line that names the file.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "ProcessKill.h"

namespace fs = std::filesystem;

namespace {

// Every screen, a tap or two and a picture on each (headless frames draw only
// for pictures, so sprites and fonts are loaded by them), then quit.
std::string TourScript(const fs::path& dir) {
  const std::string shot = "screenshot " + (dir / "shot.png").string() + "\n";
  return "wait 1\n"
         "scene Menu\nwait 1.5\ntap LanguageButton\nwait 1\ntap Lang_es\nwait 1\n" +
         shot + "scene ActivitySelector\nwait 3\n" + shot +
         "scene Actividad\nwait 1\ntap GO\nwait 5\nkey 4\nkey Return\nwait 2\n" + shot +
         "scene RobotCustomize\nwait 3\n" + shot + "scene 1VS1\nwait 5\n" + shot + "scene DevExperience\nwait 12\n" +
         shot + "quit\n";
}

struct TourResult {
  int exitCode = -1;
  std::string log;
};

// Starts a tour on `data` (with another assets folder when given).
bool StartTour(ChildRun& run, const fs::path& dir, const fs::path& data, const fs::path& assets = {}) {
  const fs::path script = data.string() + "-tour.txt";
  std::ofstream(script) << TourScript(dir);
  if (!assets.empty()) setenv("ROBOTABLAS_ASSETS", assets.c_str(), 1);
  const bool started = StartRobotablas(run, {"--headless", "--seed", "3", "--data-dir", data.string(), "--script",
                                             script.string(), "--start-scene", "Launch"});
  unsetenv("ROBOTABLAS_ASSETS");
  return started;
}

TourResult FinishTour(ChildRun& run) {
  TourResult r;
  if (run.pid > 0) {
    r.exitCode = FinishRun(run);
    r.log = run.log;
  }
  return r;
}

TourResult Tour(const fs::path& dir, const fs::path& data) {
  ChildRun run;
  StartTour(run, dir, data);
  return FinishTour(run);
}

// A warning or error line that holds `fragment`.
bool Reported(const std::string& log, const std::string& fragment) {
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(start, end - start);
    if ((line.rfind("[WARNING]", 0) == 0 || line.rfind("[ERROR]", 0) == 0) && line.find(fragment) != std::string::npos)
      return true;
    start = end + 1;
  }
  return false;
}

bool EndedNormally(const TourResult& r) {
  return r.exitCode == 0 && r.log.find("Robotablas stopping") != std::string::npos;
}

class HostileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (RobotablasProgram().empty()) GTEST_SKIP() << "run through ctest (ROBOTABLAS_TEST_BINARY_DIR)";
    dir = FreshTempDir("robotablas-hostile");
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir.empty()) {
      fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
      fs::remove_all(dir, ec);
    }
  }
  fs::path dir;
};

std::string Garbage(size_t n) {
  std::string g(n, '\0');
  unsigned x = 12345;
  for (char& c : g) c = char((x = x * 1103515245u + 12345u) >> 16);
  return g;
}

}  // namespace

TEST_F(HostileFiles, BrokenAssetsAreReportedAndEveryScreenStillRuns) {
  const fs::path source = fs::path(ROBOTABLAS_SOURCE_ASSETS);
  // The shipped table with 40,000 extra entries before its closing tag.
  std::string hugeTable;
  {
    std::ifstream in(source / "Idiomas/LanguagesXML.xml");
    hugeTable.assign(std::istreambuf_iterator<char>(in), {});
    std::string filler;
    for (int i = 0; i < 40000; ++i)
      filler += "<Cadena en=\"filler " + std::to_string(i) + "\" es=\"relleno\" ru=\"\xd0\xb7\"/>";
    hugeTable.insert(hugeTable.rfind("</"), filler);
  }
  struct Case {
    const char* file;        // under assets/
    std::string content;     // written in its place; "-" removes it
    const char* reportedAs;  // a warning/error line must hold this ("" when the file is fine)
  };
  const std::string dupTable =
      "<Root><Cadena en=\"Play\" es=\"Uno\"/><Cadena en=\"Play\" es=\"Dos\"/><Cadena en=\"\" es=\"vacio\"/>"
      "<Cadena/><Cadena es=\"sin clave\"/><Cadena en=\"Play\" es=\"\"/></Root>";
  const Case cases[] = {
      {"Idiomas/LanguagesXML.xml", "<Root><Cadena en=\"Play\" es=\"Jug", "LanguagesXML"},
      {"Idiomas/LanguagesXML.xml", Garbage(5000), "LanguagesXML"},
      {"Idiomas/LanguagesXML.xml", "", "LanguagesXML"},
      {"Idiomas/LanguagesXML.xml", "-", "LanguagesXML"},
      {"Idiomas/LanguagesXML.xml", dupTable, ""},
      {"Idiomas/LanguagesXML.xml", hugeTable, ""},
      {"Idiomas/FuentesIdiomas.json", "{\"FuentesIdioma\": 7, \"FuentesIdiomaTMPRO\": [null]}", "FuentesIdiomas"},
      {"Idiomas/FuentesIdiomas.json",
       "{\"FuentesIdioma\": [{\"Idioma\": \"es\", \"Fuente\": \"No Such Font\"}],"
       " \"FuentesIdiomaTMPRO\": [{\"Idioma\": \"es\", \"Fuente\": \"No Such Font SDF\"}]}",
       "No Such"},
      {"data/activities.json", "[{\"kind\": \"TABLE_PRACTICE\"}, {\"variant\": \"one\"}, 5]", "activities"},
      {"data/activities.json", "{", "activities"},
      {"data/gameSettings.json", "{\"pointsPerRight\": \"ten\", \"timeTabla\": -5, \"nEjercicios\": null}",
       "gameSettings"},
      {"data/levelingSystem.json", "{\"expPerLevel\": 0, \"maxLevel\": -3, \"difficulties\": \"x\"}", "levelingSystem"},
      {"data/robotParts.json", "{\"defaults\": {\"HEAD\": \"x\"}, \"headPartsList\": [{\"partID\": \"a\"}]}",
       "robotParts"},
      {"data/robotHorquillas.json", "[{\"minLevel\": \"three\"}, null]", "robotHorquillas"},
      {"data/animations.json", "{\"fadeIn\": {\"duration\": \"long\", \"curve\": 3}}", "animations"},
      {"data/audioEffects.json", "{\"right\": {\"clips\": 12}}", "audioEffects"},
      {"anim/robot.json", Garbage(3000), "robot"},
      {"anim/launchLogo.json", "{\"states\": [{\"name\": 3, \"clip\": {\"tracks\": \"none\"}}]}", "launchLogo"},
      {"sprites/robot", "-", "sprites/robot"},
      {"audio", "-", "audio"},
  };
  // Four games at a time, each on its own copy of the assets.
  constexpr size_t kParallel = 4;
  const size_t count = sizeof cases / sizeof cases[0];
  for (size_t first = 0; first < count; first += kParallel) {
    ChildRun runs[kParallel];
    for (size_t i = first; i < std::min(count, first + kParallel); ++i) {
      const Case& c = cases[i];
      const fs::path assets = dir / ("assets" + std::to_string(i));
      fs::copy(source, assets, fs::copy_options::recursive);
      fs::remove_all(assets / c.file);
      if (c.content != "-") std::ofstream(assets / c.file, std::ios::binary) << c.content;
      ASSERT_TRUE(StartTour(runs[i - first], dir, dir / ("data" + std::to_string(i)), assets));
    }
    for (size_t i = first; i < std::min(count, first + kParallel); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(std::string(c.file) + " #" + std::to_string(i));
      const TourResult r = FinishTour(runs[i - first]);
      EXPECT_TRUE(EndedNormally(r)) << "exit " << r.exitCode << "\n"
                                    << r.log.substr(r.log.size() > 3000 ? r.log.size() - 3000 : 0);
      if (*c.reportedAs) {
        EXPECT_TRUE(Reported(r.log, c.reportedAs)) << r.log.substr(0, 3000);
      }
      fs::remove_all(dir / ("assets" + std::to_string(i)));
    }
  }
}

namespace {
// A store of the game's layout with `rows` rows, in rollback-journal mode so
// the whole of it is in the one file.
void MakeStore(const fs::path& file, int rows) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode=DELETE; CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);"
               "BEGIN;",
               nullptr, nullptr, nullptr);
  for (int i = 0; i < rows; ++i)
    sqlite3_exec(db,
                 ("INSERT INTO prefs VALUES('k" + std::to_string(i) + "', 2, '" + std::string(200, 'v') + "')").c_str(),
                 nullptr, nullptr, nullptr);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file moved aside beside `file`, if any.
fs::path MovedAside(const fs::path& file) {
  for (const auto& e : fs::directory_iterator(file.parent_path()))
    if (e.path().filename().string().rfind(file.filename().string() + ".corrupt-", 0) == 0 &&
        e.path().extension() != ".sqlite3-wal" && e.path().string().find("-wal") == std::string::npos &&
        e.path().string().find("-shm") == std::string::npos)
      return e.path();
  return {};
}
}  // namespace

// A damaged store is set aside whole (never deleted) and replaced; a store
// the game cannot use for now (locked by another program, a folder in its
// place) is left exactly as it is and the run plays from memory.
TEST_F(HostileFiles, BadSavedDataFilesAreSetAsideOrLeftAloneAndTheGamePlaysOn) {
  enum class Then { SetAside, LeftAlone, UsedAsNew };
  struct Case {
    const char* name;
    Then then;
    const char* reported;  // a warning/error line holds this
  };
  const Case cases[] = {{"truncated", Then::SetAside, "moved aside"},
                        {"garbage", Then::SetAside, "moved aside"},
                        {"zero-length", Then::UsedAsNew, ""},
                        {"locked by another program", Then::LeftAlone, "prefs.sqlite3"},
                        {"a folder in its place", Then::LeftAlone, "prefs.sqlite3"},
                        {"read-only", Then::LeftAlone, "prefs.sqlite3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    if (name == "read-only" && geteuid() == 0) continue;  // root writes through any mode bits
    const fs::path data = dir / ("data-" + std::to_string(&c - cases));
    fs::create_directories(data);
    const fs::path file = data / "prefs.sqlite3";
    sqlite3* holder = nullptr;
    if (name == "truncated") {
      MakeStore(file, 400);
      fs::resize_file(file, fs::file_size(file) / 2 + 100);
    } else if (name == "garbage") {
      std::ofstream(file, std::ios::binary) << Garbage(70000);
    } else if (name == "zero-length") {
      std::ofstream(file, std::ios::binary).flush();
    } else if (name == "locked by another program") {
      MakeStore(file, 50);
    } else if (name == "a folder in its place") {
      fs::create_directories(file / "inside");
    } else if (name == "read-only") {
      MakeStore(file, 50);
      fs::permissions(file, fs::perms::owner_read);
      fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    }
    const std::string before = fs::is_regular_file(file) ? FileBytes(file) : std::string();
    if (name == "locked by another program") {
      // Taken after the read above: closing any descriptor of the file drops a process's locks.
      ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
                SQLITE_OK);
    }

    const TourResult r = Tour(dir, data);
    if (holder) sqlite3_close(holder);
    std::error_code ec;
    fs::permissions(data, fs::perms::owner_all, fs::perm_options::add, ec);
    EXPECT_TRUE(EndedNormally(r)) << "exit " << r.exitCode << "\n" << r.log.substr(0, 3000);
    if (*c.reported) {
      EXPECT_TRUE(Reported(r.log, c.reported)) << r.log.substr(0, 3000);
    }
    switch (c.then) {
      case Then::SetAside: {
        const fs::path aside = MovedAside(file);
        ASSERT_FALSE(aside.empty()) << "no file set aside";
        EXPECT_TRUE(FileBytes(aside) == before) << "the damaged file is kept as it was";
        EXPECT_EQ(IntegrityCheck(file), "ok");
        EXPECT_GT(ReadAllRows(file).size(), 10u) << "the fresh store took the tour's saved data";
        break;
      }
      case Then::LeftAlone:
        EXPECT_TRUE(MovedAside(file).empty()) << "a sound file was moved aside";
        if (!before.empty()) {
          EXPECT_TRUE(FileBytes(file) == before) << "the file was changed";
        }
        if (name == "a folder in its place") {
          EXPECT_TRUE(fs::is_directory(file / "inside"));
        }
        break;
      case Then::UsedAsNew:
        EXPECT_TRUE(MovedAside(file).empty());
        EXPECT_EQ(IntegrityCheck(file), "ok");
        EXPECT_GT(ReadAllRows(file).size(), 10u);
        break;
    }
  }
}
