// The robot screen: locked and unlocking pieces, putting pieces on and taking
// them off, exclusions, the happy reaction, the unlock sound and the tutorial.
#include <gtest/gtest.h>

#include "look/Names.h"
#include "model/DataManager.h"
#include "model/GameSettingsSO.h"
#include "model/LevelingSystem.h"
#include "platform/core/Scenes.h"
#include "platform/system/Log.h"
#include "platform/system/Random.h"
#include "platform/ui/Animator.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "robot/RobotAnimatorController.h"
#include "robot/RobotCustomizeManager.h"
#include "robot/UIRobotPieceButton.h"
#include "scenes/RobotCustomizeScene.h"
#include "shell/CurtainsManager.h"
#include "support/GameHarness.h"

namespace {

void SetLevel(int table, int level) {
  DataManager::SetTableXP(table, level * GameSettingsSO::Game().levelingSystem->expPerLevel);
}

// Marks every piece as already seen unlocked, so no unlock animation runs.
void SeenEverything() {
  for (const auto& col : RobotCustomizeGrid())
    for (const auto& c : col.cells) DataManager::SetHasSeenPieceUnlock(c.piece->robotPartType, c.piece->partID, true);
}

class RobotCustomizeTest : public ::testing::Test {
 protected:
  RobotCustomizeManager* Open() {
    EXPECT_TRUE(game.LoadScene(SceneName::RobotCustomize));
    return RobotCustomizeManager::Instance();
  }
  UIRobotPieceButton* Piece(RobotPartType type, int id) {
    for (const auto& b : RobotCustomizeManager::Instance()->buttonList)
      if (b && b->robotPieceSO->robotPartType == type && b->robotPieceSO->partID == id) return b;
    ADD_FAILURE() << "no button for " << RobotPartTypeName(type) << " " << id;
    return nullptr;
  }
  std::string Worn(const char* slot) {
    auto* r = RobotCustomizeManager::Instance()->robotAnimatorController.get();
    SceneObject* o = r->owner()->FindDeep(slot);
    auto* sr = o ? o->GetComponent<SpriteRenderer>() : nullptr;
    return sr && sr->sprite ? sr->sprite->name() : "<empty>";
  }
  bool LooksSelected(UIRobotPieceButton* b) { return b->bgImage->color == GameSettingsSO::Game().selectedBGColor; }
  void TapPiece(UIRobotPieceButton* b) { ASSERT_TRUE(game.Tap(b->owner())); }
  void TapPieceAnyway(UIRobotPieceButton* b) {
    const Vec2 c = b->transform().WorldRect().center();
    game.TapXY(c.x, c.y);
  }

  GameHarness game;
};

constexpr RobotPartType HAT = RobotPartType::HAT;
constexpr RobotPartType HEAD = RobotPartType::HEAD;
constexpr RobotPartType EYES = RobotPartType::ACCESSORY_EYES;

}  // namespace

TEST(RobotCustomizeGrid, EveryTableColumnHasPiecesToUnlockAndEveryPieceAppearsOnce) {
  const auto& grid = RobotCustomizeGrid();
  ASSERT_EQ(grid.size(), 8u);
  std::set<const RobotPieceSO*> seen;
  for (size_t i = 0; i < grid.size(); ++i) {
    EXPECT_EQ(grid[i].table, static_cast<int>(i) + 2);
    EXPECT_GE(grid[i].cells.size(), 3u) << "table " << grid[i].table;
    int previous = -1;
    for (const auto& c : grid[i].cells) {
      EXPECT_TRUE(seen.insert(c.piece.get()).second) << c.piece->name << " is on two buttons";
      EXPECT_GE(c.horquilla->minLevel, previous) << "a column reads from the easiest piece down";
      previous = c.horquilla->minLevel;
    }
  }
  EXPECT_EQ(seen.size(), RobotPartsSettings::Game()->AllPieces().size());
}

TEST(RobotCustomizeGrid, RejectsUnknownTablesPiecesAndThresholds) {
  const std::pair<const char*, const char*> cases[] = {
      {"{}", "columns"},
      {R"({"columns": [{"table": 10, "pieces": []}]})", "table"},
      {R"({"columns": [{"table": 2, "pieces": [{"part": "EARS", "partID": 1, "minLevel": 1}]}]})", "unknown part"},
      {R"({"columns": [{"table": 2, "pieces": [{"part": "HAT", "partID": 99, "minLevel": 1}]}]})", "no HAT piece 99"},
      {R"({"columns": [{"table": 2, "pieces": [{"part": "HAT", "partID": 1, "minLevel": 2}]}]})", "minLevel 2"},
  };
  GameHarness game;
  for (const auto& [text, why] : cases) {
    std::string error;
    EXPECT_TRUE(ParseRobotCustomizeGrid(text, &error).empty()) << text;
    EXPECT_NE(error.find(why), std::string::npos) << text << " gave: " << error;
  }
}

TEST_F(RobotCustomizeTest, LockedPiecesShowTheVeilAndIgnoreTaps) {
  SetLevel(2, 2);  // the level-1 hat is available, the level-3 eye patch is not
  SeenEverything();
  Open();
  UIRobotPieceButton* patch = Piece(EYES, 2);
  EXPECT_TRUE(patch->IsVeiled());
  EXPECT_FALSE(patch->clickZone->enabled());
  EXPECT_TRUE(patch->notAvailableVeil->owner()->activeInHierarchy());
  TapPieceAnyway(patch);
  patch->B_Piece();  // even a tap that reaches the handler is ignored
  game.AdvanceFrames(2);
  EXPECT_EQ(DataManager::GetCurrentRobotPieceID(EYES), 0);
  EXPECT_EQ(Worn("FaceAccessory"), "<empty>");

  UIRobotPieceButton* hat = Piece(HAT, 1);
  EXPECT_FALSE(hat->IsVeiled());
  EXPECT_TRUE(hat->clickZone->enabled());
  EXPECT_FALSE(LooksSelected(hat));
}

TEST_F(RobotCustomizeTest, ANewlyAvailablePieceUnlocksOnceWithSparklesThenIsTappableAtOnce) {
  SetLevel(3, 1);
  DataManager::SetHasDonePieceTutorial(true);
  Open();
  UIRobotPieceButton* chef = Piece(HAT, 2);
  EXPECT_TRUE(chef->IsVeiled()) << "the veil waits for the unlock show";
  EXPECT_FALSE(DataManager::GetHasSeenPieceUnlock(HAT, 2));
  game.Advance(0.25f);
  EXPECT_TRUE(DataManager::GetHasSeenPieceUnlock(HAT, 2));
  EXPECT_TRUE(chef->particlesGO->activeSelf());
  EXPECT_GT(chef->transform().localScale().x, 1.0f) << "the pulse";
  game.Advance(0.5f);
  EXPECT_FALSE(chef->IsVeiled());
  EXPECT_TRUE(chef->clickZone->enabled());
  EXPECT_FLOAT_EQ(chef->transform().localScale().x, 1.0f);
  TapPiece(chef);
  EXPECT_EQ(DataManager::GetCurrentRobotPieceID(HAT), 2);

  // Next visit: no show, tappable from the first frame.
  Open();
  chef = Piece(HAT, 2);
  EXPECT_FALSE(chef->IsVeiled());
  EXPECT_FALSE(chef->particlesGO->activeSelf());
  EXPECT_TRUE(LooksSelected(chef)) << "the worn piece shows selected";
}

TEST_F(RobotCustomizeTest, TheUnlockWaitsForTheCurtainsToOpen) {
  SetLevel(4, 1);
  game.LoadScene("DevRobot");  // any scene with the persistent services
  ASSERT_NE(CurtainsManager::Instance(), nullptr);
  CurtainsManager::Instance()->ActivateCurtainsAndDo([] { Scenes::Load(SceneName::RobotCustomize); },
                                                     TypeOfCourtains::RIGHT_LEFT, 0.5f);
  ASSERT_TRUE(game.AdvanceUntil([] { return RobotCustomizeManager::Instance() != nullptr; }, 5));
  game.AdvanceFrames(1);
  ASSERT_TRUE(CurtainsManager::AreCurtainsCurrentlyActive());
  game.Advance(0.3f);
  EXPECT_FALSE(DataManager::GetHasSeenPieceUnlock(HAT, 3)) << "no unlock behind the curtains";
  EXPECT_TRUE(Piece(HAT, 3)->IsVeiled());
  ASSERT_TRUE(game.AdvanceUntil([] { return !CurtainsManager::AreCurtainsCurrentlyActive(); }, 5));
  game.Advance(0.1f);
  EXPECT_FALSE(DataManager::GetHasSeenPieceUnlock(HAT, 3)) << "0.2 s after the curtains";
  game.Advance(0.2f);
  EXPECT_TRUE(DataManager::GetHasSeenPieceUnlock(HAT, 3));
}

TEST_F(RobotCustomizeTest, ThreePiecesUnlockingAtOncePlayTheSoundOnce) {
  SetLevel(2, 5);
  DataManager::SetHasDonePieceTutorial(true);
  RobotCustomizeManager* m = Open();
  EXPECT_FALSE(m->bHasPlayedUnlockSound);
  game.Advance(1.0f);
  for (auto [type, id] : {std::pair{HAT, 1}, {EYES, 2}, {RobotPartType::BODY, 2}})
    EXPECT_TRUE(DataManager::GetHasSeenPieceUnlock(type, id)) << RobotPartTypeName(type);
  EXPECT_TRUE(m->bHasPlayedUnlockSound);
  EXPECT_EQ(m->unlockSoundPlays(), 1);
}

TEST_F(RobotCustomizeTest, TappingTheWornPieceTakesItOffWithoutCheering) {
  SetLevel(2, 1);
  SeenEverything();
  DataManager::SetHasDonePieceTutorial(true);
  RobotCustomizeManager* m = Open();
  UIRobotPieceButton* pirate = Piece(HAT, 1);
  TapPiece(pirate);
  EXPECT_EQ(DataManager::GetCurrentRobotPieceID(HAT), 1);
  EXPECT_EQ(Worn("Hat"), "hat_pirate");
  EXPECT_TRUE(LooksSelected(pirate));

  const int cheers = m->happyPlays();
  TapPiece(pirate);
  EXPECT_EQ(DataManager::GetCurrentRobotPieceID(HAT), 0);
  EXPECT_EQ(Worn("Hat"), "hat_default");
  EXPECT_FALSE(LooksSelected(pirate));
  EXPECT_EQ(m->happyPlays(), cheers);
}

TEST_F(RobotCustomizeTest, AHelmetThatExcludesHatsTakesTheHatOff) {
  SetLevel(4, 8);  // crown (hat 3) and knight helmet (head 2, excludes HAT)
  SeenEverything();
  DataManager::SetHasDonePieceTutorial(true);
  Open();
  UIRobotPieceButton* crown = Piece(HAT, 3);
  UIRobotPieceButton* helmet = Piece(HEAD, 2);
  TapPiece(crown);
  ASSERT_EQ(Worn("Hat"), "hat_crown");
  TapPiece(helmet);
  EXPECT_EQ(DataManager::GetCurrentRobotPieceID(HEAD), 2);
  EXPECT_EQ(Worn("Head"), "head_knight");
  EXPECT_EQ(DataManager::GetCurrentRobotPieceID(HAT), 0);
  EXPECT_EQ(Worn("Hat"), "hat_default");
  EXPECT_TRUE(LooksSelected(helmet));
  // The button follows the robot: the crown is off, so it no longer shows worn.
  EXPECT_FALSE(LooksSelected(crown));
}

TEST_F(RobotCustomizeTest, PuttingOnAHatUnselectsHatsAndTakesOffHelmetsButLeavesOtherParts) {
  SetLevel(2, 3);  // pirate hat, eye patch
  SetLevel(4, 8);  // crown, knight helmet
  SeenEverything();
  DataManager::SetHasDonePieceTutorial(true);
  Open();
  UIRobotPieceButton* pirate = Piece(HAT, 1);
  UIRobotPieceButton* crown = Piece(HAT, 3);
  UIRobotPieceButton* helmet = Piece(HEAD, 2);
  UIRobotPieceButton* patch = Piece(EYES, 2);
  TapPiece(patch);
  TapPiece(pirate);
  TapPiece(helmet);  // takes the pirate hat off
  ASSERT_TRUE(LooksSelected(helmet));
  TapPiece(crown);
  EXPECT_TRUE(LooksSelected(crown));
  EXPECT_FALSE(LooksSelected(pirate));
  EXPECT_FALSE(LooksSelected(helmet));
  // The helmet would not let a hat on: it comes off with its button.
  EXPECT_EQ(DataManager::GetCurrentRobotPieceID(HEAD), 0);
  EXPECT_EQ(Worn("Head"), "head_default");
  EXPECT_EQ(Worn("Hat"), "hat_crown");
  // Parts the hat has nothing to do with keep their look and their piece.
  EXPECT_TRUE(LooksSelected(patch));
  EXPECT_EQ(DataManager::GetCurrentRobotPieceID(EYES), 2);
}

TEST_F(RobotCustomizeTest, ThePieceExcludedByTheNewPieceLosesItsSelectedLook) {
  // A hat that excludes the face accessory, on a button of its own.
  SetLevel(2, 3);
  SeenEverything();
  DataManager::SetHasDonePieceTutorial(true);
  RobotCustomizeManager* m = Open();
  UIRobotPieceButton* patch = Piece(EYES, 2);
  UIRobotPieceButton* pirate = Piece(HAT, 1);
  auto visor = std::make_shared<RobotPieceSO>(*pirate->robotPieceSO);
  visor->partID = 40;
  visor->excludePartType = EYES;
  pirate->robotPieceSO = visor;
  TapPiece(patch);
  ASSERT_TRUE(LooksSelected(patch));
  m->PieceSelected(pirate);
  EXPECT_EQ(DataManager::GetCurrentRobotPieceID(HAT), 40);
  EXPECT_EQ(DataManager::GetCurrentRobotPieceID(EYES), 0);
  EXPECT_EQ(Worn("FaceAccessory"), "<empty>");
  EXPECT_FALSE(LooksSelected(patch));
}

TEST_F(RobotCustomizeTest, TheHappyReactionComesOneTimeInFiveUnlessForced) {
  RobotCustomizeManager* m = Open();
  Random::Seed(2024);
  for (int i = 0; i < 1000; ++i) m->RandomPlayRobotHappy(false);
  EXPECT_GT(m->happyPlays(), 150);
  EXPECT_LT(m->happyPlays(), 250);
  const int before = m->happyPlays();
  for (int i = 0; i < 10; ++i) m->RandomPlayRobotHappy(true);
  EXPECT_EQ(m->happyPlays(), before + 10);
  game.AdvanceFrames(1);
  EXPECT_EQ(m->robotAnimatorController->anim->currentStateName().rfind("Acierto", 0), 0u);
}

TEST_F(RobotCustomizeTest, TheFirstPiecePutOnEndsTheTutorialWithAForcedCheer) {
  SetLevel(5, 1);
  SeenEverything();
  DataManager::SetIsThereANewPiece(true);
  DataManager::SetNewPieceTableNumber(5);
  RobotCustomizeManager* m = Open();
  EXPECT_FALSE(DataManager::IsThereANewPiece()) << "cleared as the screen starts";
  SceneObject* finger = m->tutorialFinger->owner();
  SceneObject* veil = m->tutorialVeil->owner();
  EXPECT_TRUE(finger->activeSelf());
  EXPECT_TRUE(veil->activeSelf());
  const float x0 = finger->transform().anchoredPosition().x;
  game.Advance(0.15f);
  EXPECT_FLOAT_EQ(finger->transform().anchoredPosition().x - x0, 600) << "(5 - 2) columns of 200";
  game.Advance(0.3f);
  EXPECT_FLOAT_EQ(m->tutorialVeil->alpha, 1);

  Random::Seed(1);  // whatever the draw, the first piece forces a cheer
  const int cheers = m->happyPlays();
  TapPiece(Piece(EYES, 1));
  EXPECT_GE(m->happyPlays(), cheers + 1);
  EXPECT_TRUE(DataManager::HasDonePieceTutorial());
  game.Advance(m->tutorialAnimTime + 0.05f);
  EXPECT_FALSE(finger->activeSelf());
  EXPECT_FALSE(veil->activeSelf());
}

TEST_F(RobotCustomizeTest, WithoutANewPieceNoTutorialShows) {
  SetLevel(5, 1);
  SeenEverything();
  DataManager::SetNewPieceTableNumber(6);
  LogCapture log;
  RobotCustomizeManager* m = Open();
  game.Advance(0.5f);
  EXPECT_FLOAT_EQ(m->scrollRect->content->transform().anchoredPosition().x, 0) << "the grid stays where it was";
  EXPECT_FALSE(m->tutorialFinger->owner()->activeSelf());
  EXPECT_FALSE(m->tutorialVeil->owner()->activeSelf());
  TapPiece(Piece(EYES, 1));
  game.Advance(0.5f);
  EXPECT_FALSE(log.Contains("event_tutorial")) << "no tutorial, no tutorial events";
}

TEST_F(RobotCustomizeTest, TheTutorialReportsItsStartOncePerInstallAndItsEnd) {
  SetLevel(5, 1);
  SeenEverything();
  LogCapture log;
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE(visit);
    DataManager::SetIsThereANewPiece(true);
    DataManager::SetNewPieceTableNumber(5);
    RobotCustomizeManager* m = Open();
    game.Advance(0.5f);
    ASSERT_TRUE(m->tutorialFinger->owner()->activeSelf());
    EXPECT_EQ(log.Count(LogLevel::Info, "Analytics: event_tutorial_start"), 1) << "once per install";
    EXPECT_EQ(log.Count(LogLevel::Info, "Analytics: event_tutorial_end"), 0);
  }
  TapPiece(Piece(EYES, 1));
  game.Advance(0.5f);
  EXPECT_EQ(log.Count(LogLevel::Info, "Analytics: event_tutorial_end"), 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "Analytics: event_tutorial_start"), 1);
}

TEST_F(RobotCustomizeTest, AButtonWithoutAPieceIsNotTappableAndLogsATapThatGetsThrough) {
  SetLevel(2, 1);
  SeenEverything();
  Open();
  UIRobotPieceButton* b = Piece(HAT, 1);
  b->robotPieceSO = nullptr;
  b->SetThumbailUI();
  EXPECT_FALSE(b->thumbnailImage->owner()->activeSelf());
  LogCapture log;
  b->B_Piece();
  EXPECT_EQ(log.Count("Should not be able to press piece withoput SO"), 1);
  EXPECT_EQ(DataManager::GetCurrentRobotPieceID(HAT), 0);
}

TEST_F(RobotCustomizeTest, ASwipeOverThePiecesScrollsTheGridWithoutPuttingAnythingOn) {
  SetLevel(2, 1);
  SeenEverything();
  RobotCustomizeManager* m = Open();
  SceneObject* content = m->scrollRect->content;
  const float x0 = content->transform().anchoredPosition().x;
  const Vec2 from = Piece(HAT, 1)->transform().WorldRect().center();
  game.Drag(from, from + Vec2{-420, 0}, 12);
  game.Advance(1.0f);
  EXPECT_LT(content->transform().anchoredPosition().x, x0 - 150);
  EXPECT_EQ(DataManager::GetCurrentRobotPieceID(HAT), 0);
  // And it stops at the far end: the last column fully in view, not beyond.
  game.Drag({1700, 500}, {200, 500}, 6);
  game.Advance(2.0f);
  const Rect view = m->scrollRect->ViewRect(), bounds = m->scrollRect->ContentBounds();
  EXPECT_NEAR(bounds.xMax(), view.xMax(), 1.0f);
}

TEST_F(RobotCustomizeTest, AQuickFirstTapStillHidesTheTutorialWhileItFadesIn) {
  SetLevel(2, 1);
  SeenEverything();
  DataManager::SetIsThereANewPiece(true);
  DataManager::SetNewPieceTableNumber(2);
  RobotCustomizeManager* m = Open();
  game.AdvanceFrames(3);
  ASSERT_LT(m->tutorialVeil->alpha, 1);
  TapPiece(Piece(HAT, 1));
  game.Advance(m->tutorialAnimTime + 0.2f);
  EXPECT_FALSE(m->tutorialFinger->owner()->activeSelf());
  EXPECT_FALSE(m->tutorialVeil->owner()->activeSelf());
  EXPECT_FLOAT_EQ(m->tutorialVeil->alpha, 0);
}

TEST_F(RobotCustomizeTest, AFlaggedNewPieceScrollsItsColumnIntoView) {
  struct Case {
    int table;
    bool tutorialDone;
    const char* column;
    bool centred;  // false: the grid's right end stops it
  };
  const Case cases[] = {
      {5, false, "Column5", true},  {3, true, "Column3", false},  {7, true, "Column7", false},
      {8, false, "Column8", false}, {12, true, "Column9", false}, {1, true, "Column9", false},
  };
  for (const Case& c : cases) {
    for (int t = 2; t <= 9; ++t) SetLevel(t, 1);
    DataManager::SetIsThereANewPiece(true);
    DataManager::SetNewPieceTableNumber(c.table);
    DataManager::SetHasDonePieceTutorial(c.tutorialDone);
    RobotCustomizeManager* m = Open();
    SceneObject* content = m->scrollRect->content;
    EXPECT_FLOAT_EQ(content->transform().anchoredPosition().x, 0) << c.table << ": not before 0.1 s";
    game.Advance(0.15f);
    const Rect view = m->scrollRect->viewport->transform().WorldRect();
    const Rect col = content->Find(c.column)->transform().WorldRect();
    EXPECT_GE(col.xMin(), view.xMin() - 0.5f) << c.table;
    EXPECT_LE(col.xMax(), view.xMax() + 0.5f) << c.table;
    if (c.centred) {
      EXPECT_NEAR(col.center().x, view.center().x, 1.0f) << c.table;
    } else {
      const Rect bounds = m->scrollRect->ContentBounds(), inView = m->scrollRect->ViewRect();
      const bool atAnEnd = std::abs(bounds.xMax() - inView.xMax()) < 1 || std::abs(bounds.xMin() - inView.xMin()) < 1;
      EXPECT_TRUE(atAnEnd) << c.table << ": pulled back to cover the viewport";
    }
    EXPECT_EQ(m->tutorialFinger->owner()->activeSelf(), !c.tutorialDone) << c.table;
  }
}

TEST_F(RobotCustomizeTest, TheBackButtonAndTheBackKeyReturnToTheSelectorBehindTheCurtains) {
  for (bool useKey : {false, true}) {
    Open();
    game.Advance(0.2f);
    if (useKey)
      ASSERT_TRUE(game.Key("Escape"));
    else
      ASSERT_TRUE(game.Tap("BackButton"));
    game.AdvanceFrames(2);
    EXPECT_TRUE(CurtainsManager::AreCurtainsCurrentlyActive()) << (useKey ? "key" : "button");
    EXPECT_EQ(Scenes::ActiveSceneName(), SceneName::RobotCustomize) << "the scene changes once the curtains close";
    ASSERT_TRUE(game.AdvanceUntil([] { return Scenes::ActiveSceneName() == "ActivitySelector"; }, 5));
    ASSERT_TRUE(game.AdvanceUntil([] { return !CurtainsManager::AreCurtainsCurrentlyActive(); }, 5));
  }
}
