// A child's progress file as anybody could make it, imported: the input is
// the file up to its digest line, which is added when the input ends a line
// (else the file goes as it is), so the lines behind the digest are reached
// too. A refused file leaves the device's children and folder as they were;
// an accepted one is a whole new child.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/Crypto.h"
#include "platform/system/Log.h"
#include "profiles/ChildTransfer.h"
#include "profiles/ProfileStore.h"

namespace fs = std::filesystem;

namespace {
const std::string& Dir() {
  static const std::string dir = [] {
    const fs::path d = fs::temp_directory_path() / ("robotablas-fuzz-child-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    Log::SetStderr(false);
    ProfileStore::Boot(d.string());
    static const std::string kept = d.string();
    std::atexit([] {
      ProfileStore::Shutdown();  // (its record's checking thread ends before the program)
      fs::remove_all(kept);
    });
    return d.string();
  }();
  return dir;
}

size_t FilesIn(const std::string& dir) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename() != "game.log";
  return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = Dir();
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!text.empty() && text.back() == '\n') text += "{\"sha1\":\"" + Crypto::Sha1Base64(text) + "\"}\n";
  const std::string file = dir + "/../robotablas-fuzz-child-" + std::to_string(::getpid()) + ".robotablas";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  const size_t children = ProfileStore::Profiles().size(), files = FilesIn(dir);
  const auto got = ChildTransfer::Import(file);
  if (!got.ok()) {
    if (ProfileStore::Profiles().size() != children || FilesIn(dir) != files) __builtin_trap();
    return 0;
  }
  if (ProfileStore::Profiles().size() != children + 1 || !fs::exists(ProfileStore::PrefsPathFor(got.id)))
    __builtin_trap();
  ProfileStore::Remove(got.id);  // room for the next one
  return 0;
}
