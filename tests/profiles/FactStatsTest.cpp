// The parents' view numbers: fluency per fact, the hardest facts, time per
// day, and the CSV export read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "profiles/FactStats.h"
#include "support/FactAnswers.h"

namespace {

// Each row holds answers to 7 x 8, oldest first. Only the latest three tries count: the row with
// old mistakes ends in three right answers of 2, 1 and 2 seconds, so the wrong one and the skip
// before them no longer matter. A miss or skip among the three gives Learning. Otherwise each of
// them must stay within 3.0 seconds: 1, 5 and 1 average about 2.3, yet the 5 alone makes the fact
// Slow.
TEST(FactStats, FluencyFromTheLatestThreeTries) {
  struct Case {
    const char* what;
    std::vector<FactAnswer> oldestFirst;
    Fluency want;
  } cases[] = {
      {"never answered", {}, Fluency::NotTried},
      {"one quick right", {A(7, 8, R, 2.9)}, Fluency::Fluent},
      {"exactly three seconds is fluent", {A(7, 8, R, 3.0)}, Fluency::Fluent},
      {"right but slow", {A(7, 8, R, 3.01)}, Fluency::Slow},
      {"a slow one among quick ones", {A(7, 8, R, 1), A(7, 8, R, 5), A(7, 8, R, 1)}, Fluency::Slow},
      {"latest wrong", {A(7, 8, R, 1), A(7, 8, R, 1), A(7, 8, W, 1)}, Fluency::Learning},
      {"a skip", {A(7, 8, S, 0), A(7, 8, R, 1)}, Fluency::Learning},
      {"old mistakes no longer count",
       {A(7, 8, W, 9), A(7, 8, S, 0), A(7, 8, R, 2), A(7, 8, R, 1), A(7, 8, R, 2)},
       Fluency::Fluent},
      {"old slowness no longer counts", {A(7, 8, R, 9), A(7, 8, R, 2), A(7, 8, R, 1), A(7, 8, R, 2)}, Fluency::Fluent},
  };
  for (const Case& c : cases) {
    FactStats st(c.oldestFirst);
    EXPECT_EQ(st.At(7, 8).fluency, c.want) << c.what;
    EXPECT_EQ(st.At(8, 7).fluency, Fluency::NotTried) << c.what;  // a x b is not b x a
  }
}

// The share missed comes first: 8 x 9 and 4 x 6 missed every try, 6 x 7 missed 2 of 3, 9 x 9 and 3
// x 4 one of 4. Time splits that last pair: 9 x 9 averages (8 + 2 + 2 + 2) / 4 = 3.5 seconds, 3 x
// 4 only 1.25. A skip counts as a miss here, though it has its own counter.
TEST(FactStats, CountsPerFactAndTheHardestFive) {
  std::vector<FactAnswer> v = {
      A(6, 7, W, 4), A(6, 7, W, 5), A(6, 7, R, 6),                  // 2 of 3 missed
      A(8, 9, S, 0), A(8, 9, W, 3),                                 // 2 of 2
      A(3, 4, W, 2), A(3, 4, R, 1), A(3, 4, R, 1),  A(3, 4, R, 1),  // 1 of 4
      A(9, 9, W, 8), A(9, 9, R, 2), A(9, 9, R, 2),  A(9, 9, R, 2),  // 1 of 4, slower
      A(2, 2, R, 1),                                                // never missed
      A(4, 6, W, 1), A(5, 5, W, 1), A(5, 5, R, 1),  A(5, 5, R, 1),
      A(5, 5, R, 1), A(5, 5, R, 1), A(10, 3, W, 1), A(0, 3, W, 1),  // outside the grid
  };
  FactStats st(v);
  const FactSummary& f = st.At(6, 7);
  EXPECT_EQ(f.tries, 3);
  EXPECT_EQ(f.right, 1);
  EXPECT_EQ(f.wrong, 2);
  EXPECT_EQ(f.skipped, 0);
  EXPECT_DOUBLE_EQ(f.MeanSeconds(), 5.0);
  EXPECT_EQ(st.At(8, 9).skipped, 1);
  const auto hard = st.Hardest();
  ASSERT_EQ(hard.size(), 5u);
  const std::pair<int, int> want[] = {{8, 9}, {4, 6}, {6, 7}, {9, 9}, {3, 4}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(hard[i].a, want[i].first) << i;
    EXPECT_EQ(hard[i].b, want[i].second) << i;
  }
  // The higher limit adds only 5 x 5, missed once in 5. The misses on 10 x 3 and 0 x 3 are left
  // out.
  EXPECT_EQ(st.Hardest(10).size(), 6u);  // 2 x 2 was never missed
}

// Slot 0 is the oldest day and slot 13 the day asked for, so the window runs from 10 to 23
// December. The 22nd is slot 12, with 5 + 7 = 12 seconds, the wrong answer's time included.
TEST(FactStats, SecondsPerDayForTheLastFourteenDays) {
  std::vector<FactAnswer> v = {
      A(2, 2, R, 10, "2026-11-30"),  // too old
      A(2, 2, R, 10, "2026-12-10"),  // first of the fourteen
      A(2, 3, R, 5, "2026-12-22"),   A(2, 4, W, 7, "2026-12-22"),
      A(2, 5, R, 500, "2026-12-23"),                               // walked away: counts at most a minute
      A(2, 6, R, 4, "2026-12-01"),   A(2, 6, R, 3, "2026-12-31"),  // after today
  };
  const auto days = FactStats(v).SecondsPerDay("2026-12-23");
  ASSERT_EQ(days.size(), 14u);
  EXPECT_DOUBLE_EQ(days[0], 10);
  EXPECT_DOUBLE_EQ(days[12], 12);
  EXPECT_DOUBLE_EQ(days[13], FactStats::kMaxSecondsPerAnswer);
  double sum = 0;
  for (double d : days) sum += d;
  // The total shows that answers from outside the window land in no slot, not even the first or
  // last.
  EXPECT_DOUBLE_EQ(sum, 10 + 12 + FactStats::kMaxSecondsPerAnswer);
  // Crosses a month and a year: 2026 is no leap year, so 28 February comes before 1 March, and 2
  // January less 13 days is 20 December.
  EXPECT_EQ(FactStats::DayBefore("2026-03-01", 1), "2026-02-28");
  EXPECT_EQ(FactStats::DayBefore("2027-01-02", 13), "2026-12-20");
}

TEST(FactStats, CsvExportReadsBackAnswerForAnswer) {
  std::vector<FactAnswer> v = {A(7, 8, W, 4.25, "2026-12-20", 1766200000), A(7, 8, R, 1.5, "2026-12-20", 1766200009),
                               A(1, 10, S, 0, "2026-12-21", 1766300000)};
  v[1].variant = 1;
  v[2].players = 2;
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("robotablas-csv-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(FactRecorder::Open(dir + "/prefs.sqlite3"));
  for (const FactAnswer& f : v) ASSERT_TRUE(FactRecorder::Record(f));
  // More rows than one block of the file, so the export writes several.
  std::vector<FactAnswer> many = v;
  for (int i = 0; i < 3000; ++i) {
    many.push_back(A(1 + i % 9, 1 + i % 10, FactOutcome(i % 3), 0.25 * (i % 40), "2026-12-22", 1766400000 + i));
    ASSERT_TRUE(FactRecorder::Record(many.back()));
  }
  // Exports while the store is still open; the child's number and the day become part of the file
  // name.
  const std::string path = FactStats::ExportCsv(dir, 3, "2026-12-23");
  FactRecorder::Close();
  ASSERT_EQ(path, dir + "/facts-child3-2026-12-23.csv");
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const auto back = FactStats::FromCsv(text.str());
  // The CSV is in memory by now, so the folder can go before the checks that may leave the test
  // early.
  std::filesystem::remove_all(dir);
  EXPECT_EQ(text.str().substr(0, text.str().find('\n')), FactStats::CsvHeader());
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), many.size());
  for (size_t i = 0; i < many.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ((*back)[i].day, many[i].day);
    EXPECT_EQ((*back)[i].at, many[i].at);
    EXPECT_EQ((*back)[i].a, many[i].a);
    EXPECT_EQ((*back)[i].b, many[i].b);
    EXPECT_EQ((*back)[i].outcome, many[i].outcome);
    EXPECT_NEAR((*back)[i].seconds, many[i].seconds, 0.0005);
    EXPECT_EQ((*back)[i].variant, many[i].variant);
    EXPECT_EQ((*back)[i].players, many[i].players);
    // One bad row is enough; a shifted file would otherwise report failures for some 3000 rows.
    if (HasFailure()) break;
  }
  // Each text is refused as a whole: empty, a wrong header, an unknown outcome, a row with three
  // of the eight fields.
  for (const char* bad : {"", "a,b\n", "day,time,a,b,outcome,seconds,variant,players\n2026-12-20,1,7,8,maybe,1,0,1\n",
                          "day,time,a,b,outcome,seconds,variant,players\n2026-12-20,1,7\n"})
    EXPECT_FALSE(FactStats::FromCsv(bad)) << bad;
}

}  // namespace
