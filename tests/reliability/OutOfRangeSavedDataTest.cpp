// Saved values that pass their checks but make no sense -- negative or
// enormous experience, tables 0 and 99, pieces that do not exist, a language
// code of 10,000 characters, scroll positions that are not numbers -- as an
// edited or older file could hold them. Every screen still builds and runs
// (the sanitizers watch the indexes), and the values the screens rely on
// read back inside their ranges.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "localization/LocalizationManager.h"
#include "model/DataManager.h"
#include "model/RobotPartType.h"
#include "platform/core/Scenes.h"
#include "platform/system/Log.h"
#include "support/GameHarness.h"

namespace {

struct Oddity {
  const char* what;
  void (*write)();
};

void Everything(int xp, int table, int piece, float scroll) {
  for (int t = 0; t <= 10; ++t) DataManager::SetTableXP(t, xp);
  DataManager::SetTableXP(99, xp);
  DataManager::SetSingleTableSelected(table);
  DataManager::SetIsThereANewPiece(true);
  DataManager::SetNewPieceTableNumber(table);
  for (RobotPartType p : kWearableRobotPartTypes) DataManager::SetCurrentRobotPieceID(p, piece);
  DataManager::SetScrollRectLastSinglePlayerHorPos(scroll);
  DataManager::SetScrollRectLastMultiPlayerHorPos(scroll);
  DataManager::SetHasSeenSelectorIntro(true);
}

const Oddity kOddities[] = {
    {"negative experience, table 0, piece -1", [] { Everything(-500, 0, -1, -3.0f); }},
    {"huge experience, table 99, piece 999", [] { Everything(std::numeric_limits<int>::max(), 99, 999, 1e30f); }},
    {"lowest int experience, table -7, scroll NaN",
     [] { Everything(std::numeric_limits<int>::min(), -7, 42, std::nanf("")); }},
    {"a 10,000-character language code", [] { DataManager::SetIdioma(std::string(10000, 'x')); }},
    {"a language code with markup and a line break", [] { DataManager::SetIdioma("<es>\n\"'"); }},
};

const char* const kScenes[] = {"Menu", "ActivitySelector", "Actividad", "RobotCustomize", "1VS1", "DevExperience"};

}  // namespace

TEST(OutOfRangeSavedData, EveryScreenRunsOnNonsenseValues) {
  for (const Oddity& o : kOddities) {
    for (const char* scene : kScenes) {
      SCOPED_TRACE(std::string(o.what) + " / " + scene);
      GameHarness game;
      LogCapture log;
      o.write();
      // The language is read at boot; load it again as a restart would.
      LocalizationManager::OnRuntimeMethodLoad();
      ASSERT_TRUE(game.LoadScene(scene));
      game.Advance(4.0f);
      game.TapXY(960, 540);  // a tap in the middle, whatever is there
      game.Advance(8.0f);
      EXPECT_TRUE(LocalizationManager::IsAcceptedLanguage(LocalizationManager::Language()))
          << "language in force: " << LocalizationManager::Language().substr(0, 40);
      const int single = DataManager::SingleTableSelected();
      EXPECT_TRUE(single >= 1 && single <= 9) << "single table " << single;
      for (int t = 1; t <= 9; ++t) EXPECT_GE(DataManager::GetTableXP(t), 0) << "table " << t;
      for (float pos :
           {DataManager::ScrollRectLastSinglePlayerHorPos(), DataManager::ScrollRectLastMultiPlayerHorPos()})
        EXPECT_TRUE(std::isfinite(pos) && std::fabs(pos) <= 1e6f) << "scroll " << pos;
      if (std::string(o.what).find("language") == std::string::npos) {
        EXPECT_TRUE(log.Contains("is out of range; using")) << "the nonsense is named in the log";
      }
    }
  }
}
