#include "platform/system/Resources.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
std::string& RootRef() {
  static std::string root;
  return root;
}

std::string ExecutableDir() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = 0;
  return fs::path(buf).parent_path().string();
}

std::string Discover() {
  std::vector<std::string> candidates;
  if (const char* env = std::getenv("ROBOTABLAS_ASSETS"); env && *env) candidates.push_back(env);
  // An installed binary (PREFIX/games or PREFIX/bin) uses the assets
  // installed beside it, even where the source tree it was built from still
  // exists (or a package was unpacked into another root); a binary in a build
  // folder has none and uses the source's.
  const std::string exe = ExecutableDir();
  if (!exe.empty()) candidates.push_back(exe + "/../share/games/robotablas");
  candidates.push_back(ROBOTABLAS_SOURCE_ASSETS);
  candidates.push_back(ROBOTABLAS_INSTALL_ASSETS);
  for (auto& c : candidates) {
    std::error_code ec;
    if (fs::is_directory(c, ec)) return fs::weakly_canonical(c, ec).string();
  }
  return ROBOTABLAS_SOURCE_ASSETS;
}
}  // namespace

const std::string& Resources::Root() {
  if (RootRef().empty()) RootRef() = Discover();
  return RootRef();
}

void Resources::SetRoot(const std::string& root) { RootRef() = root; }

std::string Resources::Find(const std::string& path, const std::vector<std::string>& extensions) {
  if (path.empty() || path.find("..") != std::string::npos) return {};
  const fs::path base = fs::path(Root()) / path;
  std::error_code ec;
  if (fs::is_regular_file(base, ec)) return base.string();
  if (!base.has_extension() || !extensions.empty())
    for (auto& ext : extensions) {
      fs::path p = base;
      p += ext;
      if (fs::is_regular_file(p, ec)) return p.string();
    }
  return {};
}

std::optional<std::string> Resources::LoadText(const std::string& path, const std::vector<std::string>& extensions) {
  const std::string full = Find(path, extensions);
  if (full.empty()) return std::nullopt;
  return ReadWhole(full);
}

std::optional<std::string> Resources::ReadWhole(const std::string& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size >= 0) {
    std::string text(size_t(size), '\0');
    in.seekg(0);
    if (in.read(text.data(), size) && in.peek() == std::char_traits<char>::eof()) return text;
    in.clear();
    in.seekg(0);
  }
  // Not a plain file (or it grew meanwhile): as a stream, to its end.
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}
