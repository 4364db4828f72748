// A monkey plays: from the launch logos on, it taps a random interactable
// button of whatever screen is up, now and then a digit, Return or the back
// key, for a long stretch of simulated time (8 hours with
// ROBOTABLAS_LONG_TESTS, one hour otherwise). At every scene change it
// notes the live objects, components, routines and resident memory; at the end
// those of each screen are no higher on its late visits than on its early
// ones, no error line appeared, and the saved data is whole.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <random>

#include "ProcessKill.h"
#include "model/DataManager.h"
#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "platform/system/Log.h"
#include "platform/ui/Selectable.h"
#include "support/GameHarness.h"

namespace {

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Sample {
  double atSeconds;
  int64_t objects;
  size_t components;
  size_t routines;
  long rssKiB;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // its quarantine holds freed memory: resident size only grows
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

}  // namespace

TEST(MonkeySoak, HoursOfRandomTapsLeakNothingAndKeepTheSavedDataWhole) {
  const double hours = LongTests() ? 8.0 : 1.0;
  HarnessOptions options;
  options.step = 1.0f / 20.0f;  // coarse steps: the same game, fewer frames per simulated hour
  options.seed = 808;
  GameHarness game(options);
  LogCapture log;
  std::mt19937 rng(2026);
  ASSERT_TRUE(game.LoadScene("Launch"));

  std::map<std::string, std::vector<Sample>> visits;
  std::map<std::string, int> taps;
  std::string scene = Scenes::ActiveSceneName();
  const double end = hours * 3600.0;
  double now = 0, sinceChange = 0;
  long rssStart = 0;
  int64_t actions = 0;
  const char* const keys[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Return", "BackSpace", "Escape"};
  while (now < end) {
    std::vector<Selectable*> candidates;
    for (Selectable* s : World::Get().FindComponents<Selectable>())
      if (s->IsInteractable() && s->owner()->activeInHierarchy()) candidates.push_back(s);
    const int roll = int(rng() % 100);
    if (roll < 70 && !candidates.empty()) {
      Selectable* s = candidates[rng() % candidates.size()];
      const Vec2 at = s->owner()->transform().WorldRect().center();
      ++taps[s->owner()->name];
      game.TapXY(at.x, at.y);
    } else if (roll < 95) {
      game.Key(keys[rng() % 12]);
    } else if (sinceChange > 120) {
      game.Key("Escape");  // a screen held too long: back out, as a child would
    }
    ++actions;
    const float wait = 0.1f + float(rng() % 100) / 40.0f;
    game.Advance(wait);
    now += wait + 2 * game.step();
    sinceChange += wait;
    if (Scenes::ActiveSceneName() != scene) {
      scene = Scenes::ActiveSceneName();
      sinceChange = 0;
      const World& w = World::Get();
      visits[scene].push_back({now, w.liveObjectCount(), w.liveComponentCount(), w.routineCount(), ResidentKiB()});
      if (rssStart == 0 && now > 600) rssStart = ResidentKiB();  // after the caches have filled
    }
    if (sinceChange > 600) {  // stuck for ten minutes (a grown-ups' gate, say): start again from the menu
      ASSERT_TRUE(game.LoadScene("Menu"));
      sinceChange = 0;
    }
  }
  const long rssEnd = ResidentKiB();

  // Flat: on each screen visited often, the late visits hold no more than the early ones.
  int screensChecked = 0;
  for (const auto& [name, list] : visits) {
    if (list.size() < 6) continue;
    ++screensChecked;
    const size_t q = list.size() / 3;
    auto maxOf = [&](size_t from, size_t to, auto field) {
      double m = 0;
      for (size_t i = from; i < to; ++i) m = std::max(m, double(field(list[i])));
      return m;
    };
    const auto objects = [](const Sample& s) { return s.objects; };
    const auto components = [](const Sample& s) { return s.components; };
    const auto routines = [](const Sample& s) { return s.routines; };
    EXPECT_LE(maxOf(list.size() - q, list.size(), objects), maxOf(0, q, objects) * 1.2 + 40) << name << " objects";
    EXPECT_LE(maxOf(list.size() - q, list.size(), components), maxOf(0, q, components) * 1.2 + 80)
        << name << " components";
    EXPECT_LE(maxOf(list.size() - q, list.size(), routines), maxOf(0, q, routines) * 1.2 + 20) << name << " routines";
  }
  EXPECT_GE(screensChecked, 2) << "the monkey got around";
  if (!kSanitized && rssStart > 0) {
    EXPECT_LE(rssEnd, rssStart + 24 * 1024) << "resident memory grew";
  }

  for (const auto& line : log.lines())
    if (line.level == LogLevel::Error) ADD_FAILURE() << "unexpected error line: " << line.text;

  // The saved data is whole: SQLite's own check, every check entry matches.
  const auto file = game.dataDir() / "prefs.sqlite3";
  DataManager::FlushSave();
  EXPECT_EQ(IntegrityCheck(file), "ok");
  const auto rows = ReadAllRows(file);
  EXPECT_GT(rows.size(), 20u);
  const auto torn = TornValues(rows);
  EXPECT_TRUE(torn.empty()) << torn.size() << " values fail their check, first " << torn.front();

  Figure(
      "monkey: %.2f simulated hours, %lld actions, %zu screens, resident memory %ld KiB after 10 min -> %ld KiB "
      "at the end%s",
      now / 3600.0, static_cast<long long>(actions), visits.size(), rssStart, rssEnd,
      kSanitized ? " (sanitizer build)" : "");
  for (const auto& [name, list] : visits)
    Figure("  %-18s %4zu visits, objects %lld -> %lld, routines %zu -> %zu", name.c_str(), list.size(),
           static_cast<long long>(list.front().objects), static_cast<long long>(list.back().objects),
           list.front().routines, list.back().routines);
}
