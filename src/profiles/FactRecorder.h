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
//
// Years of play leave hundreds of thousands of rows, so nothing that runs at
// start-up or draws a screen reads them all. The database keeps what the
// parents' view shows up to date as each answer goes in (triggers):
//   fact_totals(a, b, tries, right, wrong, skipped, seconds)   per fact
//   fact_days(day, seconds)                                    time played per day
// and an index by fact finds the latest tries of each fact. A record from
// before these existed is brought up to date at Open when it is small, or
// else the first time the figures are asked for (BringUpToDate).
// The check of the answers' pages runs on a thread of its own after Open:
// a damaged record is logged and never costs the child's saved data.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class EjercicioMultiplicacion;
struct sqlite3;
struct sqlite3_stmt;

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

// One fact's answers counted by the database.
struct FactTotals {
  int a = 0;
  int b = 0;
  int tries = 0;
  int right = 0;
  int wrong = 0;
  int skipped = 0;
  double seconds = 0;  // sum of the answers' seconds, none below 0
};

class FactRecorder {
 public:
  // One answer never counts more than this toward time played (a child who
  // walked away from the screen).
  static constexpr double kMaxSecondsPerAnswer = 60.0;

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
  // Hands every answer to `each`, one row at a time (nothing is gathered),
  // oldest first or newest first. False when the record could not be read
  // to its end.
  static bool ForEach(const std::function<void(const FactAnswer&)>& each, bool newestFirst = false);
  static bool Empty();

  // The figures, worked out by the database. True when the record holds its
  // counts (false when it could not be brought up to date: read the rows).
  static bool UpToDate();
  static bool BringUpToDate();
  // Every fact answered at least once.
  static std::vector<FactTotals> Totals();
  // Seconds played on each day from `firstDay` to `lastDay` ("YYYY-MM-DD"),
  // each answer counting at most kMaxSecondsPerAnswer; days without play absent.
  static std::vector<std::pair<std::string, double>> SecondsByDay(const std::string& firstDay,
                                                                  const std::string& lastDay);
  // The latest `count` answers of fact a x b, newest first.
  static std::vector<FactAnswer> Latest(int a, int b, int count);
  // The answers of fact a x b newest first, one at a time, while `each` says
  // to go on (only their day, outcome and seconds are read).
  static void EachLatest(int a, int b, const std::function<bool(const FactAnswer&)>& each);
  // Seconds of the latest `count` right answers of any fact, newest first.
  static std::vector<double> RecentRightSeconds(int count);
  // The quickest right answer of fact a x b on the disk; none before its first.
  static std::optional<double> BestRightSeconds(int a, int b);

  // Waits for the check of the answers that Open started: true when the
  // pages are sound (also when it was stopped or never ran).
  static bool WaitForCheck();

  // Another child's store being made (an import), inside its maker's own
  // transaction: the answers' table, and one answer (a prepared InsertSql)
  // at a time; SQLITE_OK when it went in.
  static bool MakeTable(sqlite3* db);
  static const char* InsertSql();
  static int InsertRow(sqlite3_stmt* insert, const FactAnswer& answer);
  // Every answer of another connection's store, oldest first, read as the
  // record reads them; false when they could not be read to their end.
  static bool ForEachIn(sqlite3* db, const std::function<void(const FactAnswer&)>& each);

  // Wall clock (unix seconds) for the day of an answer; tests set their own.
  static inline std::function<int64_t()> clock;
  // "YYYY-MM-DD" of a unix time in local time.
  static std::string DayOf(int64_t unixTime);
};
