// Whole files read in one go: every byte as it is, whatever its size.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/system/Resources.h"

namespace fs = std::filesystem;

// Writes files of random bytes into a temporary folder named after the process id, reads them back
// through Resources, then makes that folder the assets root to load a text by name alone.
TEST(ResourcesTest, AWholeFileIsReadByteForByteAndAMissingOneIsNot) {
  const fs::path dir = fs::temp_directory_path() / ("robotablas-resources-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::mt19937 rng(7);
  const struct {
    const char* name;
    size_t size;
  } cases[] = {{"empty.txt", 0}, {"one.txt", 1}, {"nul-and-crlf.bin", 300}, {"big.bin", 3 * 65536 + 17}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes(c.size, '\0');
    for (char& b : bytes) b = char(rng());
    // CR, LF and NUL go first: a read that translated line ends or stopped at a zero byte would
    // not match. The length 3 keeps the NUL in the string.
    if (c.size >= 3) bytes.replace(0, 3, std::string("\r\n\0", 3));
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the read.
    std::ofstream(dir / c.name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    const auto read = Resources::ReadWhole((dir / c.name).string());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, bytes);
  }
  EXPECT_FALSE(Resources::ReadWhole((dir / "missing.txt").string()).has_value());
  // Through the assets folder, an extension tried in turn.
  std::ofstream(dir / "Textos.json") << R"({"hola": 1})";
  // The root is shared by the whole process, so it is put back at the end.
  const std::string root = Resources::Root();
  Resources::SetRoot(dir.string());
  EXPECT_EQ(Resources::LoadText("Textos").value_or("?"), R"({"hola": 1})");
  EXPECT_FALSE(Resources::LoadText("Nada").has_value());
  Resources::SetRoot(root);
  fs::remove_all(dir);
}
