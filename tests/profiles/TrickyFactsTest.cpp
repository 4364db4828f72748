// "My tricky facts": the boxes worked out from the child's own answers, the
// round they make, and the record read through its index giving the same
// boxes as every row read in order.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/system/Log.h"
#include "profiles/FactRecorder.h"
#include "profiles/FactStats.h"
#include "profiles/TrickyFacts.h"
#include "profiles/TrickyRound.h"
#include "support/FactAnswers.h"

namespace fs = std::filesystem;

namespace {

// The day is fixed and passed in everywhere, so what is due and what counts as recent never hang
// on the clock of the machine running the tests.
const std::string kToday = "2026-12-20";

// A fact that is not in the list gives v.size(). A check for "below 2" therefore fails on a
// missing fact, and a check for equality with the size says that it is absent.
size_t IndexOf(const std::vector<FactPair>& v, FactPair p) {
  return size_t(std::find(v.begin(), v.end(), p) - v.begin());
}

// Never the same fact twice within three exercises.
void ExpectApart(const std::vector<FactPair>& v, const char* what) {
  // Each place is compared with the kApart - 1 places after it, so the same fact may return
  // exactly kApart places later. A list of one fact, or none, passes with nothing compared.
  for (size_t i = 0; i < v.size(); ++i)
    for (size_t k = 1; k < size_t(TrickyFacts::kApart) && i + k < v.size(); ++k)
      EXPECT_NE(v[i], v[i + k]) << what << " at " << i;
}

TEST(TrickyFacts, OneAnswerMovesAFactByTheRules) {
  // The limit for a slow answer is twice the median and still counts as quick: with a median of
  // 1.2, 2.4 seconds moves box 3 to 4 and 2.5 leaves it at 3. Doubling is exact in floating point,
  // so 2.4 falls on the limit itself.
  struct Case {
    const char* what;
    int box;
    FactOutcome outcome;
    double seconds, median;
    int want;
  } cases[] = {
      {"wrong from the top box", 5, W, 1.0, 1.2, 1},
      {"skipped", 3, S, 0.0, 1.2, 1},
      {"quick right moves up one", 2, R, 1.1, 1.2, 3},
      {"a very quick right still only one", 1, R, 0.2, 1.2, 2},
      {"right at twice the median is not slow", 3, R, 2.4, 1.2, 4},
      {"slow right stays", 3, R, 2.5, 1.2, 3},
      {"slow right never drops", 5, R, 30.0, 1.2, 5},
      {"the top box holds", 5, R, 1.0, 1.2, 5},
      {"no median yet: nothing is slow", 1, R, 9.0, 0.0, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(TrickyFacts::Next(c.box, c.outcome, c.seconds, c.median), c.want) << c.what;
}

// Each fact starts in box 1, so its first quick right answer puts it in box 2. The counts at the
// end follow from that: box 2 holds 1x1 to 1x8, 2x2 and 2x3, ten facts, and box 1 holds only 5x5.
TEST(TrickyFacts, BoxesDueDaysAndTheTrendFromTheAnswers) {
  std::vector<FactAnswer> v;
  // A child whose right answers take about a second.
  for (int i = 0; i < 8; ++i) v.push_back(A(1, i + 1, R, 1.0, "2026-11-01"));
  v.push_back(A(2, 2, R, 1.0, "2026-12-01"));  // box 2, 19 days: due
  v.push_back(A(2, 3, R, 1.0, "2026-12-20"));  // box 2 today: not due
  // The days are the 15th, 16th and 17th, one box up each: 1 to 2, 2 to 3, 3 to 4. The slow answer
  // on the 19th, 5 seconds against a median of 1, must change neither the box nor the day it was
  // reached.
  for (int i = 0; i < 3; ++i) v.push_back(A(4, 4, R, 1.0, "2026-12-1" + std::to_string(i + 5)));  // box 4
  v.push_back(A(4, 4, R, 5.0, "2026-12-19"));                                                     // slow: stays
  v.push_back(A(5, 5, R, 1.0, "2026-12-18"));
  v.push_back(A(5, 5, W, 1.0, "2026-12-19"));  // back to box 1
  const TrickyFacts t = TrickyFacts::FromAnswers(v, kToday);
  EXPECT_DOUBLE_EQ(t.MedianSeconds(), 1.0);
  EXPECT_EQ(t.At(2, 2).box, 2);
  EXPECT_TRUE(t.Due(2, 2));
  EXPECT_FALSE(t.Due(2, 3));
  EXPECT_EQ(t.At(4, 4).box, 4);
  EXPECT_EQ(t.At(4, 4).reachedDay, "2026-12-17");
  EXPECT_FALSE(t.Due(4, 4));
  EXPECT_EQ(t.At(5, 5).box, 1);
  EXPECT_TRUE(t.Due(5, 5));
  EXPECT_FALSE(t.Due(9, 9)) << "never answered";
  EXPECT_EQ(t.InBox(1), 1);
  EXPECT_EQ(t.InBox(2), 10);
  // Only 4x4 counts, so box 4 is already enough to be mastered.
  EXPECT_EQ(t.Mastered(), 1);
  EXPECT_EQ(t.ReachedMasteredWithin(14), 1);
  // Box 4 was reached on the 17th, three days before today, and a window of three days no longer
  // takes that day in.
  EXPECT_EQ(t.ReachedMasteredWithin(3), 0);
  EXPECT_EQ(t.DueToday().front().a, 5) << "box 1 first";
}

TEST(TrickyFacts, AScriptedChildGetsTheMissedFactEarlyAndTheKnownOneOnlyAsACheck) {
  std::vector<FactAnswer> v;
  v.push_back(A(7, 8, W, 3.0, "2026-12-10"));
  // The days run 15, 12, 9, 6 and 3 before today, oldest first, because the boxes depend on the
  // order of the answers. Four right answers lift 3x4 from box 1 to 5 and the fifth finds it at
  // the top.
  for (int d = 0; d < 5; ++d) v.push_back(A(3, 4, R, 1.1, FactStats::DayBefore(kToday, 15 - 3 * d)));
  v.push_back(A(7, 8, W, 2.5, "2026-12-19"));
  const TrickyFacts t = TrickyFacts::FromAnswers(v, kToday);
  EXPECT_EQ(t.At(7, 8).box, 1);
  EXPECT_EQ(t.At(3, 4).box, 5);
  // The chosen tables leave out both facts, hold both, or are none at all. The missed fact has to
  // lead in each case, so a miss counts for more than the choice of tables.
  for (const std::vector<int>& tables : {std::vector<int>{2}, std::vector<int>{3, 7}, std::vector<int>{}}) {
    const std::vector<FactPair> batch = t.Batch(tables);
    ASSERT_EQ(batch.size(), size_t(TrickyFacts::kBatch));
    EXPECT_LT(IndexOf(batch, {7, 8}), 2u);
    for (size_t i = 0; i < batch.size(); ++i)
      if (batch[i] == FactPair{3, 4}) {
        // Places are counted from one here: a known fact may stand only at every kCheckEvery-th
        // place. A batch without 3x4 passes too.
        EXPECT_EQ((i + 1) % TrickyFacts::kCheckEvery, 0u) << "3x4 only as a check";
      }
    ExpectApart(batch, "scripted child");
  }
}

TEST(TrickyFacts, ANewChildGetsTheChosenTablesAndTheOftenMissedFacts) {
  const TrickyFacts none = TrickyFacts::FromAnswers({}, kToday);
  const std::vector<FactPair> batch = none.Batch({6});
  ASSERT_EQ(batch.size(), size_t(TrickyFacts::kBatch));
  EXPECT_EQ(batch.front(), FactPair(6, 8)) << "missed most, in the chosen table";
  // A table has ten facts, 6x1 to 6x10, so the chosen table fills the first ten places before
  // another table gets a turn.
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(batch[i].first, 6) << "the chosen table first";
  EXPECT_LT(IndexOf(batch, {7, 8}), batch.size()) << "the often missed facts follow";
  ExpectApart(batch, "new child");
}

TEST(TrickyFacts, EveryBatchKeepsFactsApartAndIsNeverEmpty) {
  struct Case {
    const char* what;
    std::vector<FactAnswer> answers;
  };
  // These are the records that make a round hard to fill: a single miss with nothing else
  // answered, nothing due at all, and two misses that have to return often without standing too
  // close together.
  std::vector<Case> cases;
  cases.push_back({"one fact missed", {A(7, 8, W, 2, kToday)}});
  std::vector<FactAnswer> allKnown;
  // Nine tables of ten facts, five quick right answers each: the fourth brings a fact to box 5 and
  // the fifth keeps it there.
  for (int a = 1; a <= 9; ++a)
    for (int b = 1; b <= 10; ++b)
      for (int i = 0; i < 5; ++i) allKnown.push_back(A(a, b, R, 1, "2026-12-19"));
  cases.push_back({"everything in box 5, nothing due", allKnown});
  std::vector<FactAnswer> twoMissed = allKnown;
  // These come after the five right answers of the same facts, so the last word on each is a miss
  // and both fall from box 5 to box 1.
  twoMissed.push_back(A(6, 7, W, 1, kToday));
  twoMissed.push_back(A(8, 9, S, 0, kToday));
  cases.push_back({"two missed among the known", twoMissed});
  for (const Case& c : cases) {
    const std::vector<FactPair> batch = TrickyFacts::FromAnswers(c.answers, kToday).Batch({});
    EXPECT_EQ(batch.size(), size_t(TrickyFacts::kBatch)) << c.what;
    ExpectApart(batch, c.what);
  }
  const std::vector<FactPair> two = TrickyFacts::FromAnswers(twoMissed, kToday).Batch({});
  EXPECT_LT(IndexOf(two, {6, 7}), 2u);
  EXPECT_LT(IndexOf(two, {8, 9}), 2u);
  int checks = 0;
  // Counts the places held by neither missed fact. With a spacing of three, two facts fill at most
  // two of every three places, so about a third must go to others; the limit of a half leaves some
  // room above that.
  for (size_t i = 0; i < two.size(); ++i) checks += two[i] != FactPair{6, 7} && two[i] != FactPair{8, 9};
  // Two facts cannot fill a round kept apart by three: others between.
  EXPECT_LE(checks, int(two.size()) / 2) << "the misses are at least half the round";
}

TEST(TrickyRound, AMissComesBackAfterTwoOthersAndNothingRepeatsTooSoon) {
  // Five facts are played for thirty turns, so the round has to go on past the end of its own list
  // and keep the spacing there as well.
  TrickyRound round({{7, 8}, {6, 7}, {3, 4}, {2, 5}, {9, 9}});
  std::vector<FactPair> played;
  for (int i = 0; i < 30; ++i) {
    played.push_back(round.Next());
    // Each turn is answered before the next one is asked for, since the answer decides what comes
    // back. The miss at place 1 is followed by two others at places 2 and 3, and returns at place
    // 4.
    round.Answered(played.back(), i != 1);  // the second one missed
  }
  EXPECT_EQ(played[1], FactPair(6, 7));
  EXPECT_EQ(played[4], FactPair(6, 7)) << "back two exercises later";
  ExpectApart(played, "round");

  // With one fact the spacing cannot be kept, and the round gives it again rather than running
  // dry.
  TrickyRound tiny({{7, 8}});
  EXPECT_EQ(tiny.Next(), FactPair(7, 8));
  tiny.Answered({7, 8}, false);
  EXPECT_EQ(tiny.Next(), FactPair(7, 8)) << "a single fact still plays";
}

class TrickyRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetStderr(false);
    // The process number keeps test processes running at the same time out of each other's files;
    // clearing the directory first removes what an earlier process with the same number may have
    // left.
    dir = fs::temp_directory_path() / ("robotablas-tricky-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The recorder is shared by the whole process, so it lets go of its file before the directory
    // is deleted and before the next test opens another.
    FactRecorder::Close();
    Log::SetStderr(true);
    fs::remove_all(dir);
  }
  // Changes the file behind the recorder. Record and FromRecord take no path, so after this call
  // both work on the file just opened.
  std::string Open(const std::string& name) {
    FactRecorder::Close();
    const std::string path = (dir / name).string();
    EXPECT_TRUE(FactRecorder::Open(path));
    return path;
  }
  fs::path dir;
};

TEST_F(TrickyRecordTest, TheRecordReadThroughItsIndexGivesTheBoxesOfEveryRow) {
  // Long runs of right answers (read further back than the first page) and
  // old ones (beyond the trend's days), slow ones and misses between.
  struct Case {
    const char* what;
    unsigned seed;
    int missOneIn;
  } cases[] = {{"misses often", 3, 4}, {"long right runs", 5, 120}, {"almost never missed", 9, 2000}};
  for (const Case& c : cases) {
    Open(std::string("r") + std::to_string(c.seed) + ".sqlite3");
    std::mt19937 rng(c.seed);
    std::vector<FactAnswer> all;
    for (int i = 0; i < 6000; ++i) {
      // A hundred answers a day, from 60 days ago to yesterday, oldest first: i = 0 gives 60 and i
      // = 5999 gives 1.
      const int days = 60 - i / 100;
      // Twelve facts share the 6000 answers, about 500 each. Ordinary times lie between 1.00 and
      // 1.29 seconds, so 4.0 is more than twice the median and counts as slow. The order in which
      // the arguments draw from rng is up to the compiler; both sides of the comparison get the
      // same answer all the same.
      FactAnswer f =
          A(1 + int(rng() % 3), 1 + int(rng() % 4), rng() % unsigned(c.missOneIn) == 0 ? (rng() % 2 ? W : S) : R,
            rng() % 6 == 0 ? 4.0 : 1.0 + double(rng() % 30) / 100.0, FactStats::DayBefore(kToday, days));
      all.push_back(f);
      ASSERT_TRUE(FactRecorder::Record(f));
    }
    const TrickyFacts want = TrickyFacts::FromAnswers(all, kToday), got = TrickyFacts::FromRecord(kToday);
    EXPECT_DOUBLE_EQ(got.MedianSeconds(), want.MedianSeconds()) << c.what;
    // All 90 facts are compared, so the 78 that were never answered must agree as well.
    for (int a = 1; a <= 9; ++a)
      for (int b = 1; b <= 10; ++b) {
        EXPECT_EQ(got.At(a, b).box, want.At(a, b).box) << c.what << " " << a << "x" << b;
        EXPECT_EQ(got.At(a, b).lastDay, want.At(a, b).lastDay) << c.what;
        EXPECT_EQ(got.Due(a, b), want.Due(a, b)) << c.what;
      }
    EXPECT_EQ(got.ReachedMasteredWithin(14), want.ReachedMasteredWithin(14)) << c.what;
  }
}

TEST_F(TrickyRecordTest, ARecordFromBeforeTheWalkIndexGetsItAtOpenAndTheSameBoxes) {
  // A store written before the index existed (as an older game or an import
  // leaves it): the answers' table alone.
  const std::string path = (dir / "old.sqlite3").string();
  std::vector<FactAnswer> all;
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_TRUE(FactRecorder::MakeTable(db));
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, FactRecorder::InsertSql(), -1, &insert, nullptr), SQLITE_OK);
    std::mt19937 rng(11);
    // 900 answers, 25 a day from 40 days ago to 5, spread over all 90 facts.
    for (int i = 0; i < 900; ++i) {
      all.push_back(A(1 + int(rng() % 9), 1 + int(rng() % 10), rng() % 9 == 0 ? W : R, 1.0 + double(rng() % 40) / 100.0,
                      FactStats::DayBefore(kToday, 40 - i / 25)));
      EXPECT_EQ(FactRecorder::InsertRow(insert, all.back()), SQLITE_OK);
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one
    // open.
    sqlite3_finalize(insert);
    sqlite3_close(db);
  }
  ASSERT_TRUE(FactRecorder::Open(path));
  const TrickyFacts want = TrickyFacts::FromAnswers(all, kToday), got = TrickyFacts::FromRecord(kToday);
  for (int a = 1; a <= 9; ++a)
    for (int b = 1; b <= 10; ++b) {
      EXPECT_EQ(got.At(a, b).box, want.At(a, b).box) << a << "x" << b;
      EXPECT_EQ(got.At(a, b).reachedDay, want.At(a, b).reachedDay) << a << "x" << b;
    }
  FactRecorder::Close();
  sqlite3* db = nullptr;
  // Opened read-only, so this look at the file cannot create the index it is checking for.
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "EXPLAIN QUERY PLAN SELECT day, outcome, seconds FROM fact_answers"
                               " WHERE a = 7 AND b = 8 ORDER BY id DESC",
                               -1, &st, nullptr),
            SQLITE_OK);
  // Column 3 of EXPLAIN QUERY PLAN is the text of the step. SQLite writes COVERING INDEX there
  // when the index holds every column the query needs and the table is not visited.
  std::string plan;
  while (sqlite3_step(st) == SQLITE_ROW) plan += reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_NE(plan.find("COVERING INDEX fact_answers_walk"), std::string::npos)
      << "a fact's answers are read from the index alone: " << plan;
}

TEST_F(TrickyRecordTest, TwoChildrenOnOneDeviceGetBatchesFromTheirOwnRecords) {
  Open("ana.sqlite3");
  // Twelve answers over ten facts: the first two facts are answered twice. Both children ask for
  // table 2 afterwards, so only their records can make the batches differ.
  for (int i = 0; i < 12; ++i) FactRecorder::Record(A(2, i % 10 + 1, R, 1.0, "2026-12-19"));
  FactRecorder::Record(A(9, 7, W, 3.0, "2026-12-19"));
  const std::vector<FactPair> ana = TrickyFacts::FromRecord(kToday).Batch({2});
  Open("ben.sqlite3");
  for (int i = 0; i < 12; ++i) FactRecorder::Record(A(5, i % 10 + 1, R, 1.0, "2026-12-19"));
  FactRecorder::Record(A(4, 6, S, 0.0, "2026-12-19"));
  const std::vector<FactPair> ben = TrickyFacts::FromRecord(kToday).Batch({2});
  // Each child's one miss lies outside the chosen table and still comes first.
  EXPECT_EQ(ana.front(), FactPair(9, 7));
  EXPECT_EQ(ben.front(), FactPair(4, 6));
  EXPECT_EQ(IndexOf(ana, {4, 6}), ana.size()) << "the other child's miss is not in it";
}

}  // namespace

namespace {

// The box column is the fact's box just after that line's answer, not where it stands today: 7x8
// reads 1, 2, 3 and 1 down the file, with 3x4 counted on its own between. 10x3 is recorded but
// belongs to no box and reads 0.
TEST_F(TrickyRecordTest, TheExportCarriesEachFactsBoxAfterEveryAnswer) {
  Open("prefs.sqlite3");
  struct Row {
    int a, b;
    FactOutcome outcome;
    const char* box;  // the last column of its line
  } rows[] = {{7, 8, W, "1"}, {7, 8, R, "2"}, {3, 4, R, "2"}, {7, 8, R, "3"},
              {3, 4, S, "1"}, {7, 8, W, "1"}, {10, 3, R, "0"}};
  for (const Row& r : rows) ASSERT_TRUE(FactRecorder::Record(A(r.a, r.b, r.outcome, 1.0, kToday)));
  const std::string path = FactStats::ExportCsv(dir.string(), 1, kToday);
  ASSERT_FALSE(path.empty());
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "day,time,a,b,outcome,seconds,variant,players,box") << "the older columns first";
  for (const Row& r : rows) {
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line.substr(line.rfind(',') + 1), r.box) << line;
  }
  // A file exported before the box column still reads.
  EXPECT_TRUE(FactStats::FromCsv("day,time,a,b,outcome,seconds,variant,players\n2026-12-20,1,7,8,right,1.0,0,1\n"));
}

}  // namespace
