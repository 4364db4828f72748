#include "profiles/FactStats.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <sstream>

#include "platform/system/Log.h"
#include "platform/system/SafeFile.h"

namespace {
const char* kHeader = "day,time,a,b,outcome,seconds,variant,players";
const char* OutcomeName(FactOutcome o) {
  switch (o) {
    case FactOutcome::Right:
      return "right";
    case FactOutcome::Wrong:
      return "wrong";
    case FactOutcome::Skipped:
      return "skipped";
  }
  return "wrong";
}
bool InGrid(int a, int b) { return a >= 1 && a <= FactStats::kTables && b >= 1 && b <= FactStats::kFactors; }
}  // namespace

FactStats::FactStats(const std::vector<FactAnswer>& answers) {
  for (int a = 1; a <= kTables; ++a)
    for (int b = 1; b <= kFactors; ++b) {
      FactSummary& f = grid_[size_t((a - 1) * kFactors + (b - 1))];
      f.a = a;
      f.b = b;
    }
  std::array<std::vector<FactAnswer>, kTables * kFactors> latest;
  std::map<std::string, double> perDay;
  for (auto it = answers.rbegin(); it != answers.rend(); ++it) {
    perDay[it->day] += std::clamp(it->seconds, 0.0, kMaxSecondsPerAnswer);
    if (!InGrid(it->a, it->b)) continue;
    const size_t i = size_t((it->a - 1) * kFactors + (it->b - 1));
    FactSummary& f = grid_[i];
    f.tries += 1;
    f.right += it->outcome == FactOutcome::Right;
    f.wrong += it->outcome == FactOutcome::Wrong;
    f.skipped += it->outcome == FactOutcome::Skipped;
    f.totalSeconds += std::max(0.0, it->seconds);
    if (int(latest[i].size()) < kLatestTries) latest[i].push_back(*it);
  }
  for (size_t i = 0; i < grid_.size(); ++i) grid_[i].fluency = Classify(latest[i]);
  perDay_.assign(perDay.begin(), perDay.end());
}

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

std::string FactStats::DayBefore(const std::string& day, int n) {
  std::tm tm{};
  if (std::sscanf(day.c_str(), "%d-%d-%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday) != 3) return day;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  tm.tm_mday -= n;
  tm.tm_hour = 12;  // away from any daylight-saving edge
  std::mktime(&tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

std::vector<double> FactStats::SecondsPerDay(const std::string& today, int days) const {
  std::vector<double> out;
  for (int i = days - 1; i >= 0; --i) {
    const std::string d = DayBefore(today, i);
    auto it = std::find_if(perDay_.begin(), perDay_.end(), [&](auto& p) { return p.first == d; });
    out.push_back(it == perDay_.end() ? 0.0 : it->second);
  }
  return out;
}

std::string FactStats::ToCsv(const std::vector<FactAnswer>& answers) {
  std::ostringstream o;
  o << kHeader << "\n";
  for (const FactAnswer& f : answers) {
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.3f", f.seconds);
    o << f.day << "," << f.at << "," << f.a << "," << f.b << "," << OutcomeName(f.outcome) << "," << secs << ","
      << f.variant << "," << f.players << "\n";
  }
  return o.str();
}

std::optional<std::vector<FactAnswer>> FactStats::FromCsv(const std::string& csv) {
  std::istringstream in(csv);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return std::nullopt;
  std::vector<FactAnswer> out;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> cells;
    std::stringstream ls(line);
    for (std::string c; std::getline(ls, c, ',');) cells.push_back(c);
    if (cells.size() != 8) return std::nullopt;
    FactAnswer f;
    try {
      f.day = cells[0];
      f.at = std::stoll(cells[1]);
      f.a = std::stoi(cells[2]);
      f.b = std::stoi(cells[3]);
      if (cells[4] == "right") f.outcome = FactOutcome::Right;
      else if (cells[4] == "wrong") f.outcome = FactOutcome::Wrong;
      else if (cells[4] == "skipped") f.outcome = FactOutcome::Skipped;
      else return std::nullopt;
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

std::string FactStats::ExportCsv(const std::vector<FactAnswer>& answers, const std::string& dataDir, int childId,
                                 const std::string& day) {
  const std::string path = dataDir + "/facts-child" + std::to_string(childId) + "-" + day + ".csv";
  // Written as the game's own file, never through a link in its place.
  const auto written = SafeFile::WriteAtomically(path, ToCsv(answers), /*sync=*/false);
  for (const auto& moved : written.setAside) Log::Warning(SafeFile::SetAsideNote("Facts", moved));
  return written.ok() ? path : "";
}
