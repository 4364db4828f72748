// The two-player race "1VS1" on the harness: portrait, the countdown, both
// halves answering the same exercises (in the same frame too), the counters,
// the winner, the banners, leaving and the review counters.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "answers/InputManager.h"
#include "answers/NumberSelection.h"
#include "exercises/Multiplicacion.h"
#include "gameplay/ActivityPlayerCounter1vs1.h"
#include "gameplay/ActivityPlayerCounterFill1vs1.h"
#include "gameplay/EndOfActivityDisplay1vs1.h"
#include "gameplay/ExerciseManager1vs1.h"
#include "gameplay/MultiplicationManager.h"
#include "gameplay/Player.h"
#include "model/ActivitySO.h"
#include "model/DataManager.h"
#include "model/GameSettingsSO.h"
#include "model/GameStatus.h"
#include "platform/core/World.h"
#include "platform/media/Screen.h"
#include "platform/system/Analytics.h"
#include "platform/system/Log.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "support/GameHarness.h"

namespace {

// Plays the two-player race on the real "1VS1" scene and checks what both players, the analytics
// events and the saved review counters show afterwards. A Race loads the scene and keeps pointers
// to its manager and two players, Go taps the start button and waits out the countdown, and Answer
// sends keys straight into one player's input manager. Open must come before Go, and Go before
// Answer, because input stays blocked until the countdown ends. EventNames collects event names
// for as long as it lives. The counter tests at the end need no scene and build a bare row of
// points instead.
struct EventNames {
  std::vector<std::string> names;
  int id;
  EventNames() {
    // The callback captures this, so the object has to stay where it was built, and the destructor
    // must unregister the id before the names vector goes away.
    id = Analytics::AddListener(
        [this](std::string_view n, std::optional<std::string_view>, int) { names.emplace_back(n); });
  }
  ~EventNames() { Analytics::RemoveListener(id); }
  int Count(const std::string& prefix) const {
    int c = 0;
    // With a start position of 0, rfind can match only at the front, so this is a starts-with
    // test: "event_activity_End_" counts an end event of whatever kind and variant follows.
    for (auto& n : names) c += n.rfind(prefix, 0) == 0;
    return c;
  }
};

// The three pointers are borrowed from the loaded scene and are null until Open has run. The
// harness owns the game they point into.
struct Race {
  GameHarness game;
  ExerciseManager1vs1* manager = nullptr;
  Player* bottom = nullptr;
  Player* upper = nullptr;

  void Open(ActivityKind kind = ActivityKind::TABLE_PRACTICE) {
    // The selection and the multiplayer flag go into the shared GameStatus before the load, so
    // they are in place when the scene's objects start.
    GameStatus::Get().activity_selected = ActivitySO::Find(kind, 0);
    GameStatus::Get().multiplayerMode = true;
    ASSERT_TRUE(game.LoadScene("1VS1"));
    manager = ExerciseManager1vs1::Instance();
    ASSERT_TRUE(manager);
    ASSERT_EQ(manager->players.size(), 2u);
    // The order of this list is the contract: index 0 is the bottom half and index 1 the upper
    // one, which the first test confirms through uppperPlayer.
    bottom = manager->players[0];
    upper = manager->players[1];
  }
  void Go() {
    ASSERT_TRUE(game.Tap("GO"));
    // The countdown takes 3 x 1 s + 0.2 s + 0.8 s = 4.0 s, so 4.1 s ends just after input opens.
    game.Advance(4.1f);
    ASSERT_FALSE(bottom->input_manager->isInputBlocked);
  }
  // Sends the player's current solution as digit keys and then CHECK: 12 becomes key 1, key 2,
  // CHECK. A wrong answer is the solution plus one. No time passes here, so two calls in a row
  // land in the same frame, and a second right answer by one player needs an Advance past the
  // reveal first.
  static void Answer(Player* p, bool right = true) {
    const int n = p->GetCurrentSol() + (right ? 0 : 1);
    for (char c : std::to_string(n)) p->input_manager->HandleInput(static_cast<VirtualKeyType>(c - '0'));
    p->input_manager->HandleInput(VirtualKeyType::CHECK);
  }
  int Lit(Player* p) {
    int n = 0;
    // Only the points in use are walked, and each filled one adds 1, so the result equals the
    // right answers shown so far.
    for (auto& pt : p->activityPlayerCounter1vs1->actualCounterPointsList) n += pt->IsFilled();
    return n;
  }
};

TEST(Versus1vs1Flow, PortraitCountdownThenBothPlayersRaceTheSameExercises) {
  Race r;
  EventNames events;
  r.Open();
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
  EXPECT_EQ(GameStatus::Get().currentScore, 0);
  EXPECT_TRUE(r.upper->uppperPlayer);
  EXPECT_FALSE(r.bottom->uppperPlayer);

  ASSERT_TRUE(r.game.Tap("GO"));
  EXPECT_EQ(r.manager->exercisesMultiplayer.size(), 10u) << "the practice table, moved out of the first queue";
  EXPECT_TRUE(r.bottom->multiplicationManager->ejercicios.empty());
  EXPECT_TRUE(r.bottom->input_manager->isInputBlocked);
  EXPECT_TRUE(r.upper->input_manager->isInputBlocked);
  // The two steps bracket the 4.0 s countdown: at 3.9 s input must still be blocked, and at 4.1 s
  // it must be open for both.
  r.game.Advance(3.9f);
  EXPECT_TRUE(r.bottom->input_manager->isInputBlocked) << "3 x 1 s, 0.2 s and 0.8 s before play";
  r.game.Advance(0.2f);
  EXPECT_FALSE(r.bottom->input_manager->isInputBlocked);
  EXPECT_FALSE(r.upper->input_manager->isInputBlocked);

  // Same sequence, own pace: the upper player skips once, both answer.
  auto& list = r.manager->exercisesMultiplayer;
  EXPECT_EQ(r.bottom->multiplicacion->current_ejercicio, list[0]);
  EXPECT_EQ(r.upper->multiplicacion->current_ejercicio, list[0]);
  // A skip has no reveal, so the upper player is on list[1] at once while the bottom one stays on
  // list[0].
  r.upper->input_manager->HandleInput(VirtualKeyType::SKIP);
  EXPECT_EQ(r.upper->multiplicacion->current_ejercicio, list[1]);
  EXPECT_EQ(r.Lit(r.upper), 0) << "a skip lights no point";
  EXPECT_EQ(r.upper->activityPlayerCounter1vs1->newPointParticles->particleCount(), 0);
  Race::Answer(r.bottom);
  EXPECT_EQ(r.Lit(r.bottom), 1);
  EXPECT_GT(r.bottom->activityPlayerCounter1vs1->newPointParticles->particleCount(), 0);
  Race::Answer(r.upper, false);
  EXPECT_EQ(r.Lit(r.upper), 0) << "a wrong answer does not count";
  // Long enough for the bottom player's reveal to finish. One right answer moves that player by
  // one place, to list[1].
  r.game.Advance(1.2f);
  EXPECT_EQ(r.bottom->multiplicacion->current_ejercicio, list[1]);
  EXPECT_EQ(GameStatus::Get().currentScore, 0) << "no score in a race";
  EXPECT_EQ(events.Count("event_activity_End_"), 0);
}

TEST(Versus1vs1Flow, BothHalvesTakeTouchesInTheSameFrame) {
  Race r;
  r.Open();
  r.Go();
  // Two fingers, one on each half's key 2 (2 x 1), pressed and released together.
  SceneObject* kb = r.game.Object("Canvas/Bottom/Player/Inputs/Keypad/Key2");
  SceneObject* ku = r.game.Object("Canvas/Upper/Player/Inputs/Keypad/Key2");
  ASSERT_TRUE(kb && ku);
  const Vec2 pb = kb->transform().WorldRect().center(), pu = ku->transform().WorldRect().center();
  EXPECT_EQ(EventSystem::ClickTargetAt(pb), kb);
  EXPECT_EQ(EventSystem::ClickTargetAt(pu), ku) << "the turned half is hit where it is drawn";
  // The two fingers need different pointer ids so that each press is matched with its own release.
  EventSystem::PointerDown(1, pb);
  EventSystem::PointerDown(2, pu);
  r.game.AdvanceFrames(1);
  EventSystem::PointerUp(1, pb);
  EventSystem::PointerUp(2, pu);
  r.game.AdvanceFrames(2);
  // No CHECK was sent, so the typed digit is still in each slot and shows that each half received
  // its own tap.
  EXPECT_EQ(r.bottom->numberEditable->value, 2);
  EXPECT_EQ(r.upper->numberEditable->value, 2);
}

TEST(Versus1vs1Flow, TheWinnerEndsTheRaceOnceAndTheBannersFaceTheWinner) {
  // Each winner gets a fresh race, because the banners keep their laid-out places in one case and
  // swap them in the other.
  for (bool upperWins : {true, false}) {
    Race r;
    EventNames events;
    r.Open();
    EndOfActivityDisplay1vs1* end = r.manager->endOfActivityDisplay1vs1;
    // Read before the race starts, as the places and angles may have been swapped by the time the
    // banners show.
    const Vec3 winnerAt = end->winner->transform().position(), loserAt = end->loser->transform().position();
    const float winnerRot = end->winner->transform().rotation(), loserRot = end->loser->transform().rotation();
    r.Go();
    Player* w = upperWins ? r.upper : r.bottom;
    Player* l = upperWins ? r.bottom : r.upper;
    LogCapture log;
    // Nine right answers each leave both players one short of the target of ten. The 1.1 s wait
    // lets each reveal end, since input is blocked during it and the next answer would be lost.
    for (int i = 0; i < 9; ++i) {
      Race::Answer(w);
      Race::Answer(l);
      r.game.Advance(1.1f);
    }
    EXPECT_FALSE(r.manager->RaceEnded());
    Race::Answer(w);
    EXPECT_TRUE(w->MultiplayerWinner());
    EXPECT_FALSE(l->MultiplayerWinner());
    EXPECT_TRUE(r.manager->RaceEnded());
    EXPECT_EQ(log.Count(LogLevel::Info, "TENEMOS UN GANADOR"), 1);
    // The other player's tenth answer, in the same frame: no second winner.
    Race::Answer(l);
    // The loser had nine solved, so an accepted answer would have made ten. The winning answer had
    // already closed this player's input.
    EXPECT_FALSE(l->MultiplayerWinner());
    EXPECT_TRUE(l->input_manager->IsClosedForGood());
    // Exactly one end event, although both players sent a tenth answer.
    EXPECT_EQ(events.Count("event_activity_End_TABLE_PRACTICE_V0"), 1);
    r.game.Advance(1);
    ASSERT_TRUE(end->winner->activeInHierarchy());
    ASSERT_TRUE(end->loser->activeInHierarchy());
    const Vec3 wNow = end->winner->transform().position(), lNow = end->loser->transform().position();
    if (upperWins) {
      EXPECT_NEAR(wNow.y, winnerAt.y, 0.01f);
      EXPECT_NEAR(end->winner->transform().rotation(), winnerRot, 0.01f);
    } else {
      EXPECT_NEAR(wNow.y, loserAt.y, 0.01f) << "the winner banner takes the bottom place";
      EXPECT_NEAR(lNow.y, winnerAt.y, 0.01f);
      EXPECT_NEAR(end->winner->transform().rotation(), loserRot, 0.01f);
      EXPECT_NEAR(end->loser->transform().rotation(), winnerRot, 0.01f);
    }
    // The panel covers both halves.
    for (const char* key : {"Canvas/Bottom/Player/Inputs/Keypad/Key5", "Canvas/Upper/Player/Inputs/Keypad/Key5"}) {
      SceneObject* k = r.game.Object(key);
      EXPECT_NE(EventSystem::ClickTargetAt(k->transform().WorldRect().center()), k) << key;
    }
  }
}

TEST(Versus1vs1Flow, BackDuringTheCountdownReturnsToLandscapeWithOnlyTheAbandonAction) {
  Race r;
  EventNames events;
  r.Open();
  ASSERT_TRUE(r.game.Tap("GO"));
  // Well inside the 4.0 s countdown, so the back button is pressed while the start sequence is
  // still waiting.
  r.game.Advance(1.5f);
  ASSERT_TRUE(r.game.Tap("Canvas/BackButton"));
  EXPECT_EQ(events.Count("action_activity_Abandon1vs1_TABLE_PRACTICE_V0"), 1);
  // More than the 2.5 s left of the countdown, so a start sequence that survived the exit would
  // have shown itself by now.
  r.game.Advance(4);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Landscape);
  EXPECT_EQ(events.Count("event_activity_End_"), 0);
  EXPECT_FALSE(DataManager::HasPlayedAtLeastOnce());
}

TEST(Versus1vs1Flow, RaceEndsMoveTheSameReviewCounters) {
  struct Step {
    bool hasPlayed;
    int rest;
    bool due;
    int restAfter;
  };
  // The first race ever only sets the played flag. With the flag set and no rest left, the review
  // is due and the rest becomes 1; the next race uses that rest up, 1 to 0, without a review.
  for (const Step& s : {Step{false, 0, false, 0}, Step{true, 0, true, 1}, Step{true, 1, false, 0}}) {
    Race r;
    DataManager::SetHasPlayedAtLeastOnce(s.hasPlayed);
    DataManager::SetRestLeftBeforeReview(s.rest);
    r.Open();
    r.Go();
    // Ten right answers from one side are enough; the other player never has to answer.
    for (int i = 0; i < 10; ++i) {
      Race::Answer(r.bottom);
      r.game.Advance(1.1f);
    }
    ASSERT_TRUE(r.manager->RaceEnded());
    EXPECT_EQ(r.manager->showReview, s.due);
    EXPECT_TRUE(DataManager::HasPlayedAtLeastOnce());
    EXPECT_EQ(DataManager::RestLeftBeforeReview(), s.restAfter);
  }
}

TEST(Versus1vs1Flow, ScriptedRaceWonByTheBottomPlayer) {
  Race r;
  r.Open();
  bool endSeen = false, bottomWon = false, upperLost = false;
  ASSERT_TRUE(r.game.PlayScript("tests/flows/race_bottom_wins.txt", 60, [&] {
    // The result is copied out once, in the first callback that sees the race ended, because the
    // script goes on to leave the scene and the players cannot be read afterwards. The manager is
    // checked for null as the callback also runs while other scenes are up.
    if (ExerciseManager1vs1* m = ExerciseManager1vs1::Instance(); m && m->RaceEnded() && !endSeen) {
      endSeen = true;
      bottomWon = m->players[0]->MultiplayerWinner();
      upperLost = !m->players[1]->MultiplayerWinner() && m->players[1]->nExercisesSolved == 2;
    }
  }));
  EXPECT_TRUE(endSeen);
  EXPECT_TRUE(bottomWon);
  EXPECT_TRUE(upperLost);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Landscape) << "the menu button leaves in landscape";
}

// Counters on their own: points collected from children, the order they light in.
struct CounterRig {
  GameHarness game;
  GameSettingsSO settings = GameSettingsSO::Game();
  ActivityPlayerCounter1vs1* counter = nullptr;
  std::vector<ActivityPlayerCounterFill1vs1*> points;

  void Build(int children, int target, bool reverse) {
    settings.nEjercicios = target;
    ConstructionScope scope;
    SceneObject* row = SceneObject::CreateUI("Counter");
    SceneObject::CreateUI("Label", row);  // a child without a point is skipped
    for (int i = 0; i < children; ++i) {
      SceneObject* pt = SceneObject::CreateUI("Point" + std::to_string(i), row);
      SceneObject* fill = SceneObject::CreateUI("Fill", pt);
      auto* f = pt->AddComponent<ActivityPlayerCounterFill1vs1>();
      f->fillBG = fill->AddComponent<Image>();
      points.push_back(f);
    }
    counter = row->AddComponent<ActivityPlayerCounter1vs1>();
    counter->gameSettingsSO = &settings;
    counter->fillReverse = reverse;
  }
  std::string Pattern() const {  // '-' hidden, 'o' empty, '#' filled, in child order
    std::string s;
    // Hidden is tested first, so a point outside the ones in use reads '-' whatever its fill
    // state.
    for (auto* p : points) s += !p->owner()->activeSelf() ? '-' : p->IsFilled() ? '#' : 'o';
    return s;
  }
};

TEST(ActivityPlayerCounter1vs1Test, PointsInUseAndTheOrderTheyLightIn) {
  struct Case {
    int children, target;
    bool reverse;
    int solved;
    std::string pattern;
  };
  // With 12 points and a target of 10 the last two are hidden, and reverse filling starts from the
  // tenth point, not the twelfth: two solved give "oooooooo##--". With 6 points and a target of
  // 10, all six are used.
  const Case cases[] = {
      {10, 10, false, 0, "oooooooooo"},  {10, 10, false, 3, "###ooooooo"},   {10, 10, true, 1, "ooooooooo#"},
      {10, 10, true, 3, "ooooooo###"},   {12, 10, false, 2, "##oooooooo--"}, {6, 10, false, 6, "######"},
      {12, 10, true, 2, "oooooooo##--"},
  };
  for (const Case& c : cases) {
    CounterRig rig;
    rig.Build(c.children, c.target, c.reverse);
    rig.game.AdvanceFrames(1);
    // The label is not counted: 12 points plus the label still give 12.
    EXPECT_EQ(rig.counter->possiblesCounterPointsList.size(), size_t(c.children));
    EXPECT_EQ(rig.counter->totalExerciseToWin, c.target);
    rig.counter->UpdateCounterUI(c.solved, false);
    EXPECT_EQ(rig.Pattern(), c.pattern) << c.children << " " << c.target << " " << c.reverse << " " << c.solved;
  }
}

}  // namespace
