// The parents' view shows the playing child's records: each cell's colour and
// symbol follow its fluency, the hardest fact comes first, and the export
// button writes a CSV holding exactly the records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "look/SceneKit.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profiles/FactRecorder.h"
#include "profiles/FactStats.h"
#include "profiles/ProfileStore.h"
#include "support/GameHarness.h"

namespace {

TEST(ParentsView, ShowsTheChildsFactsAndExportsThem) {
  GameHarness game;
  FactRecorder::clock = [] { return int64_t(1766491200); };
  const std::string day = FactRecorder::DayOf(1766491200);
  auto rec = [&](int a, int b, FactOutcome o, double s) { FactRecorder::Record({1766491200, day, a, b, o, s, 0, 1}); };
  rec(7, 8, FactOutcome::Wrong, 6);
  rec(7, 8, FactOutcome::Skipped, 0);
  rec(2, 5, FactOutcome::Right, 1.2);
  rec(9, 3, FactOutcome::Right, 4.8);
  ASSERT_TRUE(game.LoadScene("ParentsView"));

  const std::string grid = "ParentsCanvas/Card/Grid/";
  struct Cell {
    const char* name;
    Color color;
  } cells[] = {{"Cell7x8", Palette::Red},
               {"Cell2x5", Palette::Green},
               {"Cell9x3", Palette::Yellow},
               {"Cell1x1", Palette::White}};
  for (const Cell& c : cells) {
    auto* face = game.Get<Image>(grid + c.name);
    ASSERT_NE(face, nullptr) << c.name;
    EXPECT_EQ(face->color, c.color) << c.name;
    ASSERT_NE(game.Get<Image>(grid + c.name + "/Symbol"), nullptr) << c.name;
  }
  // Same colour never stands alone: different fluencies draw different symbols.
  EXPECT_NE(game.Get<Image>(grid + "Cell7x8/Symbol")->sprite, game.Get<Image>(grid + "Cell2x5/Symbol")->sprite);
  EXPECT_EQ(game.Get<Text>("ParentsCanvas/Card/Hard1")->text(), "7 × 8");
  EXPECT_EQ(game.Object("ParentsCanvas/Card/Hard2"), nullptr);  // only 7 x 8 was missed

  game.Tap("ParentsCanvas/Card/ExportButton");
  game.AdvanceFrames(2);
  const std::string path =
      game.dataDir().string() + "/facts-child" + std::to_string(ProfileStore::ActiveId()) + "-" + day + ".csv";
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::stringstream text;
  text << in.rdbuf();
  const auto back = FactStats::FromCsv(text.str());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->size(), 4u);
  EXPECT_NE(game.Get<Text>("ParentsCanvas/Card/ExportResult")->text().find(".csv"), std::string::npos);
  FactRecorder::clock = nullptr;
}

}  // namespace
