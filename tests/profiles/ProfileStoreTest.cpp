// Child profiles: the store a device already had becomes the first child with
// every value kept, each child's saved data and answers stay its own, and the
// list survives a restart and a damaged file.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../platform/system/SleepWatch.h"
#include "model/DataManager.h"
#include "platform/system/Device.h"
#include "platform/system/Prefs.h"
#include "profiles/FactRecorder.h"
#include "profiles/ProfileStore.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own; the process id and the test's name in the path keep
// runs side by side apart.
class ProfileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Device::OverrideSystemLanguage(SystemLanguage::English);
    dir = (fs::temp_directory_path() / ("robotablas-profiles-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name()))
              .string();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // The order matters: the store and Prefs must let go of their files before the folder is
  // deleted, and Prefs moves to memory so that later tests in this process don't work on a deleted
  // file.
  void TearDown() override {
    ProfileStore::Shutdown();
    Prefs::OpenInMemory();
    Device::ClearSystemLanguageOverride();
    fs::remove_all(dir);
  }
  std::string dir;
};

// Every kind of saved value a child has before profiles existed.
struct Saved {
  const char* what;
  std::function<void()> write;
  std::function<bool()> readsBack;
};
// The readers ask DataManager, so they answer for whichever child is playing. Each value written
// here must differ from the game's default, because the test of a new child expects every reader
// to say no. 0.625 is 5/8, exact in binary, so the float can be compared with ==.
std::vector<Saved> EverySavedKind() {
  return {
      {"language", [] { DataManager::SetIdioma("de"); }, [] { return DataManager::Idioma() == "de"; }},
      {"music off", [] { DataManager::SetMusic(false); }, [] { return !DataManager::Music(); }},
      {"sounds off", [] { DataManager::SetSoundEffects(false); }, [] { return !DataManager::SoundEffects(); }},
      {"table XP", [] { DataManager::SetTableXP(7, 4321); }, [] { return DataManager::GetTableXP(7) == 4321; }},
      {"table chosen", [] { DataManager::SetTableSelectedStatus(8, true); },
       [] { return DataManager::GetTableSelectedStatus(8) && DataManager::GetTableSelectedStatus(2); }},
      {"single table", [] { DataManager::SetSingleTableSelected(6); },
       [] { return DataManager::SingleTableSelected() == 6; }},
      {"best score", [] { DataManager::SetActivityScore(ActivityKind::TABLE_CLEAR_X, 1, 340); },
       [] { return DataManager::GetActivityScore(ActivityKind::TABLE_CLEAR_X, 1) == 340; }},
      {"robot piece", [] { DataManager::SetCurrentRobotPieceID(RobotPartType::HAT, 3); },
       [] { return DataManager::GetCurrentRobotPieceID(RobotPartType::HAT) == 3; }},
      {"scroll position", [] { DataManager::SetScrollRectLastSinglePlayerHorPos(0.625f); },
       [] { return DataManager::ScrollRectLastSinglePlayerHorPos() == 0.625f; }},
      {"review counter", [] { DataManager::SetRestLeftBeforeReview(2); },
       [] { return DataManager::RestLeftBeforeReview() == 2; }},
      {"new piece flag", [] { DataManager::SetIsThereANewPiece(true); },
       [] { return DataManager::IsThereANewPiece(); }},
  };
}

TEST_F(ProfileStoreTest, ExistingDataBecomesTheFirstChildWithEveryValueKept) {
  DataManager::Init(dir);  // the game before profiles
  for (const Saved& s : EverySavedKind()) s.write();
  for (const Saved& s : EverySavedKind()) ASSERT_TRUE(s.readsBack()) << s.what;  // stores read defaults too
  const std::string token = Prefs::GetString(DataManager::JUEGO);
  // Counted after the round of reads above, because a read can itself add an entry; an earlier
  // count could differ from the later one with every value kept.
  const int entries = Prefs::Count();
  DataManager::Shutdown();

  ProfileStore::Boot(dir);
  ASSERT_EQ(ProfileStore::Profiles().size(), 1u);
  EXPECT_EQ(ProfileStore::ActiveId(), 1);
  EXPECT_FALSE(ProfileStore::NeedsPicker());
  EXPECT_TRUE(fs::exists(ProfileStore::ListPath()));
  EXPECT_EQ(Prefs::path(), dir + "/prefs.sqlite3");
  EXPECT_EQ(Prefs::GetString(DataManager::JUEGO), token);
  for (const Saved& s : EverySavedKind()) EXPECT_TRUE(s.readsBack()) << s.what;
  // No read fell back (a failed check would have rewritten its entry).
  EXPECT_EQ(Prefs::Count(), entries);

  // And again on the next start, now that the list exists.
  ProfileStore::Shutdown();
  ProfileStore::Boot(dir);
  for (const Saved& s : EverySavedKind()) EXPECT_TRUE(s.readsBack()) << s.what;
}

TEST_F(ProfileStoreTest, EachChildKeepsItsOwnSavedDataAndAnswers) {
  ProfileStore::Boot(dir);
  for (const Saved& s : EverySavedKind()) s.write();
  FactRecorder::Record({1000, "2026-12-20", 7, 8, FactOutcome::Wrong, 4.5, 0, 1});
  const auto ana = ProfileStore::Add("Ana", 3);
  ASSERT_TRUE(ana);
  ASSERT_TRUE(ProfileStore::SwitchTo(*ana));
  EXPECT_TRUE(ProfileStore::NeedsPicker());
  EXPECT_EQ(Prefs::path(), ProfileStore::PrefsPathFor(*ana));
  EXPECT_NE(ProfileStore::PrefsPathFor(*ana), ProfileStore::PrefsPathFor(1));
  // A new child starts from the game's defaults, nothing of the first.
  for (const Saved& s : EverySavedKind()) EXPECT_FALSE(s.readsBack()) << s.what;
  EXPECT_TRUE(FactRecorder::All().empty());
  // Unlike the first child's 4321 XP and hat 3, so a read from the wrong store shows up.
  DataManager::SetTableXP(7, 15);
  DataManager::SetCurrentRobotPieceID(RobotPartType::HAT, 5);
  FactRecorder::Record({2000, "2026-12-21", 3, 4, FactOutcome::Right, 1.5, 1, 2});

  // Each child's robot is read from its own store.
  EXPECT_EQ(ProfileStore::SavedRobotPieces(1)[RobotPartType::HAT], 3);
  EXPECT_EQ(ProfileStore::SavedRobotPieces(*ana)[RobotPartType::HAT], 5);

  ASSERT_TRUE(ProfileStore::SwitchTo(1));
  for (const Saved& s : EverySavedKind()) EXPECT_TRUE(s.readsBack()) << s.what;
  ASSERT_EQ(FactRecorder::All().size(), 1u);
  EXPECT_EQ(FactRecorder::All()[0].a, 7);
  EXPECT_EQ(ProfileStore::SavedRobotPieces(*ana)[RobotPartType::HAT], 5);
  EXPECT_FALSE(ProfileStore::SwitchTo(99));
  EXPECT_EQ(ProfileStore::ActiveId(), 1);
}

TEST_F(ProfileStoreTest, ListNamesAndActiveChildSurviveARestart) {
  ProfileStore::Boot(dir);
  const auto ana = ProfileStore::Add("Ana", 1);
  const auto leo = ProfileStore::Add("  Leo  ", 4);
  ASSERT_TRUE(ana && leo);
  EXPECT_TRUE(ProfileStore::Rename(*ana, "Anita"));
  EXPECT_TRUE(ProfileStore::SetColour(1, 5));
  ASSERT_TRUE(ProfileStore::SwitchTo(*leo));
  DataManager::SetTableXP(4, 99);
  ProfileStore::Shutdown();

  ProfileStore::Boot(dir);
  ASSERT_EQ(ProfileStore::Profiles().size(), 3u);
  EXPECT_EQ(ProfileStore::ActiveId(), *leo);
  // Boot reopens the store of the child who played last, so the 99 comes from Leo's data and not
  // the first child's.
  EXPECT_EQ(DataManager::GetTableXP(4), 99);
  EXPECT_EQ(ProfileStore::Find(*ana)->name, "Anita");
  EXPECT_EQ(ProfileStore::Find(*leo)->name, "Leo");
  EXPECT_EQ(ProfileStore::Find(*leo)->colour, 4);
  EXPECT_EQ(ProfileStore::Find(1)->colour, 5);
  EXPECT_FALSE(fs::exists(ProfileStore::ListPath() + ".tmp"));
}

TEST_F(ProfileStoreTest, AtMostSixChildrenAndTheLastOneStays) {
  ProfileStore::Boot(dir);
  std::vector<int> ids{1};
  // Child 1 exists from Boot on, so starting at 2 fills the list exactly to kMaxProfiles.
  for (int i = 2; i <= ProfileStore::kMaxProfiles; ++i) {
    const auto id = ProfileStore::Add("Child " + std::to_string(i), i - 1);
    ASSERT_TRUE(id);
    ids.push_back(*id);
  }
  EXPECT_FALSE(ProfileStore::Add("Seventh", 0));
  EXPECT_FALSE(ProfileStore::Add("   ", 0));
  EXPECT_FALSE(ProfileStore::Rename(ids[1], "\t"));

  // Deleting the child who plays opens the first one left and removes its data.
  ASSERT_TRUE(ProfileStore::SwitchTo(ids[2]));
  DataManager::SetTableXP(3, 70);
  const std::string deletedFile = ProfileStore::PrefsPathFor(ids[2]);
  ASSERT_TRUE(ProfileStore::Remove(ids[2]));
  EXPECT_EQ(ProfileStore::ActiveId(), 1);
  EXPECT_FALSE(fs::exists(deletedFile));
  // Ids are never given twice, so a new child never meets old data.
  const auto again = ProfileStore::Add("New", 0);
  ASSERT_TRUE(again);
  EXPECT_GT(*again, ids.back());
  ASSERT_TRUE(ProfileStore::SwitchTo(*again));
  EXPECT_EQ(DataManager::GetTableXP(3), 0);

  // ids[2] is gone already, which is why Find is asked first. Afterwards only child 1 and the new
  // one, who is playing, are left.
  for (int id : std::vector<int>(ids.begin(), ids.end()))
    if (ProfileStore::Find(id) && id != 1) {
      ASSERT_TRUE(ProfileStore::Remove(id));
    }
  ASSERT_TRUE(ProfileStore::Remove(*again));
  ASSERT_EQ(ProfileStore::Profiles().size(), 1u);
  EXPECT_FALSE(ProfileStore::Remove(1));
  EXPECT_FALSE(ProfileStore::Remove(42));
}

TEST_F(ProfileStoreTest, ADamagedListFallsBackToTheFirstChildsData) {
  // Four kinds of damage: text that isn't JSON, an array where an object belongs, an empty list,
  // and a child with a negative id.
  for (const char* text : {"{not json", "[]", "{\"profiles\": []}", "{\"profiles\": [{\"id\": -3}]}"}) {
    SCOPED_TRACE(text);
    // Closes what the round before opened, so its files can be deleted. In the first round nothing
    // has been booted yet, so Shutdown must allow that.
    ProfileStore::Shutdown();
    fs::remove_all(dir);
    // Init has to make the folder again, since it was just deleted and the list is written into it
    // below.
    DataManager::Init(dir);
    DataManager::SetTableXP(5, 800);
    DataManager::Shutdown();
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // Boot reads it.
    std::ofstream(dir + "/profiles.json") << text;
    ProfileStore::Boot(dir);
    ASSERT_EQ(ProfileStore::Profiles().size(), 1u);
    EXPECT_EQ(ProfileStore::ActiveId(), 1);
    EXPECT_EQ(DataManager::GetTableXP(5), 800);
  }
}

TEST_F(ProfileStoreTest, AnotherChildsRobotPieceWithABrokenCheckReadsAsNone) {
  ProfileStore::Boot(dir);
  const auto ana = ProfileStore::Add("Ana", 2);
  ASSERT_TRUE(ProfileStore::SwitchTo(*ana));
  DataManager::SetCurrentRobotPieceID(RobotPartType::HEAD, 4);
  DataManager::SetCurrentRobotPieceID(RobotPartType::BODY, 2);
  // Leaves Ana's store before it is edited from outside, and makes her a child who isn't playing,
  // which is the case under test.
  ASSERT_TRUE(ProfileStore::SwitchTo(1));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(ProfileStore::PrefsPathFor(*ana).c_str(), &db), SQLITE_OK);
  // Changes the value without DataManager and leaves its check as it was. The update must hit the
  // row for the 4 to read as 0 below: sqlite3_exec returns SQLITE_OK even when no row matches.
  const std::string sql =
      "UPDATE prefs SET value=9 WHERE key='" + DataManager::RobotPieceKey(RobotPartType::HEAD) + "'";
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  auto pieces = ProfileStore::SavedRobotPieces(*ana);
  EXPECT_EQ(pieces[RobotPartType::HEAD], 0);
  EXPECT_EQ(pieces[RobotPartType::BODY], 2);
}

// The limit is 16 characters, not bytes: "Ñandú Pérez Góme" has 16 characters but 20 bytes in
// UTF-8. The cut is followed by a trim: the 16th character of "Ana María de la Paz" is a space, so
// 15 remain. A line break inside a name is dropped without leaving a space, and bytes that aren't
// UTF-8 vanish.
TEST(ProfileNames, AreTrimmedCleanedAndCut) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"Ana", "Ana"},
      {"  Leo \t", "Leo"},
      {"Jo\nsé", "José"},
      {"Ñandú Pérez Gómez Ruiz", "Ñandú Pérez Góme"},
      {"Ana María de la Paz", "Ana María de la"},
      {"\xff\xfe", ""},
      {"", ""},
      {"Саша", "Саша"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProfileStore::CleanName(c.in), c.out) << c.in;
}

}  // namespace

namespace {

// Another program holding a write transaction on the child's store: no
// answer waits for it on the game's thread. They wait in memory, go in with
// the next answer once it is free, and what still waits when the store
// closes is written at exit.
TEST(FactRecords, ABusyStoreNeverKeepsAnAnswerWaiting) {
  const std::string dir =
      (fs::temp_directory_path() / ("robotablas-facts-busy-" + std::to_string(::getpid()))).string();
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = dir + "/prefs.sqlite3";
  // i sets both the time (1000 + i) and the second factor, so the order of the answers can be read
  // back from the file.
  const auto answer = [](int i) { return FactAnswer{1000 + i, "2026-12-22", 3, 1 + i, FactOutcome::Right, 1.5, 0, 1}; };
  SleepWatch watch;  // before the records' connection opens
  ASSERT_TRUE(FactRecorder::Open(path));
  EXPECT_TRUE(FactRecorder::Record(answer(0)));
  sqlite3* other = nullptr;
  // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing a row; a plain BEGIN would
  // take it only at the first write. A failed ASSERT in here leaves the lambda, not the test.
  const auto hold = [&] {
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  };
  const auto release = [&] {
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  };
  hold();
  // False means not in the file yet, not lost: answers 1 and 2 wait in memory.
  EXPECT_FALSE(FactRecorder::Record(answer(1)));
  EXPECT_FALSE(FactRecorder::Record(answer(2)));
  EXPECT_EQ(watch.SleepsOn(), 0) << "an answer waited for the other program";
  release();
  // The first Record after the release writes 1 and 2 ahead of 3, so with answer 0 the file holds
  // four.
  EXPECT_TRUE(FactRecorder::Record(answer(3)));
  EXPECT_EQ(FactRecorder::ReadFile(path).size(), 4u);

  hold();
  EXPECT_FALSE(FactRecorder::Record(answer(4)));
  // Closing while the lock is held may not wait either; answer 4 stays in memory after the store
  // is closed.
  FactRecorder::Close();  // a child switch, or the end of the run
  EXPECT_EQ(watch.SleepsOn(), 0);
  release();
  FactRecorder::WriteLeftovers(5);
  const auto got = FactRecorder::ReadFile(path);
  ASSERT_EQ(got.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(got[size_t(i)].at, 1000 + i) << "in the order given";
  fs::remove_all(dir);
}

// A process killed right after answering keeps every answer it recorded.
TEST(FactRecords, SurviveTheProgramBeingKilled) {
  const std::string dir =
      (fs::temp_directory_path() / ("robotablas-facts-kill-" + std::to_string(::getpid()))).string();
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = dir + "/prefs.sqlite3";
  constexpr int kAnswers = 40;
  // Forked before the records are opened, since an SQLite connection must not be carried across a
  // fork. The child uses no ASSERT, which would return into the test runner in a second process,
  // and leaves by _exit, which skips exit handlers. Its codes say which step failed: 3 for
  // opening, 4 for recording, 5 for outliving the kill.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!FactRecorder::Open(path)) ::_exit(3);
    for (int i = 0; i < kAnswers; ++i)
      if (!FactRecorder::Record({1000 + i, "2026-12-22", 1 + i % 9, 1 + i % 10, FactOutcome(i % 3), 0.5 * i, 0, 1}))
        ::_exit(4);
    ::kill(::getpid(), SIGKILL);  // no close, no checkpoint
    ::_exit(5);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exit code " << WEXITSTATUS(status);
  // Read only after waitpid has seen the child end, so nothing can still be added to the file.
  const auto got = FactRecorder::ReadFile(path);
  ASSERT_EQ(got.size(), size_t(kAnswers));
  for (int i = 0; i < kAnswers; ++i) {
    EXPECT_EQ(got[size_t(i)].at, 1000 + i);
    EXPECT_EQ(got[size_t(i)].outcome, FactOutcome(i % 3));
  }
  fs::remove_all(dir);
}

}  // namespace
