#pragma once
// Runs the built program as a child whose log (stderr) comes back through a
// pipe, so a test can SIGKILL it right after its N-th log line, after its
// N-th write, or standing still at a moment of game time its script names:
// kill points chosen by progress, not by a clock. Also the read-only look at
// a prefs.sqlite3 that the kill and restart tests share.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../model/RunProgram.h"
#include "model/DataManager.h"

struct ChildRun {
  pid_t pid = -1;
  int logFd = -1;
  std::string log;  // everything read so far
  int lines = 0;
};

inline bool StartRobotablas(ChildRun& run, const std::vector<std::string>& arguments) {
  std::vector<std::string> args = {RobotablasProgram()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const int rc = posix_spawn(&run.pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }
  run.logFd = fds[0];
  return true;
}

// Reads the child's log until it has printed `lines` lines in all (or closed
// its end). True when that many lines came.
inline bool ReadLogLines(ChildRun& run, int lines) {
  char buf[4096];
  while (run.lines < lines) {
    const ssize_t n = read(run.logFd, buf, sizeof buf);
    if (n <= 0) return false;
    for (ssize_t i = 0; i < n; ++i)
      if (buf[i] == '\n') ++run.lines;
    run.log.append(buf, static_cast<size_t>(n));
  }
  return true;
}

// Waits for the child; the exit code, or -signal when a signal ended it.
inline int FinishRun(ChildRun& run) {
  ReadLogLines(run, 1 << 30);  // drain to end of file
  close(run.logFd);
  int status = 0;
  waitpid(run.pid, &status, 0);
  run.pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1000;
}

// Waits until the files of `dir` have been modified `writes` times in all
// (counted by inotify, so the kill lands among the game's own writes) or the
// child has closed its log. Returns the number of modifications seen.
inline int WaitForWrites(ChildRun& run, int inotifyFd, int writes) {
  int seen = 0;
  alignas(inotify_event) char buf[8192];
  while (seen < writes) {
    pollfd fds[2] = {{inotifyFd, POLLIN, 0}, {run.logFd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) break;
    if (fds[0].revents & POLLIN) {
      const ssize_t n = read(inotifyFd, buf, sizeof buf);
      for (ssize_t off = 0; off < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + off);
        if (e->mask & IN_MODIFY) ++seen;
        off += ssize_t(sizeof(inotify_event) + e->len);
      }
      continue;
    }
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      char b[4096];
      const ssize_t n = read(run.logFd, b, sizeof b);
      if (n <= 0) break;
      run.log.append(b, size_t(n));
    }
  }
  return seen;
}

// Holds the child at a `screenshot FIFO.png` command of its script: the
// picture goes into a named pipe (made here) that is never read and holds
// only one page, so the game stands still inside that command, at exactly
// the game time of that script line, until it is killed. The log is drained
// meanwhile. True once the child is held there; false when it ended first.
inline bool HoldAtScreenshot(ChildRun& run, const std::filesystem::path& fifo, int& fifoFd) {
  fifoFd = -1;
  if (mkfifo(fifo.c_str(), 0600) != 0) return false;
  // Opened before the child gets there, so its own open does not wait.
  fifoFd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fifoFd < 0) return false;
  fcntl(fifoFd, F_SETPIPE_SZ, 4096);
  for (;;) {
    pollfd fds[2] = {{fifoFd, POLLIN, 0}, {run.logFd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) return false;
    if (fds[0].revents & POLLIN) return true;  // the picture has started: the pipe is full at once
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      char b[4096];
      const ssize_t n = read(run.logFd, b, sizeof b);
      if (n <= 0) return false;
      run.log.append(b, size_t(n));
    }
  }
}

inline int KillRun(ChildRun& run) {
  kill(run.pid, SIGKILL);
  return FinishRun(run);
}

// One stored row: its type (0 int, 1 float, 2 string) and value as text.
struct StoredRow {
  int type = -1;
  std::string text;
};

inline std::map<std::string, StoredRow> ReadAllRows(const std::filesystem::path& file) {
  std::map<std::string, StoredRow> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* v = sqlite3_column_text(st, 2);
        rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = {sqlite3_column_int(st, 1),
                                                                           v ? reinterpret_cast<const char*>(v) : ""};
      }
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return rows;
}

// SQLite's own verdict on the file: "ok" when sound.
inline std::string IntegrityCheck(const std::filesystem::path& file) {
  std::string verdict = "cannot open";
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
      verdict.clear();
      while (sqlite3_step(st) == SQLITE_ROW) verdict += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    } else {
      verdict = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return verdict;
}

// Whether the ROBOTABLAS_LONG_TESTS campaign is on (tools/test.sh --long).
inline bool LongTests() {
  const char* v = std::getenv("ROBOTABLAS_LONG_TESTS");
  return v && *v && std::string(v) != "0";
}

// Keys whose check entry (key + "CK") does not match their value.
inline std::vector<std::string> TornValues(const std::map<std::string, StoredRow>& rows) {
  std::vector<std::string> torn;
  const auto token = rows.find(DataManager::JUEGO);
  for (const auto& [key, row] : rows) {
    const auto ck = rows.find(key + DataManager::CK);
    if (ck == rows.end()) continue;
    // A float's check covers the game's own text of it, not SQLite's.
    const std::string text = row.type == 1 ? DataManager::ValueText(float(std::stod(row.text))) : row.text;
    if (token == rows.end() || DataManager::CheckText(text, token->second.text, key) != ck->second.text)
      torn.push_back(key);
  }
  return torn;
}

// Prints a "[ figures ]" line and appends it to reliability-figures.txt of the
// build folder (tools/test.sh shows them after the run).
inline void Figure(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  std::printf("[ figures ] %s\n", buf);
  if (const char* bin = std::getenv("ROBOTABLAS_TEST_BINARY_DIR")) {
    if (FILE* f = std::fopen((std::string(bin) + "/reliability-figures.txt").c_str(), "a")) {
      std::fprintf(f, "%s\n", buf);
      std::fclose(f);
    }
  }
}
