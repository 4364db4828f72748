#pragma once
// Which facts a child still needs, worked out from the child's own fact
// record (nothing of it is stored anywhere else, so it cannot drift from the
// answers): every fact a x b of tables 1-9 by factors 1-10 sits in one of
// five boxes.
//
//   - a wrong or skipped answer puts the fact in box 1;
//   - a right answer moves it up one box, unless it was slow for this child
//     (more than twice the median of the child's latest right answers), which
//     keeps it where it is. Typing dominates the time at this age, so slow is
//     never a fixed number of seconds.
//
// A fact is due when the days since its last answer reach its box's
// interval: box 1 every time, then 1, 3, 7 and 21 days. A batch puts the due
// facts first (box 1 first, slowest first), with about one in five drawn from
// boxes 4-5 as a check, and never the same fact twice within three exercises.
// A child with fewer than ten facts answered gets the chosen tables and the
// facts children miss most, never an empty batch.
//
// The box of a fact only depends on its answers since its last miss, so the
// record is read through its index by fact, newest first, and only as far back
// as needed: a batch costs about as much for years of answers as for a week.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "profiles/FactRecorder.h"
#include "profiles/FactStats.h"

struct TrickyFact {
  int a = 0;
  int b = 0;
  int box = 1;
  bool tried = false;
  std::string lastDay;     // of the latest answer
  double seconds = 0;      // mean of the latest tries (up to three)
  std::string reachedDay;  // when the fact last reached box 4 (box 4+ only)
};

using FactPair = std::pair<int, int>;

class TrickyFacts {
 public:
  static constexpr int kBoxes = 5;
  static constexpr int kMasteredBox = 4;
  static constexpr int kTables = FactStats::kTables;  // the grid the parents' view shows
  static constexpr int kFactors = FactStats::kFactors;
  static constexpr int kFewFacts = 10;        // fewer answered facts than this: no record yet
  static constexpr int kMedianOf = 31;        // latest right answers the median is taken from
  static constexpr int kMedianAtLeast = 5;    // fewer right answers: nothing is slow yet
  static constexpr double kSlowFactor = 2.0;  // slow: above this many times the median
  static constexpr int kCheckEvery = 5;       // one check from boxes 4-5 in this many
  static constexpr int kApart = 3;            // no fact twice within this many exercises
  static constexpr int kBatch = 40;           // more than a minute of play uses
  // Days between answers of a fact in box 1..5.
  static constexpr std::array<int, kBoxes + 1> kIntervalDays = {0, 0, 1, 3, 7, 21};
  // The facts children miss most.
  static const std::vector<FactPair>& OftenMissed();

  // The box after one answer; `median` 0 when there is none yet.
  static int Next(int box, FactOutcome outcome, double seconds, double median);
  // Slow for this child: only right answers are judged.
  static bool Slow(double seconds, double median);
  static double Median(std::vector<double> seconds);
  // The open record's median of the latest right answers (0: too few yet).
  static double RecordMedian();

  // The open record, seen on `today` ("YYYY-MM-DD").
  static TrickyFacts FromRecord(const std::string& today);
  // Answers oldest first (a record read whole, or a test's own).
  static TrickyFacts FromAnswers(const std::vector<FactAnswer>& oldestFirst, const std::string& today);

  const TrickyFact& At(int a, int b) const { return grid_[size_t((a - 1) * kFactors + (b - 1))]; }
  double MedianSeconds() const { return median_; }
  const std::string& Today() const { return today_; }
  int Answered() const;
  int InBox(int box) const;  // tried facts only
  int Mastered() const;      // box 4 and above
  bool Due(int a, int b) const;
  // Tried facts due today, box 1 first and slowest first.
  std::vector<TrickyFact> DueToday() const;
  // Facts in box 4+ that got there within the `days` days ending today.
  int ReachedMasteredWithin(int days) const;

  // The exercises of one round, from the chosen tables (1-9; none: all).
  std::vector<FactPair> Batch(const std::vector<int>& tables, size_t count = kBatch, uint32_t seed = 1) const;

  // Whole days from day `from` to day `to` ("YYYY-MM-DD"); 0 when unreadable.
  static int DaysBetween(const std::string& from, const std::string& to);

 private:
  TrickyFacts();
  class Walk;
  TrickyFact& Cell(int a, int b) { return grid_[size_t((a - 1) * kFactors + (b - 1))]; }
  std::array<TrickyFact, kTables * kFactors> grid_{};
  double median_ = 0;
  std::string today_;
};
