/*
 * Turns recorded answers into figures per fact and seconds played per day, ranks the facts most
 * often missed, and carries answers to and from CSV. A grid holds one summary per fact and is
 * filled either answer by answer through Add or from the database's own counts in FromRecord. Both
 * ways end in Classify, which judges a fact by its latest tries alone, so those must arrive newest
 * first. The CSV export instead runs oldest first, because each answer's box follows from the
 * fact's box before it.
 */
#include "profiles/FactStats.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <sstream>

#include "platform/system/Log.h"
#include "platform/system/SafeFile.h"
#include "profiles/TrickyFacts.h"

namespace {
// The box of "My tricky facts" came last, so a reader of the older columns
// still finds them where they were.
const char* kHeader = "day,time,a,b,outcome,seconds,variant,players,box";
// Files with this header have eight columns and are still accepted by FromCsv.
const char* kHeaderBeforeBoxes = "day,time,a,b,outcome,seconds,variant,players";
const char* OutcomeName(FactOutcome o) {
  switch (o) {
    case FactOutcome::Right:
      return "right";
    case FactOutcome::Wrong:
      return "wrong";
    case FactOutcome::Skipped:
      return "skipped";
  }
  // Reached only by a value outside the enum, which is then written out as a miss.
  return "wrong";
}
// Guards every grid index worked out from an answer: a fact such as 0 x 5 would otherwise land
// before the start of the array.
bool InGrid(int a, int b) { return a >= 1 && a <= FactStats::kTables && b >= 1 && b <= FactStats::kFactors; }
}  // namespace

// Names every cell up front, so a fact nobody has tried still carries its a and b. The other
// constructor delegates here for the same reason.
FactStats::FactStats() {
  for (int a = 1; a <= kTables; ++a)
    for (int b = 1; b <= kFactors; ++b) {
      FactSummary& f = grid_[size_t((a - 1) * kFactors + (b - 1))];
      f.a = a;
      f.b = b;
    }
}

// Must be fed newest first: `latest` keeps the first kLatestTries answers it meets for a fact and
// drops the rest. The sums come out the same in any order.
void FactStats::Add(const FactAnswer& f, std::array<std::vector<FactAnswer>, kTables * kFactors>& latest,
                    std::map<std::string, double>& perDay) {
  // Comes before the grid check, so an answer outside the tables still counts as time played.
  perDay[f.day] += std::clamp(f.seconds, 0.0, kMaxSecondsPerAnswer);
  if (!InGrid(f.a, f.b)) return;
  const size_t i = size_t((f.a - 1) * kFactors + (f.b - 1));
  FactSummary& s = grid_[i];
  s.tries += 1;
  s.right += f.outcome == FactOutcome::Right;
  s.wrong += f.outcome == FactOutcome::Wrong;
  s.skipped += f.outcome == FactOutcome::Skipped;
  // Not capped, unlike the day's time: a very long answer counts in full here, and only negative
  // seconds become 0.
  s.totalSeconds += std::max(0.0, f.seconds);
  if (int(latest[i].size()) < kLatestTries) latest[i].push_back(f);
}

// Expects the answers oldest first, as FactRecorder::All gives them, and walks them backwards to
// suit Add.
FactStats::FactStats(const std::vector<FactAnswer>& answers) : FactStats() {
  std::array<std::vector<FactAnswer>, kTables * kFactors> latest;
  std::map<std::string, double> perDay;
  for (auto it = answers.rbegin(); it != answers.rend(); ++it) Add(*it, latest, perDay);
  for (size_t i = 0; i < grid_.size(); ++i) grid_[i].fluency = Classify(latest[i]);
  perDay_.assign(perDay.begin(), perDay.end());
}

FactStats FactStats::FromRecord(const std::string& today, int days) {
  FactStats st;
  // Without the database's counts every row is read, newest first. perDay_ then holds all days
  // rather than the window asked for, which SecondsPerDay tolerates because it looks days up by
  // name.
  if (!FactRecorder::BringUpToDate()) {
    std::array<std::vector<FactAnswer>, kTables * kFactors> latest;
    std::map<std::string, double> perDay;
    FactRecorder::ForEach([&](const FactAnswer& f) { st.Add(f, latest, perDay); }, true);
    for (size_t i = 0; i < st.grid_.size(); ++i) st.grid_[i].fluency = Classify(latest[i]);
    st.perDay_.assign(perDay.begin(), perDay.end());
    return st;
  }
  for (const FactTotals& t : FactRecorder::Totals()) {
    if (!InGrid(t.a, t.b)) continue;
    FactSummary& f = st.grid_[size_t((t.a - 1) * kFactors + (t.b - 1))];
    f.tries = t.tries;
    f.right = t.right;
    f.wrong = t.wrong;
    f.skipped = t.skipped;
    f.totalSeconds = t.seconds;
    f.fluency = Classify(FactRecorder::Latest(t.a, t.b, kLatestTries));
  }
  // Both ends are included: 7 days ending on the 10th start 6 days earlier, on the 4th. A count of
  // 0 or less still asks for today.
  st.perDay_ = FactRecorder::SecondsByDay(DayBefore(today, std::max(0, days - 1)), today);
  return st;
}

// One miss among the latest tries makes the fact Learning, however quick the others were. With
// none, a single answer over kFluentSeconds makes it Slow; one of exactly that length does not.
Fluency FactStats::Classify(const std::vector<FactAnswer>& latestFirst) {
  const size_t n = std::min(latestFirst.size(), size_t(kLatestTries));
  if (n == 0) return Fluency::NotTried;
  bool slow = false;
  for (size_t i = 0; i < n; ++i) {
    if (latestFirst[i].outcome != FactOutcome::Right) return Fluency::Learning;
    if (latestFirst[i].seconds > kFluentSeconds) slow = true;
  }
  return slow ? Fluency::Slow : Fluency::Fluent;
}

std::vector<FactSummary> FactStats::Hardest(int count) const {
  std::vector<FactSummary> out;
  for (const FactSummary& f : grid_)
    if (f.wrong + f.skipped > 0) out.push_back(f);
  // One miss in 2 tries beats 3 in 10, since 1 * 10 > 3 * 2. Equal shares, such as 2 of 4 and 1 of
  // 2, go to the fact with more misses, then to the slower one; full ties keep grid order.
  std::stable_sort(out.begin(), out.end(), [](const FactSummary& x, const FactSummary& y) {
    const int mx = x.wrong + x.skipped, my = y.wrong + y.skipped;
    // share of misses, compared without division
    if (int64_t(mx) * y.tries != int64_t(my) * x.tries) return int64_t(mx) * y.tries > int64_t(my) * x.tries;
    if (mx != my) return mx > my;
    return x.MeanSeconds() > y.MeanSeconds();
  });
  if (int(out.size()) > count) out.resize(size_t(std::max(0, count)));
  return out;
}

// Text that does not parse as a date comes back unchanged.
std::string FactStats::DayBefore(const std::string& day, int n) {
  std::tm tm{};
  if (std::sscanf(day.c_str(), "%d-%d-%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday) != 3) return day;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  tm.tm_mday -= n;
  tm.tm_hour = 12;  // away from any daylight-saving edge
  // Called for its normalising of tm in place: one day before 2024-03-01 is day 0 of March, which
  // becomes 2024-02-29.
  std::mktime(&tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

// Oldest day first and today last, with 0.0 for a day without play, so the result has exactly
// `days` entries, or none when `days` is 0 or less.
std::vector<double> FactStats::SecondsPerDay(const std::string& today, int days) const {
  std::vector<double> out;
  for (int i = days - 1; i >= 0; --i) {
    const std::string d = DayBefore(today, i);
    auto it = std::find_if(perDay_.begin(), perDay_.end(), [&](auto& p) { return p.first == d; });
    out.push_back(it == perDay_.end() ? 0.0 : it->second);
  }
  return out;
}

const char* FactStats::CsvHeader() { return kHeader; }

void FactStats::AppendCsvLine(std::string& out, const FactAnswer& f, int box) {
  // The day is text of any length; the rest fits a small line whatever it holds.
  char rest[128];
  const int n = std::snprintf(rest, sizeof rest, ",%lld,%d,%d,%s,%.3f,%d,%d,%d\n", static_cast<long long>(f.at), f.a,
                              f.b, OutcomeName(f.outcome), f.seconds, f.variant, f.players, box);
  out += f.day;
  // snprintf returns the length it wanted, not what it stored, so the minimum keeps the append
  // inside the buffer.
  if (n > 0) out.append(rest, std::min(size_t(n), sizeof rest - 1));
}

// All or nothing: one row with a wrong column count, an unknown outcome or an unreadable number
// refuses the whole text. A header alone gives an empty list, not a refusal.
std::optional<std::vector<FactAnswer>> FactStats::FromCsv(const std::string& csv) {
  std::istringstream in(csv);
  std::string line;
  if (!std::getline(in, line) || (line != kHeader && line != kHeaderBeforeBoxes)) return std::nullopt;
  const size_t columns = line == kHeader ? 9 : 8;  // the box is worked out again, never read
  std::vector<FactAnswer> out;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> cells;
    std::stringstream ls(line);
    for (std::string c; std::getline(ls, c, ',');) cells.push_back(c);
    if (cells.size() != columns) return std::nullopt;
    FactAnswer f;
    // stoi, stoll and stod throw on text without a number and on values out of range.
    try {
      f.day = cells[0];
      f.at = std::stoll(cells[1]);
      f.a = std::stoi(cells[2]);
      f.b = std::stoi(cells[3]);
      if (cells[4] == "right")
        f.outcome = FactOutcome::Right;
      else if (cells[4] == "wrong")
        f.outcome = FactOutcome::Wrong;
      else if (cells[4] == "skipped")
        f.outcome = FactOutcome::Skipped;
      else
        return std::nullopt;
      f.seconds = std::stod(cells[5]);
      f.variant = std::stoi(cells[6]);
      f.players = std::stoi(cells[7]);
    } catch (...) {
      return std::nullopt;
    }
    out.push_back(std::move(f));
  }
  return out;
}

// Returns the path of the written file, or an empty string on failure.
std::string FactStats::ExportCsv(const std::string& dataDir, int childId, const std::string& day) {
  const std::string path = dataDir + "/facts-child" + std::to_string(childId) + "-" + day + ".csv";
  const auto start = std::chrono::steady_clock::now();
  // Rows are written as the database hands them out, a block at a time: the
  // file grows, the memory does not. Written as the game's own file, never
  // through a link in its place.
  constexpr size_t kBlock = 1 << 16;
  int64_t rows = 0;
  bool read = false;
  const auto written = SafeFile::WriteAtomically(
      path,
      [&](const SafeFile::Writer& write) {
        // The header starts the first block, so a record without answers still gives a file
        // FromCsv accepts.
        std::string block = std::string(kHeader) + "\n";
        block.reserve(kBlock + 256);
        bool ok = true;
        // Each fact's box after the answer, as the boxes are worked out for play.
        const double median = TrickyFacts::RecordMedian();
        std::array<int, kTables * kFactors> boxes;
        boxes.fill(1);
        // Oldest first is required here, as Next builds on the box the previous answer left. A
        // fact outside the grid has no box and is written with 0.
        read = FactRecorder::ForEach([&](const FactAnswer& f) {
          int box = 0;
          if (InGrid(f.a, f.b)) {
            int& b = boxes[size_t((f.a - 1) * kFactors + (f.b - 1))];
            box = b = TrickyFacts::Next(b, f.outcome, f.seconds, median);
          }
          AppendCsvLine(block, f, box);
          ++rows;
          if (ok && block.size() >= kBlock) {
            ok = write(block);
            block.clear();
          }
        });
        // Writes the last, partly filled block, and only when the record was read to its end.
        return ok && read && write(block);
      },
      /*sync=*/false);
  for (const auto& moved : written.setAside) Log::Warning(SafeFile::SetAsideNote("Facts", moved));
  if (!written.ok()) {
    Log::Error("Facts: the answers could not be written to " + path +
               (read && !written.why.empty() ? " (" + written.why + ")" : ""));
    return "";
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  Log::Info("Facts: " + std::to_string(rows) + " answers written to " + path + " in " + std::to_string(ms.count()) +
            " ms");
  return path;
}
