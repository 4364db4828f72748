#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/system/Log.h"
#include "platform/system/Persist.h"
#include "platform/system/Prefs.h"
#include "platform/system/SafeFile.h"

namespace fs = std::filesystem;

// In the browser the data folder is a copy that is written back to the
// page's storage only when Persist::Changed says so: a saved write that does
// not say it is lost with the tab, and a failed one must not pretend.
namespace {
class PersistAfterWrites : public ::testing::Test {
 public:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "robotablas-persist-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    Log::SetStderr(false);
  }
  void TearDown() override {
    Prefs::OpenInMemory();
    Log::SetStderr(true);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

// How many write-backs `act` asked for.
template <class F>
long ChangesOf(F&& act) {
  const long before = Persist::changes();
  act();
  return Persist::changes() - before;
}
}  // namespace

TEST_F(PersistAfterWrites, EachSavedWriteAsksOnceAndOnlyOnceItLanded) {
  const std::string file = (dir / "prefs.sqlite3").string();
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

TEST_F(PersistAfterWrites, AFileAsksWhenRenamedIntoPlaceNeverWhenItFailed) {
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
