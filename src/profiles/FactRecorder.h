#pragma once
// Every answer given in play, per fact a x b, in a table of the active
// child's own database beside the saved-data entries (never among them):
//
//   fact_answers(id INTEGER PRIMARY KEY, at INTEGER unix seconds, day TEXT 'YYYY-MM-DD' local,
//                a INTEGER, b INTEGER, outcome INTEGER 0 right 1 wrong 2 skipped,
//                seconds REAL from showing the exercise to the answer, variant INTEGER, players INTEGER)
//
// One small insert per answer on the WAL journal (no sync to wait for), so
// recording costs no frame and a row that was written survives a kill. A
// store another program keeps busy is never waited for: the answers wait in
// memory and go in with the next answer once it is free (at exit, with a
// bounded wait: WriteLeftovers).
// Nothing here is ever sent anywhere.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class EjercicioMultiplicacion;

enum class FactOutcome : int { Right = 0, Wrong = 1, Skipped = 2 };

struct FactAnswer {
  int64_t at = 0;
  std::string day;
  int a = 0;
  int b = 0;
  FactOutcome outcome = FactOutcome::Right;
  double seconds = 0;
  int variant = 0;  // 0 typed, 1 picked
  int players = 1;
};

class FactRecorder {
 public:
  // Opens (creating the table) the database at `path`; Close first when open.
  static bool Open(const std::string& path);
  static void Close();
  static bool IsOpen();

  // The game's hooks: an exercise appeared on a player's board (`board` is
  // that board; the same exercise shown again keeps its first time), and that
  // player answered it.
  static void Shown(const void* board, const std::shared_ptr<EjercicioMultiplicacion>& e);
  static void Answered(const void* board, const std::shared_ptr<EjercicioMultiplicacion>& e, FactOutcome outcome,
                       int variant, int players);
  // A board that goes away.
  static void Forget(const void* board);

  // True when the answer is on the disk (else it waits in memory).
  static bool Record(const FactAnswer& answer);
  // At exit: writes the answers still waiting for a busy store, waiting up
  // to `seconds` for it; an error line for any that could not be written.
  static void WriteLeftovers(double seconds);
  // Every answer of the open database, oldest first.
  static std::vector<FactAnswer> All();
  static std::vector<FactAnswer> ReadFile(const std::string& path);

  // Wall clock (unix seconds) for the day of an answer; tests set their own.
  static inline std::function<int64_t()> clock;
  // "YYYY-MM-DD" of a unix time in local time.
  static std::string DayOf(int64_t unixTime);
};
