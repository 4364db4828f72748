/*
 * Sends each message to stderr, to an optional file and to the registered sinks. All settings live
 * in one LogState, and its mutex guards every access to it. Write prints under that lock but calls
 * the sinks after releasing it. LogCapture is one such sink: it registers itself on construction,
 * collects lines under a mutex of its own, and unregisters on destruction.
 */
#include "platform/system/Log.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/system/SafeFile.h"

namespace {
struct LogState {
  std::mutex mu;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextId = 1;
  bool toStderr = true;
  LogLevel stderrMin = LogLevel::Info;
  FILE* file = nullptr;
};
LogState& L() {
  static LogState s;
  return s;
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "INFO";
    case LogLevel::Warning:
      return "WARNING";
    case LogLevel::Error:
      return "ERROR";
  }
  // Reached only by a value cast from outside the enum.
  return "?";
}

void Log::Write(LogLevel level, std::string_view msg) {
  std::vector<Sink> sinks;
  {
    std::lock_guard<std::mutex> lock(L().mu);
    // The minimum level applies to stderr alone; the file and the sinks get every level. The
    // length is passed with the text because a string_view need not end in a null.
    if (L().toStderr && level >= L().stderrMin)
      std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(msg.size()), msg.data());
    if (L().file) {
      std::time_t t = std::time(nullptr);
      char stamp[32];
      std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&t));
      std::fprintf(L().file, "%s [%s] %.*s\n", stamp, LevelName(level), static_cast<int>(msg.size()), msg.data());
      // Flushed after each line, so what was logged has left the process's buffer if the game then
      // crashes.
      std::fflush(L().file);
    }
    for (auto& s : L().sinks) sinks.push_back(s.second);
  }
  // Called on copies and without the lock: the mutex is not recursive, so a sink that logs or adds
  // a sink would otherwise deadlock.
  for (auto& s : sinks) s(level, msg);
}

int Log::AddSink(Sink sink) {
  std::lock_guard<std::mutex> lock(L().mu);
  // Ids count up from 1 and are not reused, so removing an old id cannot hit a newer sink.
  L().sinks.emplace_back(L().nextId, std::move(sink));
  return L().nextId++;
}

void Log::RemoveSink(int id) {
  std::lock_guard<std::mutex> lock(L().mu);
  auto& s = L().sinks;
  for (auto it = s.begin(); it != s.end(); ++it)
    if (it->first == id) {
      s.erase(it);
      return;
    }
}

void Log::SetStderr(bool on) {
  std::lock_guard<std::mutex> lock(L().mu);
  L().toStderr = on;
}

void Log::SetStderrMinLevel(LogLevel level) {
  std::lock_guard<std::mutex> lock(L().mu);
  L().stderrMin = level;
}

bool Log::OpenFile(const std::string& path) {
  // Never appended through a link: a link in its place is set aside first.
  SafeFile::Outcome how;
  const int fd = SafeFile::OpenForAppend(path, how);
  FILE* file = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
  // A successful fdopen takes over the descriptor and fclose will close it; only when it fails
  // must the descriptor be closed here.
  if (fd >= 0 && !file) ::close(fd);
  {
    std::lock_guard<std::mutex> lock(L().mu);
    if (L().file) std::fclose(L().file);
    // Replaced even when opening failed, so a failed call also ends logging to the previous file.
    L().file = file;
  }
  // Warned about only after the lock is released, since Warning takes it again through Write; the
  // note therefore also goes into the newly opened file.
  for (const auto& moved : how.setAside) Warning(SafeFile::SetAsideNote("Log", moved));
  if (!file) Warning("Log: cannot write " + path + " (" + how.why + "); logging to stderr only");
  return file != nullptr;
}

void Log::CloseFile() {
  std::lock_guard<std::mutex> lock(L().mu);
  if (L().file) std::fclose(L().file);
  L().file = nullptr;
}

LogCapture::LogCapture() {
  // The sink holds a pointer to this object, which is why a capture cannot be copied.
  sinkId_ = Log::AddSink([this](LogLevel level, std::string_view text) {
    std::lock_guard<std::mutex> lock(mu_);
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

std::vector<LogCapture::Line> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(mu_);
  return lines_;
}

int LogCapture::Count(std::string_view text) const {
  std::lock_guard<std::mutex> lock(mu_);
  int n = 0;
  // The comparison is evaluated first and adds 1 or 0.
  for (auto& l : lines_) n += l.text == text;
  return n;
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
  std::lock_guard<std::mutex> lock(mu_);
  int n = 0;
  for (auto& l : lines_) n += l.level == level && l.text == text;
  return n;
}

bool LogCapture::Contains(std::string_view fragment) const {
  std::lock_guard<std::mutex> lock(mu_);
  for (auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(mu_);
  lines_.clear();
}
