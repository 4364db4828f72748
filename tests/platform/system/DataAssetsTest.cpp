/*
 * Runs the JSON asset cache against real files in a fresh temporary directory. The fixture points
 * the resource root there and clears the cache. Each test then writes files under data, reads them
 * through DataAssets and checks what is cached, logged or still alive. The root, the cache and the
 * log setting are shared by the whole process, so TearDown puts them back before it deletes the
 * directory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/system/DataAssets.h"
#include "platform/system/Log.h"
#include "platform/system/Resources.h"

namespace fs = std::filesystem;

namespace {
struct Made {
  int value = 0;
};

class DataAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "robotablas-assets-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs the string's own writable
    // buffer.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    fs::create_directories(dir / "data");
    oldRoot = Resources::Root();
    Resources::SetRoot(dir.string());
    // Drops whatever was cached under the previous root, as assets are looked up by path text
    // alone.
    DataAssets::ClearForTests();
    Log::SetStderr(false);
  }
  void TearDown() override {
    Resources::SetRoot(oldRoot);
    DataAssets::ClearForTests();
    Log::SetStderr(true);
    std::error_code ec;
    // The overload with an error code does not throw if the removal fails.
    fs::remove_all(dir, ec);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next read. An existing file is replaced.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir / "data" / name) << text; }

  fs::path dir;
  std::string oldRoot;
};
}  // namespace

TEST_F(DataAssetsTest, LoadedOnceAndSharedForTheRun) {
  Write("tuning.json", R"({"speed": 3, // comments are allowed
  "name": "x"})");
  const nlohmann::json& a = DataAssets::Json("data/tuning");
  EXPECT_EQ(a.value("speed", 0), 3);
  Write("tuning.json", R"({"speed": 9})");  // later changes to the file are not seen
  // The cache is keyed by the path as written. This spelling is new, so it reads the file as it is
  // now and gets 9, while the short one keeps 3.
  const nlohmann::json& b = DataAssets::Json("data/tuning.json");
  EXPECT_EQ(DataAssets::Json("data/tuning").value("speed", 0), 3);
  EXPECT_EQ(&a, &DataAssets::Json("data/tuning"));
  EXPECT_EQ(b.value("speed", 0), 9) << "another path text is another asset";

  int makes = 0;
  auto make = [&](const nlohmann::json& j) {
    ++makes;
    auto m = std::make_shared<Made>();
    m->value = j.value("speed", -1);
    return m;
  };
  auto first = DataAssets::Get<Made>("data/tuning", make);
  auto second = DataAssets::Get<Made>("data/tuning", make);
  EXPECT_EQ(makes, 1);
  EXPECT_EQ(first.get(), second.get());
  // The object is built from the cached JSON, hence 3 although the file already says 9.
  EXPECT_EQ(first->value, 3);
}

TEST_F(DataAssetsTest, MissingAndMalformedFilesReadAsNullWithOneErrorEach) {
  Write("broken.json", R"({"speed": )");
  LogCapture log;
  EXPECT_TRUE(DataAssets::Json("data/absent").is_null());
  EXPECT_TRUE(DataAssets::Json("data/broken").is_null());
  EXPECT_TRUE(DataAssets::Json("data/absent").is_null());
  // Three reads give two lines: the second read of the absent file is answered from the cache
  // without logging again.
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.Count(LogLevel::Error, "DataAssets: data/absent is missing"), 1);
  EXPECT_TRUE(log.Contains("DataAssets: data/broken: "));
  // The maker is called even for a missing file and receives a null value, which it has to handle.
  auto made = DataAssets::Get<Made>("data/absent", [](const nlohmann::json& j) {
    auto m = std::make_shared<Made>();
    m->value = j.is_null() ? 42 : 0;  // the maker decides what a missing file means
    return m;
  });
  EXPECT_EQ(made->value, 42);
}

TEST_F(DataAssetsTest, ClearingKeepsHandedOutReferencesAlive) {
  Write("tuning.json", R"({"speed": 5})");
  const nlohmann::json& before = DataAssets::Json("data/tuning");
  Write("tuning.json", R"({"speed": 6})");
  // Clearing makes the next read go to the file again, but must not destroy the JSON that the
  // reference above points to.
  DataAssets::ClearForTests();
  EXPECT_EQ(before.value("speed", 0), 5);  // still readable (checked by the sanitizer build)
  EXPECT_EQ(DataAssets::Json("data/tuning").value("speed", 0), 6);
}
