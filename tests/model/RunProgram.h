#pragma once
// Runs the built program (ROBOTABLAS_TEST_BINARY_DIR/robotablas, set by ctest)
// with arguments and waits for it; its stderr goes to /dev/null.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

// The program's path; empty when not run through ctest.
inline std::string RobotablasProgram() {
  const char* bin = std::getenv("ROBOTABLAS_TEST_BINARY_DIR");
  return bin ? std::string(bin) + "/robotablas" : std::string();
}

// The exit code, or nullopt when it could not start or did not exit normally.
inline std::optional<int> RunRobotablas(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = {RobotablasProgram()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return std::nullopt;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

// A fresh folder under the temporary directory.
inline std::filesystem::path FreshTempDir(const char* stem) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  return mkdtemp(tmpl.data()) ? std::filesystem::path(tmpl) : std::filesystem::path();
}
