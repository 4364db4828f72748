/*
 * Opens the experience screen without playing: it fakes a finished activity in GameStatus, builds
 * the screen with BuildExpCanvas and starts the award with ShowExpCanvas. The three registered
 * scenes share one builder and differ in score, high score flag and prepared table experience. The
 * score, the solved exercises and the callbacks are all in place before ShowExpCanvas runs.
 */
#include "scenes/DevExperienceScene.h"

#include <memory>

#include "look/Names.h"
#include "look/SceneKit.h"
#include "model/DataManager.h"
#include "model/GameStatus.h"
#include "platform/core/Scenes.h"
#include "progression/GiveExpController.h"
#include "progression/NewPieceAnnouncement.h"
#include "scenes/PersistentServices.h"
#include "scenes/RobotCustomizeScene.h"

namespace {
// Right answers per table of the pretend activity.
void FillSolved(GameStatus& gs, std::initializer_list<std::pair<int, int>> perTable) {
  // Clearing first keeps the answers of an earlier run from adding up when the scene is loaded
  // again.
  gs.CleanSolvedExercices();
  for (auto [table, count] : perTable)
    for (int i = 0; i < count; ++i) {
      auto e = std::make_shared<EjercicioMultiplicacion>(ActivityKind::TABLE_RANDOM);
      e->tabla = e->mult1 = table;
      // The second factor runs from 1 to 10 and starts over. Six answers for table 9 give 9 x 1 to
      // 9 x 6; an eleventh would be 9 x 1 again.
      e->mult2 = 1 + i % 10;
      e->sol = e->mult1 * e->mult2;
      gs.AddSolvedExercised(e);
    }
}

// Saved experience before the award: `levelUps` puts tables just short of a
// level (table 3 one short of its first robot piece), so the pour levels up.
void Build(const char* sceneName, int score, bool newBest, bool levelUps = false) {
  SpawnPersistentServices();
  if (levelUps) {
    DataManager::SetIsThereANewPiece(false);
    // Written on every build, so each repeat of the level-up scene starts from the same values.
    // Tables 4 and 5 also get answers below but keep the experience they had.
    for (auto [table, xp] : {std::pair{3, 190}, {7, 85}, {9, 270}, {2, 40}}) DataManager::SetTableXP(table, xp);
  }
  SceneObject* root = SceneKit::CanvasRoot("Canvas", 0, Palette::Sky);
  SceneKit::Label(root, "Behind", "8 x 7 = 56", 180, {0.5f, 0.5f}, {0, 0}, {1400, 300}, Palette::White)->bold = true;
  GameStatus& gs = GameStatus::Get();
  gs.currentScore = score;
  FillSolved(gs, {{2, 3}, {3, 5}, {4, 1}, {5, 2}, {7, 4}, {9, 6}});
  GiveExpController* exp = BuildExpCanvas(root);
  // The callback runs long after this function has returned, so it holds its own copy of the name.
  // Leaving for the menu loads this same scene again.
  const std::string again = sceneName;
  exp->menuFallback = [again] { Scenes::Load(again); };
  exp->robotFallback = [] { Scenes::Load(SceneName::RobotCustomize); };
  exp->newPieceAnnouncement->pieceFor = [](int table) {
    // A table without a wearable piece gives an empty sprite, so the piece is tested before its
    // thumbnail is asked for.
    RobotPieceRef piece = NewestWearablePiece(table);
    return piece ? piece->GetThumbnail() : SpriteRef();
  };
  exp->ShowExpCanvas(newBest);
}
}  // namespace

void RegisterDevExperienceScenes() {
  Scenes::Register("DevExperience", [] { Build("DevExperience", 820, false); });
  Scenes::Register("DevExperienceBonus", [] { Build("DevExperienceBonus", 1500, true); });
  Scenes::Register("DevExperienceLevelUp", [] { Build("DevExperienceLevelUp", 820, false, true); });
}
