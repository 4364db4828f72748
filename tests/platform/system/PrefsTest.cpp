#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SleepWatch.h"
#include "platform/system/Log.h"
#include "platform/system/Persist.h"
#include "platform/system/Prefs.h"
#include "platform/system/SafeFile.h"

namespace fs = std::filesystem;

namespace {
class PrefsFile : public ::testing::Test {
 public:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "robotablas-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    file = (dir / "prefs.sqlite3").string();
    Log::SetStderr(false);
  }
  void TearDown() override {
    Prefs::OpenInMemory();
    Log::SetStderr(true);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Files in the folder whose name starts with `prefix`.
  std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    return out;
  }

  // Rows as the database file holds them, read without the store.
  struct Row {
    int type;
    std::string value;
  };
  std::map<std::string, Row> RawRows() const {
    std::map<std::string, Row> rows;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr), SQLITE_OK);
    while (st && sqlite3_step(st) == SQLITE_ROW)
      rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = {
          sqlite3_column_int(st, 1), reinterpret_cast<const char*>(sqlite3_column_text(st, 2))};
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
  }

  void WriteFile(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

  fs::path dir;
  std::string file;
};
}  // namespace

TEST_F(PrefsFile, ValuesSurviveAReopenWithTheirTypes) {
  ASSERT_TRUE(Prefs::Open(file));
  EXPECT_TRUE(Prefs::persistent());
  Prefs::SetInt("count", -42);
  Prefs::SetFloat("pos", 0.1f);
  Prefs::SetString("name", "ni\xC3\xB1o");
  Prefs::SetString("empty", "");
  Prefs::SetInt("gone", 1);
  Prefs::DeleteKey("gone");
  Prefs::Close();

  const auto rows = RawRows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows.at("count").type, 0);
  EXPECT_EQ(rows.at("pos").type, 1);
  EXPECT_EQ(rows.at("name").type, 2);

  ASSERT_TRUE(Prefs::Open(file));
  EXPECT_EQ(Prefs::GetInt("count"), -42);
  EXPECT_EQ(Prefs::GetFloat("pos"), 0.1f);  // exactly the float that was written
  EXPECT_EQ(Prefs::GetString("name"), "ni\xC3\xB1o");
  EXPECT_TRUE(Prefs::HasKey("empty"));
  EXPECT_FALSE(Prefs::HasKey("gone"));
  EXPECT_EQ(Prefs::Count(), 4);
}

TEST_F(PrefsFile, AGetOfAnotherTypeReadsAsAbsent) {
  Prefs::OpenInMemory();
  Prefs::SetString("k", "12");
  EXPECT_EQ(Prefs::GetInt("k", 7), 7);
  EXPECT_EQ(Prefs::GetFloat("k", 1.5f), 1.5f);
  Prefs::SetInt("k", 12);  // a new type replaces the old
  EXPECT_EQ(Prefs::GetInt("k"), 12);
  EXPECT_EQ(Prefs::GetString("k", "none"), "none");
  EXPECT_EQ(Prefs::GetInt("missing", -1), -1);
  EXPECT_EQ(Prefs::GetString("missing"), "");
}

TEST_F(PrefsFile, SaveFoldsTheJournalIntoTheDatabase) {
  ASSERT_TRUE(Prefs::Open(file));
  for (int i = 0; i < 50; ++i) Prefs::SetInt("k" + std::to_string(i), i);
  ASSERT_GT(fs::file_size(file + "-wal"), 0u);
  Prefs::Save();
  EXPECT_EQ(fs::file_size(file + "-wal"), 0u);
  EXPECT_EQ(RawRows().size(), 50u);
}

TEST_F(PrefsFile, ABadFileIsMovedAsideAndAFreshStoreTakesItsPlace) {
  struct Case {
    const char* what;
    std::function<void(PrefsFile&)> spoil;
  } cases[] = {
      {"text", [](PrefsFile& t) { t.WriteFile("this is not a database, just a note\n"); }},
      {"damaged pages",
       [](PrefsFile& t) {
         ASSERT_TRUE(Prefs::Open(t.file));
         for (int i = 0; i < 400; ++i) Prefs::SetString("key" + std::to_string(i), std::string(200, 'x'));
         Prefs::Close();
         // Keep the header, scribble over the pages behind it.
         std::fstream f(t.file, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(4096);
         f << std::string(20000, '\x5A');
       }},
      {"another layout",
       [](PrefsFile& t) {
         sqlite3* db = nullptr;
         sqlite3_open(t.file.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE prefs(a, b)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& p : FilesStartingWith("prefs")) fs::remove(p);
    c.spoil(*this);
    const auto spoiled = fs::file_size(file);
    LogCapture log;
    EXPECT_TRUE(Prefs::Open(file));
    EXPECT_TRUE(log.Contains("moved aside to " + file + ".corrupt-"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    const auto aside = FilesStartingWith("prefs.sqlite3.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fs::file_size(aside[0]), spoiled);  // kept whole for whoever wants to look
    EXPECT_EQ(Prefs::Count(), 0);
    Prefs::SetInt("after", 5);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(file));
    EXPECT_EQ(Prefs::GetInt("after"), 5);
    Prefs::Close();
  }
}

TEST_F(PrefsFile, AnEmptyFileIsAFreshStoreNotACorruptOne) {
  WriteFile("");
  LogCapture log;
  ASSERT_TRUE(Prefs::Open(file));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(FilesStartingWith("prefs.sqlite3.corrupt-").empty());
}

TEST_F(PrefsFile, AFolderInThePlaceOfTheFileLeavesTheGameInMemory) {
  fs::create_directory(file);
  LogCapture log;
  EXPECT_FALSE(Prefs::Open(file));
  EXPECT_EQ(log.Count(LogLevel::Error, "Prefs: cannot use " + file +
                                           " (unable to open database file); saved data lives in memory for this run"),
            1);
  EXPECT_TRUE(fs::is_directory(file));  // not moved
  Prefs::SetInt("k", 3);
  EXPECT_EQ(Prefs::GetInt("k"), 3);
  EXPECT_FALSE(Prefs::persistent());
}

TEST_F(PrefsFile, AFullDiskKeepsTheGameGoingAndCatchesUpLater) {
  ASSERT_TRUE(Prefs::Open(file));
  Prefs::SetInt("before", 1);
  Prefs::LimitFileSizeForTests(3);
  LogCapture log;
  for (int i = 0; i < 300; ++i) Prefs::SetString("big" + std::to_string(i), std::string(100, 'y'));
  EXPECT_FALSE(Prefs::persistent());
  EXPECT_EQ(log.lines().size(), 1u);  // one line, not one per write
  EXPECT_TRUE(log.Contains("keeping saved data in memory"));
  EXPECT_EQ(Prefs::GetString("big299"), std::string(100, 'y'));  // play goes on from memory

  Prefs::LimitFileSizeForTests(1000000);
  Prefs::SetInt("after", 2);
  EXPECT_TRUE(Prefs::persistent());
  Prefs::Close();
  const auto rows = RawRows();
  EXPECT_EQ(rows.size(), 302u);
  EXPECT_EQ(rows.count("big299"), 1u);
  EXPECT_EQ(rows.at("after").value, "2");
}

// A disk that refuses, takes, and refuses writes again (as a full one does
// when a commit frees a little room) is said once with its cause and once
// when writes land again, not once per turn.
TEST_F(PrefsFile, ARefusingDiskIsSaidOnceWithItsCauseAndOnceWhenWritesLandAgain) {
  ASSERT_TRUE(Prefs::Open(file));
  LogCapture log;
  for (int round = 0; round < 4; ++round) {
    Prefs::LimitFileSizeForTests(3);
    for (int i = 0; i < 100; ++i) {
      Prefs::Batch pair;  // a value and its check, as saved data writes them
      Prefs::SetString("v" + std::to_string(round) + "-" + std::to_string(i), std::string(100, 'y'));
      Prefs::SetString("v" + std::to_string(round) + "-" + std::to_string(i) + "CK", std::string(28, 'c'));
    }
    Prefs::LimitFileSizeForTests(1000000);
    Prefs::SetInt("round", round);
    EXPECT_TRUE(Prefs::persistent()) << round;
  }
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].text,
            "Prefs: cannot write " + file +
                " (database or disk is full); keeping saved data in memory until the disk takes writes again");
  EXPECT_EQ(log.lines()[1].text, "Prefs: saved data written again to " + file);
  Prefs::Close();
  EXPECT_EQ(RawRows().size(), 801u);
}

// Another program holding an ordinary write transaction on the file: no
// write (a batch, a single value, a commit) waits for it on the caller's
// thread; play goes on from memory and every change lands once it is free.
TEST_F(PrefsFile, ABusyStoreNeverKeepsTheCallerWaitingAndCatchesUpOnceFree) {
  SleepWatch watch;  // before the store's connection opens
  ASSERT_TRUE(Prefs::Open(file));
  Prefs::SetInt("before", 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  LogCapture log;
  for (int i = 0; i < 50; ++i) {
    Prefs::Batch pair;
    Prefs::SetInt("n" + std::to_string(i), i);
    Prefs::SetString("n" + std::to_string(i) + "CK", "c" + std::to_string(i));
  }
  Prefs::SetInt("before", 2);
  Prefs::DeleteKey("n0");
  Prefs::Save();
  EXPECT_EQ(watch.SleepsOn(), 0) << "a write waited for the other program";
  EXPECT_FALSE(Prefs::persistent());
  EXPECT_EQ(Prefs::GetInt("n49"), 49);  // play goes on from memory
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
  EXPECT_EQ(log.lines()[0].text, "Prefs: " + file +
                                     " is busy (another program is writing to it); playing from memory and saving as "
                                     "soon as it is free");

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(Prefs::WaitForPendingWrites(30));
  EXPECT_EQ(log.Count(LogLevel::Info, "Prefs: " + file + " is free again; saved data written to it"), 1);
  Prefs::SetInt("after", 3);
  EXPECT_TRUE(Prefs::persistent());
  Prefs::Close();
  const auto rows = RawRows();
  EXPECT_EQ(rows.size(), 101u);
  EXPECT_EQ(rows.count("n0"), 0u);
  EXPECT_EQ(rows.at("n49").value, "49");
  EXPECT_EQ(rows.at("n49CK").value, "c49");
  EXPECT_EQ(rows.at("before").value, "2");
  EXPECT_EQ(rows.at("after").value, "3");
}

// A child switch while the file is busy: the writes keep catching up, and
// opening the file again starts from them, not from what the disk still holds.
TEST_F(PrefsFile, WritesStillWaitingForABusyFileAreWhatItsNextOpenReads) {
  ASSERT_TRUE(Prefs::Open(file));
  Prefs::SetInt("xp", 10);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  Prefs::SetInt("xp", 20);
  Prefs::Close();
  ASSERT_TRUE(Prefs::Open((dir / "another.sqlite3").string()));
  ASSERT_TRUE(Prefs::Open(file));
  EXPECT_EQ(Prefs::GetInt("xp"), 20);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(Prefs::WaitForPendingWrites(30));
  Prefs::Close();
  EXPECT_EQ(RawRows().at("xp").value, "20");
}

// Rows the store cannot read as one of its kinds read as absent, yet are
// known to be there until a write replaces them.
TEST_F(PrefsFile, RowsOfNoKnownKindReadAsAbsentButAreThere) {
  ASSERT_TRUE(Prefs::Open(file));
  Prefs::SetInt("typed9", 1);
  Prefs::SetInt("huge", 1);
  Prefs::SetString("long", "x");
  Prefs::Close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "UPDATE prefs SET type=9 WHERE key='typed9';"
                         "UPDATE prefs SET value=1099511627776 WHERE key='huge';"
                         "UPDATE prefs SET value=printf('%.*c', 2000000, 'x') WHERE key='long';",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  ASSERT_TRUE(Prefs::Open(file));
  for (const char* key : {"typed9", "huge", "long"}) {
    EXPECT_FALSE(Prefs::HasKey(key)) << key;
    EXPECT_TRUE(Prefs::HasEntry(key)) << key;
    EXPECT_EQ(Prefs::GetInt(key, -1), -1) << key;
    EXPECT_EQ(Prefs::GetString(key, "-"), "-") << key;
  }
  Prefs::SetInt("huge", 5);
  EXPECT_TRUE(Prefs::HasKey("huge"));
  Prefs::Close();
  EXPECT_EQ(RawRows().at("huge").value, "5");
}

// A writer killed with SIGKILL in the middle of its writes loses none of the
// writes that had returned.
TEST_F(PrefsFile, EveryReturnedWriteSurvivesAKilledWriter) {
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipefd[0]);
    Prefs::Open(file);
    for (int i = 0; i < 1000000; ++i) {
      Prefs::SetInt("n" + std::to_string(i), i * 7);
      Prefs::SetInt("last", i);
      if (write(pipefd[1], &i, sizeof i) != sizeof i) _exit(2);
    }
    _exit(0);
  }
  close(pipefd[1]);
  int acked = -1, got = 0;
  while (acked < 2000 && (got = int(read(pipefd[0], &acked, sizeof acked))) == sizeof acked) {
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(pipefd[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";
  ASSERT_GE(acked, 2000);

  LogCapture log;
  ASSERT_TRUE(Prefs::Open(file));
  EXPECT_TRUE(log.lines().empty());
  for (int i = 0; i <= acked; ++i) ASSERT_EQ(Prefs::GetInt("n" + std::to_string(i), -1), i * 7) << i;
  EXPECT_GE(Prefs::GetInt("last"), acked);
}

// In the browser the data folder is a copy that is written back to the
// page's storage only when Persist::Changed says so: a saved write that does
// not say it is lost with the tab, and a failed one must not pretend.
namespace {
// How many write-backs `act` asked for.
template <class F>
long ChangesOf(F&& act) {
  const long before = Persist::changes();
  act();
  return Persist::changes() - before;
}
}  // namespace

TEST_F(PrefsFile, EachSavedWriteAsksForAWriteBackOnceItLanded) {
  ASSERT_TRUE(Prefs::Open(file));
  EXPECT_EQ(ChangesOf([] { Prefs::SetInt("a", 1); }), 1);
  EXPECT_EQ(ChangesOf([] { Prefs::DeleteKey("a"); }), 1);
  EXPECT_EQ(ChangesOf([] {
              Prefs::Batch pair;
              Prefs::SetInt("b", 2);
              Prefs::SetString("bCK", "x");
            }),
            1);
  // Inside a batch nothing has landed yet: the ask waits for the commit.
  {
    Prefs::Batch open;
    EXPECT_EQ(ChangesOf([] { Prefs::SetInt("c", 3); }), 0);
  }

  // Another program holds the file: nothing lands, nothing is asked; the
  // catch-up asks once it has written them.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const long beforeBusy = Persist::changes();
  Prefs::SetInt("d", 4);
  EXPECT_EQ(Persist::changes(), beforeBusy);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_TRUE(Prefs::WaitForPendingWrites(30));
  EXPECT_GT(Persist::changes(), beforeBusy);
}

TEST_F(PrefsFile, AFileAsksForAWriteBackWhenRenamedIntoPlaceNeverWhenItFailed) {
  struct Case {
    const char* what;
    fs::path path;
    long changes;
  } cases[] = {
      {"a new file", dir / "profiles.json", 1},
      {"the same file again", dir / "profiles.json", 1},
      {"into a folder that is not there", dir / "missing" / "profiles.json", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChangesOf([&] { SafeFile::WriteAtomically(c.path.string(), "{}", /*sync=*/false); }), c.changes)
        << c.what;
}
