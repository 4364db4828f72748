// The parents' view shows the playing child's records: each cell's colour and
// symbol follow its fluency, the hardest fact comes first, and the export
// button writes a CSV holding exactly the records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../model/RunProgram.h"
#include "localization/LocalizationManager.h"
#include "look/SceneKit.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profiles/ChildTransfer.h"
#include "profiles/FactRecorder.h"
#include "profiles/FactStats.h"
#include "profiles/ProfileStore.h"
#include "scenes/ParentsViewScene.h"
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

// The "Move a child" panel: the playing child exported into the data folder,
// imported again from the list as a new child, and a file the browser hands
// over answered in the child's language, also when the panel was closed.
TEST(ParentsView, MovesAChildOutAndInAndSaysWhatHappened) {
  GameHarness game;
  FactRecorder::clock = [] { return int64_t(1766491200); };
  const std::string day = FactRecorder::DayOf(1766491200);
  FactRecorder::Record({1766491200, day, 6, 7, FactOutcome::Right, 2, 0, 1});
  ASSERT_TRUE(game.LoadScene("ParentsView"));
  const std::string panel = "MovePanel/Card/";
  ASSERT_TRUE(game.Tap("ParentsCanvas/Card/MoveButton"));
  game.AdvanceFrames(2);
  EXPECT_NE(game.Object(panel + "NoFiles"), nullptr);
  ASSERT_TRUE(game.Tap(panel + "ExportChildButton"));
  game.AdvanceFrames(2);
  const std::string name = ChildTransfer::FileName(ProfileStore::ActiveId(), day);
  ASSERT_TRUE(std::filesystem::exists(game.dataDir() / name));
  EXPECT_NE(game.Get<Text>(panel + "ExportChildResult")->text().find(name), std::string::npos);

  ASSERT_TRUE(game.Tap(panel + "Close"));
  game.AdvanceFrames(2);
  ASSERT_TRUE(game.Tap("ParentsCanvas/Card/MoveButton"));
  game.AdvanceFrames(2);
  ASSERT_TRUE(game.Tap(panel + "ImportFile1"));
  game.AdvanceFrames(2);
  ASSERT_EQ(ProfileStore::Profiles().size(), 2u);
  const int added = ProfileStore::Profiles().back().id;
  EXPECT_EQ(FactRecorder::ReadFile(ProfileStore::PrefsPathFor(added)).size(), 1u);
  EXPECT_NE(game.Get<Text>(panel + "ImportResult")->text().find("Child 2"), std::string::npos);

  // What the browser's picker hands over, cut short, with the panel closed.
  LocalizationManager::CambiarIdioma("de");
  std::string text;
  {
    std::ifstream in(game.dataDir() / name);
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  const std::string cut = (game.dataDir() / "cut.robotablas").string();
  std::ofstream(cut) << text.substr(0, text.size() - 10);
  ASSERT_TRUE(game.Tap(panel + "Close"));
  game.AdvanceFrames(2);
  ParentsViewScene::FileArrived(cut);
  EXPECT_EQ(ProfileStore::Profiles().size(), 2u);
  ASSERT_TRUE(game.LoadScene("ParentsView"));
  ASSERT_NE(game.Get<Text>(panel + "ImportResult"), nullptr) << "the panel opens to say it";
  EXPECT_EQ(game.Get<Text>(panel + "ImportResult")->text(),
            "Diese Datei ist unvollständig. Exportiere sie noch einmal.");
  FactRecorder::clock = nullptr;
}

// --export-child and --import-child: a child carried from one data folder to
// another by a script; a refused file is exit code 1, a bad id 2.
TEST(ParentsView, CommandLineCarriesAChildBetweenDataFolders) {
  if (RobotablasProgram().empty()) GTEST_SKIP() << "needs ctest's ROBOTABLAS_TEST_BINARY_DIR";
  const auto from = FreshTempDir("robotablas-carry-from"), to = FreshTempDir("robotablas-carry-to");
  ASSERT_FALSE(from.empty() || to.empty());
  const std::string file = (from / "child.robotablas").string();
  EXPECT_EQ(RunRobotablas({"--data-dir", from.string(), "--export-child", "1", file}), 0);
  EXPECT_EQ(RunRobotablas({"--data-dir", from.string(), "--export-child", "7", file + "x"}), 1) << "no child 7";
  EXPECT_EQ(RunRobotablas({"--data-dir", to.string(), "--import-child", file}), 0);
  EXPECT_TRUE(std::filesystem::exists(to / "prefs-2.sqlite3"));
  std::ofstream(file, std::ios::app) << "more\n";
  EXPECT_EQ(RunRobotablas({"--data-dir", to.string(), "--import-child", file}), 1);
  EXPECT_FALSE(std::filesystem::exists(to / "prefs-3.sqlite3"));
  EXPECT_EQ(RunRobotablas({"--export-child", "x", file}), 2);
  std::filesystem::remove_all(from);
  std::filesystem::remove_all(to);
}

}  // namespace
