#pragma once
// What the parents' view shows, worked out from a child's answers: per fact
// a x b (tables 1-9 by factors 1-10) the tries and how fluent it is, the
// hardest facts, the time played per day, and the records as CSV.
//
// Fluency looks at the latest three tries of a fact (fewer when there are
// fewer): a right answer within 3 seconds is fluent, so the fact is Fluent
// when every one of them is; Slow when all are right but some took longer;
// Learning when any was wrong or skipped; NotTried without answers.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "profiles/FactRecorder.h"

enum class Fluency : int { NotTried = 0, Learning = 1, Slow = 2, Fluent = 3 };

struct FactSummary {
  int a = 0;
  int b = 0;
  int tries = 0;
  int right = 0;
  int wrong = 0;
  int skipped = 0;
  double totalSeconds = 0;
  Fluency fluency = Fluency::NotTried;
  double MeanSeconds() const { return tries ? totalSeconds / tries : 0; }
};

class FactStats {
 public:
  static constexpr double kFluentSeconds = 3.0;
  static constexpr int kLatestTries = 3;
  static constexpr int kTables = 9;
  static constexpr int kFactors = 10;
  static constexpr double kMaxSecondsPerAnswer = FactRecorder::kMaxSecondsPerAnswer;

  // `answers` oldest first (FactRecorder::All()).
  explicit FactStats(const std::vector<FactAnswer>& answers);
  // The open record's figures as the database keeps them: counts per fact,
  // the latest tries of each fact and the `days` days ending with `today`
  // (SecondsPerDay knows only those). Without its counts (a record that
  // could not be brought up to date) the rows are read one at a time.
  static FactStats FromRecord(const std::string& today, int days = 14);

  // Table a (1-9), factor b (1-10).
  const FactSummary& At(int a, int b) const { return grid_[size_t((a - 1) * kFactors + (b - 1))]; }
  // Facts answered wrong or skipped most often (by share of tries, then by
  // count, then slowest), only facts with at least one such answer.
  std::vector<FactSummary> Hardest(int count = 5) const;
  // Seconds played on each of the `days` days ending with `today` (oldest first).
  std::vector<double> SecondsPerDay(const std::string& today, int days = 14) const;

  static Fluency Classify(const std::vector<FactAnswer>& latestFirst);

  // "day,time,a,b,outcome,seconds,variant,players,box" then one line per
  // answer; box: the fact's box of "My tricky facts" after the answer (0 for
  // a fact outside the grid). A file without the box column reads too.
  static const char* CsvHeader();
  static void AppendCsvLine(std::string& out, const FactAnswer& answer, int box);
  static std::optional<std::vector<FactAnswer>> FromCsv(const std::string& csv);
  // Writes the open record to <dataDir>/facts-child<id>-<day>.csv (the id,
  // never the typed name, goes into the file name), row by row as the
  // database hands them out; the path, or "" on failure.
  static std::string ExportCsv(const std::string& dataDir, int childId, const std::string& day);

  // "YYYY-MM-DD" `n` days before `day`.
  static std::string DayBefore(const std::string& day, int n);

 private:
  FactStats();
  // Answers are added newest first; Finish classifies every fact.
  void Add(const FactAnswer& answer, std::array<std::vector<FactAnswer>, kTables * kFactors>& latest,
           std::map<std::string, double>& perDay);
  std::array<FactSummary, kTables * kFactors> grid_{};
  std::vector<std::pair<std::string, double>> perDay_;
};
