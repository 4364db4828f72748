// The window's size kept between runs in the data folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/WindowMemory.h"

namespace fs = std::filesystem;

namespace {
// Checks that WindowMemory brings a saved size and full-screen flag back from window.json, that
// Load gives nothing for a file it cannot use, and that a refused Save leaves the earlier file as
// it was. Each test works in a TempDir, whose path holds the process id and the test name so that
// tests running side by side do not meet. The folder is cleared before and after use, and is not
// there until Write or Save makes it.
struct TempDir {
  fs::path path = fs::temp_directory_path() / ("robotablas-window-" + std::to_string(getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempDir() { fs::remove_all(path); }
  ~TempDir() { fs::remove_all(path); }
  void Write(const std::string& text) {
    fs::create_directories(path);
    std::ofstream(path / "window.json") << text;
  }
};
}  // namespace

TEST(WindowMemoryTest, SavedSizeAndFullScreenComeBack) {
  TempDir dir;
  EXPECT_FALSE(WindowMemory::Load(dir.path.string())) << "no file yet";
  // The folder is made when missing (a first run with a fresh --data-dir).
  ASSERT_TRUE(WindowMemory::Save((dir.path / "sub").string(), {1366, 700, true}));
  auto p = WindowMemory::Load((dir.path / "sub").string());
  ASSERT_TRUE(p);
  EXPECT_EQ(p->width, 1366);
  EXPECT_EQ(p->height, 700);
  EXPECT_TRUE(p->fullscreen);

  // This save goes over an existing file, so every value, the flag included, has to be replaced.
  ASSERT_TRUE(WindowMemory::Save((dir.path / "sub").string(), {800, 450, false}));
  p = WindowMemory::Load((dir.path / "sub").string());
  ASSERT_TRUE(p);
  EXPECT_EQ(p->width, 800);
  EXPECT_EQ(p->height, 450);
  EXPECT_FALSE(p->fullscreen);
  EXPECT_FALSE(fs::exists(dir.path / "sub" / "window.json.tmp"));
}

TEST(WindowMemoryTest, UnusableFilesAreIgnored) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"", "empty"},
      {"{\"width\": 1280, \"height\"", "cut short"},
      {"[1280, 720]", "not an object"},
      {"{\"width\": 1280}", "no height"},
      {"{\"width\": \"1280\", \"height\": 720}", "a string"},
      {"{\"width\": 1280.5, \"height\": 720}", "not whole"},
      {"{\"width\": 100, \"height\": 720}", "too narrow to play"},
      {"{\"width\": 1280, \"height\": 20}", "too low to play"},
      {"{\"width\": -1280, \"height\": -720}", "negative"},
      {"{\"width\": 99999, \"height\": 720}", "wider than any screen"},
      {"{\"width\": 4294968576, \"height\": 720}", "wraps round to 1280 as an int"},
  };
  for (const auto& c : cases) {
    // Each round gets the same path, as neither the process nor the test changes; the destructor
    // clears it before the next case.
    TempDir dir;
    dir.Write(c.text);
    // The last case is 2^32 + 1280, so the range has to be checked before the number is narrowed
    // to an int.
    EXPECT_FALSE(WindowMemory::Load(dir.path.string())) << c.why;
  }
  // The smallest playable window and a missing full-screen flag are fine.
  TempDir dir;
  dir.Write("{\"width\": 320, \"height\": 180}");
  auto p = WindowMemory::Load(dir.path.string());
  ASSERT_TRUE(p);
  EXPECT_EQ(p->width, 320);
  EXPECT_FALSE(p->fullscreen);
}

TEST(WindowMemoryTest, RefusedSaveLeavesTheOldFile) {
  TempDir dir;
  ASSERT_TRUE(WindowMemory::Save(dir.path.string(), {1280, 720, false}));
  EXPECT_FALSE(WindowMemory::Save(dir.path.string(), {0, 0, false}));
  EXPECT_FALSE(WindowMemory::Save(dir.path.string(), {50000, 720, false}));
  // A data folder that is a file cannot take it either.
  const fs::path notADir = dir.path / "plain-file";
  std::ofstream(notADir) << "x";
  EXPECT_FALSE(WindowMemory::Save(notADir.string(), {1280, 720, false}));
  // Read after all three refusals, so none of them may have touched the first save.
  auto p = WindowMemory::Load(dir.path.string());
  ASSERT_TRUE(p);
  EXPECT_EQ(p->width, 1280);
  EXPECT_EQ(p->height, 720);
}
