/*
 * Turns a child's recorded answers into a box for each fact and into a round of exercises.
 * FromAnswers and FromRecord fix the day and the median first, then let Walk read each fact's
 * answers from the newest back until its box is certain; the first groups a list in memory, the
 * second asks FactRecorder fact by fact. The counts, Due and Batch then only read the finished
 * grid. Batch ranks facts into a main list and a list of checks, then deals from both in turn
 * while holding back the facts just shown.
 */
#include "profiles/TrickyFacts.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <map>
#include <random>
#include <set>

#include "profiles/FactStats.h"

namespace {
// A fact that reached box 4 longer ago than this is no longer news for the
// parents' view, so its answers need not be read back that far.
constexpr int kTrendDays = 14;
// Guards the grid index in FromAnswers; At and Cell do no range check of their own.
bool InGrid(int a, int b) { return a >= 1 && a <= TrickyFacts::kTables && b >= 1 && b <= TrickyFacts::kFactors; }
// Every answer read goes through here: the recorder's own "YYYY-MM-DD" is
// read by hand, anything else the slow way.
bool ReadDay(const std::string& day, int& y, int& m, int& d) {
  auto digits = [&](size_t from, size_t n, int& v) {
    v = 0;
    for (size_t i = from; i < from + n; ++i) {
      if (day[i] < '0' || day[i] > '9') return false;
      v = v * 10 + (day[i] - '0');
    }
    return true;
  };
  // The length is tested first, so the fixed positions exist before they are read. A day such as
  // "2024-3-1" falls through to sscanf.
  if (day.size() == 10 && day[4] == '-' && day[7] == '-' && digits(0, 4, y) && digits(5, 2, m) && digits(8, 2, d))
    return true;
  return std::sscanf(day.c_str(), "%d-%d-%d", &y, &m, &d) == 3;
}
// Only differences between these numbers matter. Years start in March, so a leap day comes last:
// 2024-02-29 gives 739250 and 2024-03-01 gives 739251. INT64_MIN marks an unreadable day and must
// be tested before any subtraction.
int64_t DayNumber(const std::string& day) {
  int y = 0, m = 0, d = 0;
  if (!ReadDay(day, y, m, d)) return INT64_MIN;
  // days from the civil calendar, independent of the time zone
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted first: -1 gives era -1 and yoe
  // 399, never a negative yoe.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Days before the month, counted from March: for July, (153 * 4 + 2) / 5 = 122, which is 31 + 30
  // + 31 + 30.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}
}  // namespace

// The order counts, since Batch takes these facts from the front. TrickyRound also falls back on
// this list, so it must not be empty.
const std::vector<FactPair>& TrickyFacts::OftenMissed() {
  static const std::vector<FactPair> v = {{6, 8}, {8, 6}, {7, 8}, {8, 7}, {6, 7}, {7, 6},
                                          {9, 6}, {6, 9}, {8, 9}, {9, 8}, {7, 7}, {8, 8}};
  return v;
}

// A median of 0 switches slowness off. The limit itself is not slow: with a median of 3 seconds,
// 6.0 passes and 6.1 is slow.
bool TrickyFacts::Slow(double seconds, double median) { return median > 0 && seconds > kSlowFactor * median; }

// Walk reaches the same box by counting quick right answers instead of stepping, so a change to
// the rule belongs in both. From box 3, a quick right answer gives 4, a slow one 3 and a miss 1.
int TrickyFacts::Next(int box, FactOutcome outcome, double seconds, double median) {
  box = std::clamp(box, 1, kBoxes);
  if (outcome != FactOutcome::Right) return 1;
  return Slow(seconds, median) ? box : std::min(kBoxes, box + 1);
}

// Takes a copy because nth_element reorders it. For an even count the lower middle is the largest
// value of the front part: {4, 1, 3, 2} gives (3 + 2) / 2 = 2.5.
double TrickyFacts::Median(std::vector<double> s) {
  if (s.empty()) return 0;
  const size_t mid = s.size() / 2;
  std::nth_element(s.begin(), s.begin() + long(mid), s.end());
  if (s.size() % 2) return s[mid];
  const double upper = s[mid];
  return (upper + *std::max_element(s.begin(), s.begin() + long(mid))) / 2;
}

double TrickyFacts::RecordMedian() {
  const std::vector<double> right = FactRecorder::RecentRightSeconds(kMedianOf);
  return int(right.size()) >= kMedianAtLeast ? Median(right) : 0;
}

// Negative when `to` is the earlier day.
int TrickyFacts::DaysBetween(const std::string& from, const std::string& to) {
  const int64_t f = DayNumber(from), t = DayNumber(to);
  if (f == INT64_MIN || t == INT64_MIN) return 0;
  return int(t - f);
}

// The coordinates must be set before any walk, because FromRecord asks for answers by f.a and f.b.
TrickyFacts::TrickyFacts() {
  for (int a = 1; a <= kTables; ++a)
    for (int b = 1; b <= kFactors; ++b) {
      Cell(a, b).a = a;
      Cell(a, b).b = b;
    }
}

// One fact's answers newest first, as far back as its box needs.
class TrickyFacts::Walk {
 public:
  // The day is converted here and the median is read through t_, so both must be set in the
  // TrickyFacts before a Walk is made.
  Walk(TrickyFact& f, const TrickyFacts& t) : f_(f), t_(t), today_(DayNumber(t.today_)) {}
  // True once the box is known: older answers change nothing shown.
  bool Add(const FactAnswer& x) {
    if (!f_.tried) {
      f_.tried = true;
      f_.lastDay = x.day;
    }
    // Misses and slow answers count in the mean too, but a walk that ends at a miss may have fewer
    // than three to average.
    if (n_ < 3) sum_ += std::max(0.0, x.seconds), ++n_;
    if (x.outcome != FactOutcome::Right) return Settle(), true;  // since the last miss it only went up
    if (Slow(x.seconds, t_.median_)) return false;
    quickDays_.push_back(x.day);
    const int64_t day = DayNumber(x.day);
    // An unreadable day still counts towards the box, but not as proof that the fact is old news.
    if (today_ != INT64_MIN && day != INT64_MIN && today_ - day >= kTrendDays) ++beyondTrend_;
    // Box 5 for sure, and it got to box 4 before the trend's days.
    if (int(quickDays_.size()) >= kBoxes - 1 && beyondTrend_ >= kMasteredBox - 1) return Settle(), true;
    return false;
  }
  // The fact's first answer was reached: it started in box 1.
  void Settle() {
    // An untried fact keeps its defaults, and leaving here also avoids dividing by n_ = 0.
    if (!f_.tried || settled_) return;
    settled_ = true;
    f_.seconds = sum_ / double(n_);
    const int quick = int(quickDays_.size());
    f_.box = 1 + std::min(kBoxes - 1, quick);
    // The third quick answer after the start or the last miss is the one that reached box 4. With
    // five, newest first, that is index 5 - 3 = 2. After an early stop the day may be later than
    // the true one, but it is still outside the trend days if the answers are in date order.
    f_.reachedDay = f_.box >= kMasteredBox ? quickDays_[size_t(quick - (kMasteredBox - 1))] : std::string();
  }

 private:
  TrickyFact& f_;
  const TrickyFacts& t_;
  const int64_t today_;
  std::vector<std::string> quickDays_;  // newest first
  int beyondTrend_ = 0;
  double sum_ = 0;
  int n_ = 0;
  bool settled_ = false;
};

TrickyFacts TrickyFacts::FromAnswers(const std::vector<FactAnswer>& oldestFirst, const std::string& today) {
  TrickyFacts t;
  t.today_ = today;
  std::vector<double> right;
  std::array<std::vector<const FactAnswer*>, kTables * kFactors> perFact;
  for (auto it = oldestFirst.rbegin(); it != oldestFirst.rend(); ++it) {
    // Right answers outside the grid also feed the median.
    if (it->outcome == FactOutcome::Right && int(right.size()) < kMedianOf) right.push_back(it->seconds);
    // These pointers lead into the caller's vector and are used only during this call.
    if (InGrid(it->a, it->b)) perFact[size_t((it->a - 1) * kFactors + (it->b - 1))].push_back(&*it);
  }
  t.median_ = int(right.size()) >= kMedianAtLeast ? Median(right) : 0;
  for (size_t i = 0; i < perFact.size(); ++i) {
    Walk w(t.grid_[i], t);
    bool done = false;
    for (const FactAnswer* x : perFact[i])
      if ((done = w.Add(*x))) break;
    if (!done) w.Settle();
  }
  return t;
}

TrickyFacts TrickyFacts::FromRecord(const std::string& today) {
  TrickyFacts t;
  t.today_ = today;
  t.median_ = RecordMedian();
  for (TrickyFact& f : t.grid_) {
    Walk w(f, t);
    bool done = false;
    // The callback returns false to stop as soon as the box is known; if the answers run out
    // first, the fact is settled below.
    FactRecorder::EachLatest(f.a, f.b, [&](const FactAnswer& x) { return !(done = w.Add(x)); });
    if (!done) w.Settle();
  }
  return t;
}

int TrickyFacts::Answered() const {
  return int(std::count_if(grid_.begin(), grid_.end(), [](const TrickyFact& f) { return f.tried; }));
}

int TrickyFacts::InBox(int box) const {
  // Untried facts also hold box 1, so without the tried test they would be counted there.
  return int(std::count_if(grid_.begin(), grid_.end(), [box](const TrickyFact& f) { return f.tried && f.box == box; }));
}

int TrickyFacts::Mastered() const {
  return int(
      std::count_if(grid_.begin(), grid_.end(), [](const TrickyFact& f) { return f.tried && f.box >= kMasteredBox; }));
}

bool TrickyFacts::Due(int a, int b) const {
  const TrickyFact& f = At(a, b);
  if (!f.tried) return false;
  // Box 1 is due even on the day it was answered. A box 3 fact waits 3 days, and one with an
  // unreadable day counts as 0 days old, so it is not due above box 1.
  return f.box <= 1 || DaysBetween(f.lastDay, today_) >= kIntervalDays[size_t(f.box)];
}

std::vector<TrickyFact> TrickyFacts::DueToday() const {
  std::vector<TrickyFact> out;
  for (const TrickyFact& f : grid_)
    if (Due(f.a, f.b)) out.push_back(f);
  std::stable_sort(out.begin(), out.end(), [](const TrickyFact& x, const TrickyFact& y) {
    if (x.box != y.box) return x.box < y.box;
    return x.seconds > y.seconds;
  });
  return out;
}

int TrickyFacts::ReachedMasteredWithin(int days) const {
  return int(std::count_if(grid_.begin(), grid_.end(), [&](const TrickyFact& f) {
    // The comparison is strict, so 7 days means today and the six days before it.
    return f.tried && f.box >= kMasteredBox && !f.reachedDay.empty() && DaysBetween(f.reachedDay, today_) < days;
  }));
}

std::vector<FactPair> TrickyFacts::Batch(const std::vector<int>& tablesIn, size_t count, uint32_t seed) const {
  std::mt19937 rng(seed);
  std::vector<int> tables;
  for (int t : tablesIn)
    if (t >= 1 && t <= kTables && std::find(tables.begin(), tables.end(), t) == tables.end()) tables.push_back(t);
  if (tables.empty())
    for (int t = 1; t <= kTables; ++t) tables.push_back(t);

  std::vector<FactPair> order, checks;
  // Shared by both lists, so a fact stays at the first and most urgent place that takes it.
  std::set<FactPair> taken;
  auto take = [&](std::vector<FactPair>& into, FactPair p) {
    if (taken.insert(p).second) into.push_back(p);
  };
  // Due facts come from the whole grid, even when their table was not chosen.
  for (const TrickyFact& f : DueToday())
    if (f.box < kMasteredBox) take(order, {f.a, f.b});

  std::vector<FactPair> chosen;
  for (int a : tables)
    for (int b = 1; b <= kFactors; ++b) chosen.push_back({a, b});
  std::shuffle(chosen.begin(), chosen.end(), rng);
  auto fresh = [&](FactPair p) { return !At(p.first, p.second).tried || At(p.first, p.second).box < kMasteredBox; };
  if (Answered() < kFewFacts) {
    // Nothing much to go on yet: what children miss most, among the chosen tables first.
    for (FactPair p : OftenMissed())
      if (std::find(tables.begin(), tables.end(), p.first) != tables.end() && fresh(p)) take(order, p);
    for (FactPair p : chosen)
      if (fresh(p)) take(order, p);
    for (FactPair p : OftenMissed())
      if (fresh(p)) take(order, p);
  } else {
    for (FactPair p : chosen)
      if (!At(p.first, p.second).tried) take(order, p);
  }
  // Not due yet and not sure yet: the ones due soonest.
  std::vector<TrickyFact> later;
  for (const TrickyFact& f : grid_)
    if (f.tried && f.box > 1 && f.box < kMasteredBox && !Due(f.a, f.b)) later.push_back(f);
  std::stable_sort(later.begin(), later.end(), [&](const TrickyFact& x, const TrickyFact& y) {
    // Both sides are negative here and the one nearest 0 goes first: box 2 answered today gives 0
    // - 1 = -1, ahead of box 3 answered yesterday with 1 - 3 = -2.
    return DaysBetween(x.lastDay, today_) - kIntervalDays[size_t(x.box)] >
           DaysBetween(y.lastDay, today_) - kIntervalDays[size_t(y.box)];
  });
  for (const TrickyFact& f : later) take(order, {f.a, f.b});

  // The checks: due ones first, then those not seen for longest.
  std::vector<TrickyFact> sure;
  for (const TrickyFact& f : grid_)
    if (f.tried && f.box >= kMasteredBox) sure.push_back(f);
  std::stable_sort(sure.begin(), sure.end(), [&](const TrickyFact& x, const TrickyFact& y) {
    const bool dx = Due(x.a, x.b), dy = Due(y.a, y.b);
    if (dx != dy) return dx;
    return DaysBetween(x.lastDay, today_) > DaysBetween(y.lastDay, today_);
  });
  for (const TrickyFact& f : sure) take(checks, {f.a, f.b});

  // Everything known and sure: the checks are the round.
  if (order.empty()) std::swap(order, checks);
  // Enough different facts to keep any one of them apart (a check may be one).
  auto pad = [&](FactPair p) {
    // At most two facts are blocked at a time, so three different ones always leave one to pick.
    if (order.size() < size_t(kApart) && std::find(order.begin(), order.end(), p) == order.end()) order.push_back(p);
  };
  for (FactPair p : chosen) pad(p);
  for (int a = 1; a <= kTables; ++a)
    for (int b = 1; b <= kFactors; ++b) pad({a, b});

  std::vector<FactPair> out;
  size_t next = 0, nextCheck = 0;
  auto recent = [&](FactPair p) {
    for (size_t k = 1; k < size_t(kApart) && k <= out.size(); ++k)
      if (out[out.size() - k] == p) return true;
    return false;
  };
  auto pick = [&](const std::vector<FactPair>& from, size_t& cursor) -> bool {
    for (size_t tries = 0; tries < from.size(); ++tries) {
      // The search wraps round, so a list shorter than the round is dealt again from its start.
      const FactPair p = from[(cursor + tries) % from.size()];
      if (!recent(p)) {
        out.push_back(p);
        cursor = (cursor + tries + 1) % from.size();
        return true;
      }
    }
    return false;
  };
  while (out.size() < count) {
    // With checks at hand, the 5th, 10th, 15th and so on are check places: 8 in a round of 40. If
    // every check was shown too recently, the main list fills the place.
    const bool checkSlot = (out.size() + 1) % size_t(kCheckEvery) == 0 && !checks.empty();
    if (checkSlot && pick(checks, nextCheck)) continue;
    if (!pick(order, next)) break;  // cannot happen: order holds more than kApart facts
  }
  return out;
}
