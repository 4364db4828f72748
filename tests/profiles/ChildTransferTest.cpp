// A child's progress carried to another device as one file: the child that
// arrives is the child that left (every value, every answer), signed for its
// new store; a file that is not exactly what the game wrote is refused and
// nothing changes; the device's other children are never touched, and a kill
// in the middle of an import leaves no new child or a whole one.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "model/DataManager.h"
#include "platform/system/Crypto.h"
#include "platform/system/Device.h"
#include "platform/system/Log.h"
#include "platform/system/Prefs.h"
#include "profiles/ChildTransfer.h"
#include "profiles/FactRecorder.h"
#include "profiles/ProfileStore.h"

namespace fs = std::filesystem;

namespace {

// Process id, test name and `what` together keep folders of parallel runs apart. The folder is
// emptied first, so leftovers from an earlier run under the same id can't show up in a comparison.
std::string TempDir(const std::string& what) {
  const fs::path d =
      fs::temp_directory_path() / ("robotablas-carry-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + what);
  fs::remove_all(d);
  fs::create_directories(d);
  return d.string();
}

// Binary mode, because cut and garbage files must come through byte for byte. A file that can't be
// opened gives the same empty string as an empty one.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
// Replaces the whole file. The temporary stream is closed at the end of the statement, so an
// import that follows reads the full text.
void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Every row of a store's prefs table as "type:value".
std::map<std::string, std::string> Rows(const std::string& path) {
  std::map<std::string, std::string> rows;
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  // Read-only, so a missing store is not created by looking at it. If the open or the query fails
  // the map stays empty; the finalize and close below accept null handles.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW) {
      // A NULL column comes back as a null pointer and is kept as empty text after the "type:"
      // prefix.
      const unsigned char* v = sqlite3_column_text(st, 2);
      rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
          std::to_string(sqlite3_column_int(st, 1)) + ":" + (v ? reinterpret_cast<const char*>(v) : "");
    }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

// The values of a store that pass their check with its own token, as the
// game reads them ("type:value text"), and how many do not.
struct Checked {
  // Only values whose check holds, keyed by name.
  std::map<std::string, std::string> values;
  int failing = 0;
};
// A value counts only if a second row, its key followed by `CK`, holds its check; rows without one
// are passed over, which also skips the check rows themselves. Example: a row "0:430" splits into
// type "0" and raw "430", and is kept as "0:430" if the check computed with this store's token
// matches.
Checked CheckedValues(const std::string& path) {
  Checked c;
  const auto rows = Rows(path);
  const auto token = rows.find(DataManager::JUEGO);
  for (const auto& [key, row] : rows) {
    const auto ck = rows.find(key + DataManager::CK);
    if (ck == rows.end()) continue;
    const std::string type = row.substr(0, 1), raw = row.substr(2);
    // Type 1 is a float. The digits SQLite prints need not be those the check was made over, so
    // the number goes back to a float and out through `ValueText` first.
    const std::string text = type == "1" ? DataManager::ValueText(float(std::stod(raw))) : raw;
    // Without a token row every checked value counts as failing. `substr(2)` drops the "type:"
    // prefix that `Rows` puts before the token and the check.
    if (token != rows.end() && DataManager::CheckText(text, token->second.substr(2), key) == ck->second.substr(2))
      c.values[key] = type + ":" + text;
    else
      ++c.failing;
  }
  return c;
}

// Everything in a data folder, file by file (stores by their rows).
std::map<std::string, std::string> FolderState(const std::string& dir) {
  // A snapshot to compare before and after an import. Stores are compared by rows because a
  // database's bytes can differ while its content is the same. The -wal and -shm files come and go
  // with connections, and the log grows by itself, so all three are left out.
  std::map<std::string, std::string> state;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.ends_with(".sqlite3")) {
      for (const auto& [k, v] : Rows(e.path().string())) state[name + "/" + k] = v;
      // Only the time of each answer goes in: enough to notice one added or lost, not one whose
      // other columns changed.
      for (const FactAnswer& f : FactRecorder::ReadFile(e.path().string()))
        state[name + "/answers"] += std::to_string(f.at) + ";";
    } else if (!name.ends_with("-wal") && !name.ends_with("-shm") && name != "game.log") {
      // A folder is noted by name only; what lies inside it is not compared.
      state[name] = fs::is_regular_file(e.path()) ? ReadAll(e.path().string()) : "(folder)";
    }
  }
  return state;
}

// Swaps the last line for a fresh digest of all the lines before it, so that an altered file still
// has a matching digest. The search starts at size - 2 to step over the final newline: for
// "A\nB\nD\n" it finds the newline at 3 and keeps "A\nB\n". The text must end in a newline.
std::string WithDigest(const std::string& text) {
  std::string body = text.substr(0, text.rfind('\n', text.size() - 2) + 1);
  return body + "{\"sha1\":\"" + Crypto::Sha1Base64(body) + "\"}\n";
}
// Changes the first occurrence only. If the text isn't there the test fails, since the case would
// otherwise import an unaltered file.
std::string ReplaceOnce(std::string s, const std::string& what, const std::string& with) {
  const size_t at = s.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  if (at != std::string::npos) s.replace(at, what.size(), with);
  return s;
}

// `home` is the data folder of the device the child leaves, and `away` holds the file that is
// carried. No store is open until a test calls `Boot` or `MakeAnaAndExport`.
class ChildTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Device::OverrideSystemLanguage(SystemLanguage::English);
    home = TempDir("home");
    away = TempDir("away");
    file = away + "/ana" + ChildTransfer::kExtension;
  }
  // The step hook is static and would outlive the test. The store is shut and Prefs moved to
  // memory before the folders go, so nothing still works on files being deleted.
  void TearDown() override {
    ProfileStore::stepForTests = nullptr;
    ProfileStore::Shutdown();
    Prefs::OpenInMemory();
    Device::ClearSystemLanguageOverride();
    fs::remove_all(home);
    fs::remove_all(away);
  }

  // At home: Leo (child 1) and Ana, who has played; Ana's progress exported.
  int MakeAnaAndExport() {
    // The setters act on the child who is playing, so table 2 goes to Leo and everything after
    // `SwitchTo` to Ana. Checks here are EXPECT because ASSERT can't be used in a function that
    // returns a value.
    ProfileStore::Boot(home);
    EXPECT_TRUE(ProfileStore::Rename(1, "Leo"));
    DataManager::SetTableXP(2, 7);
    const auto ana = ProfileStore::Add("Ana", 3);
    EXPECT_TRUE(ana && ProfileStore::SwitchTo(*ana));
    DataManager::SetIdioma("ru");
    DataManager::SetMusic(false);
    DataManager::SetTableXP(7, 430);
    DataManager::SetTableSelectedStatus(8, true);
    DataManager::SetActivityScore(ActivityKind::TABLE_CLEAR_X, 1, 340);
    DataManager::SetCurrentRobotPieceID(RobotPartType::HAT, 3);
    DataManager::SetHasSeenPieceUnlock(RobotPartType::HAT, 3, true);
    DataManager::SetScrollRectLastSinglePlayerHorPos(0.1f);
    DataManager::Guardar("LARGER_TEXT", true);
    FactRecorder::Record({1766000000, "2026-12-17", 7, 8, FactOutcome::Wrong, 4.25, 0, 1});
    // One third has no exact decimal form, so it shows whether seconds survive being written as
    // text; 4.25 and 12.5 would pass even if rounded.
    FactRecorder::Record({1766000009, "2026-12-17", 7, 8, FactOutcome::Right, 1.0 / 3, 1, 2});
    FactRecorder::Record({1766100000, "2026-12-18", 9, 10, FactOutcome::Skipped, 12.5, 0, 1});
    // A value changed outside the game stays behind: it reads as its default there.
    DataManager::SetTableXP(5, 20);
    // `SetTableXP` has just signed 20. Writing 999 straight through Prefs leaves that check in
    // place, so it no longer fits the value.
    Prefs::SetInt(DataManager::TableXPKey(5), 999);
    EXPECT_TRUE(ChildTransfer::Export(*ana, file));
    anaStore = ProfileStore::PrefsPathFor(*ana);
    return *ana;
  }
  // `anaStore` is the path of the original store, which tests read again after the import to
  // compare.
  std::string home, away, file, anaStore;
};

TEST_F(ChildTransferTest, TheChildThatArrivesIsTheChildThatLeft) {
  MakeAnaAndExport();
  Checked left = CheckedValues(anaStore);
  ASSERT_EQ(left.failing, 1) << "the changed experience of table 5";
  const auto leftAnswers = FactRecorder::ReadFile(anaStore);
  // The store at home is closed before another is booted in the same process; its files stay for
  // the comparisons below.
  ProfileStore::Shutdown();

  const std::string other = TempDir("other");  // another device: another install
  ProfileStore::Boot(other);
  const auto got = ChildTransfer::Import(file);
  ASSERT_TRUE(got.ok()) << ChildTransfer::MessageKey(got.refusal);
  EXPECT_EQ(got.name, "Ana");
  // The new install's own first child and the one who arrived.
  ASSERT_EQ(ProfileStore::Profiles().size(), 2u);
  EXPECT_EQ(ProfileStore::Find(got.id)->colour, 3);
  const std::string arrived = ProfileStore::PrefsPathFor(got.id);
  const Checked here = CheckedValues(arrived);
  EXPECT_EQ(here.failing, 0) << "every value signed again for its new store";
  // The values match only if table 5 is missing here too, since its failing check kept it out of
  // `left.values`.
  EXPECT_EQ(here.values, left.values);
  // Each store has its own token, so checks copied as they were would not hold here.
  EXPECT_NE(Rows(arrived)[DataManager::JUEGO], Rows(anaStore)[DataManager::JUEGO]);
  const auto answers = FactRecorder::ReadFile(arrived);
  ASSERT_EQ(answers.size(), leftAnswers.size());
  for (size_t i = 0; i < answers.size(); ++i) {
    EXPECT_EQ(answers[i].at, leftAnswers[i].at);
    EXPECT_EQ(answers[i].day, leftAnswers[i].day);
    // Packs both factors into one number, 7 x 8 as 708, so a swap of the two is noticed as well.
    EXPECT_EQ(answers[i].a * 100 + answers[i].b, leftAnswers[i].a * 100 + leftAnswers[i].b);
    EXPECT_EQ(answers[i].outcome, leftAnswers[i].outcome);
    EXPECT_EQ(answers[i].seconds, leftAnswers[i].seconds);
    EXPECT_EQ(answers[i].variant * 10 + answers[i].players, leftAnswers[i].variant * 10 + leftAnswers[i].players);
  }

  // And the game reads it as her own, with no value falling back, after a restart.
  ProfileStore::Shutdown();
  // Booted again so that the values read below come from disk, not from what the import left in
  // memory.
  ProfileStore::Boot(other);
  ASSERT_TRUE(ProfileStore::SwitchTo(got.id));
  LogCapture log;
  EXPECT_EQ(DataManager::Idioma(), "ru");
  EXPECT_FALSE(DataManager::Music());
  EXPECT_EQ(DataManager::GetTableXP(7), 430);
  // Left behind by the export, so it reads as the default, and the log check below shows that this
  // happens without a "reset" line.
  EXPECT_EQ(DataManager::GetTableXP(5), 0);
  EXPECT_TRUE(DataManager::GetTableSelectedStatus(8));
  EXPECT_EQ(DataManager::GetActivityScore(ActivityKind::TABLE_CLEAR_X, 1), 340);
  EXPECT_EQ(DataManager::GetCurrentRobotPieceID(RobotPartType::HAT), 3);
  EXPECT_TRUE(DataManager::GetHasSeenPieceUnlock(RobotPartType::HAT, 3));
  EXPECT_EQ(DataManager::ScrollRectLastSinglePlayerHorPos(), 0.1f);
  EXPECT_TRUE(DataManager::Existe("LARGER_TEXT", false));
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("reset"), std::string::npos) << line.text;
  EXPECT_EQ(FactRecorder::All().size(), 3u);
  // Not one of the fixture's folders, so `TearDown` won't remove it.
  fs::remove_all(other);
}

TEST_F(ChildTransferTest, BroughtBackHomeSheIsANewChildAndNobodyElseChanges) {
  MakeAnaAndExport();
  const auto before = FolderState(home);
  // A copy, because the import changes the list itself.
  const std::vector<ChildProfile> children = ProfileStore::Profiles();
  const auto got = ChildTransfer::Import(file);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got.name, "Ana 2") << "never merged over the Ana who is here";
  ASSERT_EQ(ProfileStore::Profiles().size(), 3u);
  for (size_t i = 0; i < children.size(); ++i) {
    const ChildProfile& now = ProfileStore::Profiles()[i];
    EXPECT_EQ(std::tie(now.id, now.name, now.colour), std::tie(children[i].id, children[i].name, children[i].colour));
  }
  const auto after = FolderState(home);
  for (const auto& [what, state] : before) {
    // The list of children has to change to name the new one. Everything else that was there must
    // be the same; `at` throws if an entry is gone. New entries are allowed, as the new child
    // brings her own store.
    if (what != "profiles.json") {
      EXPECT_EQ(after.at(what), state) << what;
    }
  }
  EXPECT_EQ(CheckedValues(ProfileStore::PrefsPathFor(got.id)).values, CheckedValues(anaStore).values);
  // Still the child who was playing.
  EXPECT_EQ(ProfileStore::ActiveId(), got.id - 1);
  EXPECT_EQ(DataManager::GetTableXP(7), 430);
}

TEST_F(ChildTransferTest, NamesAreMadeUniqueWithinTheLengthOfAName) {
  ProfileStore::Boot(home);
  ASSERT_TRUE(ProfileStore::Rename(1, "Alexandrinaaaaaa"));  // 16 letters
  ASSERT_TRUE(ProfileStore::Add("Bo", 0));
  ASSERT_TRUE(ProfileStore::Add("Bo 2", 0));
  // Two letters are cut to make room for " 2", so 14 + 2 stays at 16.
  EXPECT_EQ(ProfileStore::UniqueName("Alexandrinaaaaaa"), "Alexandrinaaaa 2");
  // "Bo" and "Bo 2" are both taken, so the number goes up to the first free one. A free name, or
  // an empty one, comes back as it is.
  EXPECT_EQ(ProfileStore::UniqueName("Bo"), "Bo 3");
  EXPECT_EQ(ProfileStore::UniqueName("Zoë"), "Zoë");
  EXPECT_EQ(ProfileStore::UniqueName(""), "");
}

TEST_F(ChildTransferTest, AFileThatIsNotExactlyWhatTheGameWroteIsRefusedAndNothingChanges) {
  MakeAnaAndExport();
  const std::string good = ReadAll(file);
  // The start of table 7's line up to its check, used as the place to alter a value or slip a line
  // in before it.
  const std::string xp = "[\"tablaXP7\",0,430,";
  // Cases built with `WithDigest` carry a matching digest, so the refusal must come from the
  // values' own checks, the shape of a line or the version. The plain edits leave the old digest
  // in place. Lost endings are told apart from changes, even when the cut falls between two whole
  // lines. The garbage case gives its length, 16, because a plain string would stop at the first
  // zero byte.
  struct Case {
    const char* what;
    std::function<std::string()> make;
    ChildTransfer::Refusal refusal;
  } cases[] = {
      {"a value changed", [&] { return ReplaceOnce(good, xp, "[\"tablaXP7\",0,9430,"); },
       ChildTransfer::Refusal::Changed},
      {"a value changed and the digest made again",
       [&] { return WithDigest(ReplaceOnce(good, xp, "[\"tablaXP7\",0,9430,")); }, ChildTransfer::Refusal::Changed},
      {"a value added with a made-up check",
       [&] { return WithDigest(ReplaceOnce(good, xp, "[\"tablaXP9\",0,50,\"AAAAAAAAAAAAAAAAAAAAAAAAAAA=\"]\n" + xp)); },
       ChildTransfer::Refusal::Changed},
      {"an answer changed", [&] { return ReplaceOnce(good, "9,10,2,12.5", "9,10,0,12.5"); },
       ChildTransfer::Refusal::Changed},
      {"the name changed", [&] { return ReplaceOnce(good, "\"Ana\"", "\"Eve\""); }, ChildTransfer::Refusal::Changed},
      {"a line that is no line of ours", [&] { return WithDigest(ReplaceOnce(good, xp, "[1,2,3]\n" + xp)); },
       ChildTransfer::Refusal::Changed},
      {"another version", [&] { return WithDigest(ReplaceOnce(good, "\"version\":1", "\"version\":2")); },
       ChildTransfer::Refusal::OtherVersion},
      {"a line added after its end", [&] { return good + "[\"tablaXP9\",0,50,\"x\"]\n"; },
       ChildTransfer::Refusal::Changed},
      {"a word added after its end", [&] { return good + "more"; }, ChildTransfer::Refusal::Changed},
      {"cut in the middle", [&] { return good.substr(0, good.size() / 2); }, ChildTransfer::Refusal::Truncated},
      {"cut at a line's end", [&] { return good.substr(0, good.rfind('\n', good.size() - 2) + 1); },
       ChildTransfer::Refusal::Truncated},
      {"cut inside its last line", [&] { return good.substr(0, good.size() - 6) + "\n"; },
       ChildTransfer::Refusal::Truncated},
      {"only its first line", [&] { return good.substr(0, good.find('\n') + 1); }, ChildTransfer::Refusal::Truncated},
      {"garbage", [] { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); }, ChildTransfer::Refusal::Foreign},
      {"another program's JSON", [] { return std::string("{\"format\":\"notes\",\"version\":1}\n"); },
       ChildTransfer::Refusal::Foreign},
      {"empty", [] { return std::string(); }, ChildTransfer::Refusal::Foreign},
  };
  // Taken once for all the cases, so anything a refused import leaves behind also shows in those
  // after it.
  const auto before = FolderState(home);
  for (const Case& c : cases) {
    WriteAll(file, c.make());
    const auto got = ChildTransfer::Import(file);
    // Compared as ints so that a failure prints readable numbers.
    EXPECT_EQ(int(got.refusal), int(c.refusal)) << c.what;
    EXPECT_EQ(ProfileStore::Profiles().size(), 2u) << c.what;
    EXPECT_EQ(FolderState(home), before) << c.what;
  }
  // Bigger than any child's progress: refused before it is read.
  { std::ofstream(file, std::ios::binary | std::ios::trunc) << good; }
  // One byte over the limit. The file still begins with the good text, and the rest is filled with
  // zeros.
  fs::resize_file(file, ChildTransfer::kMaxFileBytes + 1);
  EXPECT_EQ(int(ChildTransfer::Import(file).refusal), int(ChildTransfer::Refusal::TooBig));
  EXPECT_EQ(int(ChildTransfer::Import(away + "/none.robotablas").refusal), int(ChildTransfer::Refusal::Unreadable));
  EXPECT_EQ(FolderState(home), before);
  // The untouched file still goes in.
  WriteAll(file, good);
  // Shows that the refusals came from the files and not from something the earlier attempts left
  // behind.
  EXPECT_TRUE(ChildTransfer::Import(file).ok());
}

TEST_F(ChildTransferTest, AtSixChildrenAnImportIsRefusedAndNothingChanges) {
  MakeAnaAndExport();
  while (ProfileStore::Profiles().size() < size_t(ProfileStore::kMaxProfiles)) ASSERT_TRUE(ProfileStore::Add("Kid", 0));
  // Taken after the list is filled, so it already holds the extra children.
  const auto before = FolderState(home);
  EXPECT_EQ(int(ChildTransfer::Import(file).refusal), int(ChildTransfer::Refusal::Full));
  EXPECT_EQ(ProfileStore::Profiles().size(), size_t(ProfileStore::kMaxProfiles));
  EXPECT_EQ(FolderState(home), before);
  // With one child fewer it goes in.
  ASSERT_TRUE(ProfileStore::Remove(ProfileStore::Profiles().back().id));
  EXPECT_TRUE(ChildTransfer::Import(file).ok());
}

// Killed at each step of an import: at the next start there is no new child
// (and nothing of it left in the folder) or a whole one.
TEST_F(ChildTransferTest, AKilledImportLeavesNoNewChildOrAWholeOne) {
  MakeAnaAndExport();
  const auto wanted = CheckedValues(anaStore).values;
  // Closed before any fork: an open SQLite connection must not be carried into a child process.
  ProfileStore::Shutdown();
  // `step` is the name the import reports to `stepForTests`, and `whole` is what the next start
  // must find. Only from "listed" on does the new child count.
  struct Case {
    const char* step;
    bool whole;
  } cases[] = {{"answers", false}, {"made", false}, {"moved", false}, {"listed", true}};
  for (const Case& c : cases) {
    const std::string dir = TempDir(c.step);
    ProfileStore::Boot(dir);
    // A first start and stop creates the files of a fresh install, so `before` holds them and any
    // later difference comes from the import.
    ProfileStore::Shutdown();
    const auto before = FolderState(dir);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Log::SetStderr(false);
      ProfileStore::Boot(dir);
      // Set in the forked process only; the parent's hook stays empty, so its own imports run
      // through.
      ProfileStore::stepForTests = [&](const char* step) {
        // SIGKILL can't be caught, so no destructor runs and the database is not closed.
        if (std::string(step) == c.step) ::kill(::getpid(), SIGKILL);  // no close, no clean-up
      };
      // Coming back from this call means the step was never reached. The process then ends with
      // code 5, without running the test framework's own clean-up, and the parent reports that
      // code as a failure.
      ChildTransfer::Import(file);
      ::_exit(5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << c.step << ": exit code " << WEXITSTATUS(status);

    // This start has to deal with whatever the killed import left.
    ProfileStore::Boot(dir);
    if (c.whole) {
      ASSERT_EQ(ProfileStore::Profiles().size(), 2u) << c.step;
      const ChildProfile& p = ProfileStore::Profiles().back();
      EXPECT_EQ(p.name, "Ana");
      EXPECT_EQ(CheckedValues(ProfileStore::PrefsPathFor(p.id)).values, wanted) << c.step;
      EXPECT_EQ(FactRecorder::ReadFile(ProfileStore::PrefsPathFor(p.id)).size(), 3u) << c.step;
      // A store that counts as a whole child must no longer carry this mark.
      EXPECT_EQ(Rows(ProfileStore::PrefsPathFor(p.id)).count("IMPORT_UNFINISHED"), 0u) << c.step;
    } else {
      EXPECT_EQ(ProfileStore::Profiles().size(), 1u) << c.step;
      // Shut before the folder is compared, then booted again for the import below.
      ProfileStore::Shutdown();
      EXPECT_EQ(FolderState(dir), before) << c.step << ": nothing of the import is left";
      ProfileStore::Boot(dir);
    }
    // And the next import of the same file goes in whole.
    ASSERT_TRUE(ChildTransfer::Import(file).ok()) << c.step;
    // The newest child is last in the list. After "listed" this is a second copy beside the first,
    // with the same values.
    EXPECT_EQ(CheckedValues(ProfileStore::PrefsPathFor(ProfileStore::Profiles().back().id)).values, wanted);
    ProfileStore::Shutdown();
    fs::remove_all(dir);
  }
}

}  // namespace
