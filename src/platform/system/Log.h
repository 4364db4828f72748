#pragma once
// The platform log: three levels, written to stderr and to game.log in the
// data folder. Sinks are swappable so tests can capture exact lines.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view msg) { Write(LogLevel::Info, msg); }
  static void Warning(std::string_view msg) { Write(LogLevel::Warning, msg); }
  static void Error(std::string_view msg) { Write(LogLevel::Error, msg); }
  static void Write(LogLevel level, std::string_view msg);

  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  // Default sinks: stderr (on unless turned off) and a log file.
  static void SetStderr(bool on);
  static void SetStderrMinLevel(LogLevel level);
  static bool OpenFile(const std::string& path);
  static void CloseFile();

  static const char* LevelName(LogLevel level);
};

// Collects every line written while it lives (tests).
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> lines() const;
  // Number of lines with exactly this text (and level, when given).
  int Count(std::string_view text) const;
  int Count(LogLevel level, std::string_view text) const;
  bool Contains(std::string_view fragment) const;
  void Clear();

 private:
  mutable std::mutex mu_;
  std::vector<Line> lines_;
  int sinkId_;
};
