// The one-player activity "Actividad" end to end on the harness: the table
// step, GO and the opening, answers by taps and keys, skips, the countdown,
// the result event, the best score and the review counters.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "answers/InputManager.h"
#include "answers/Option.h"
#include "answers/OptionsManager.h"
#include "exercises/Multiplicacion.h"
#include "gameplay/EndOfActivityDisplay.h"
#include "gameplay/ExerciseManager.h"
#include "gameplay/MultiplicationManager.h"
#include "gameplay/Player.h"
#include "localization/LocalizationManager.h"
#include "model/ActivitySO.h"
#include "model/DataManager.h"
#include "model/GameSettingsSO.h"
#include "model/GameStatus.h"
#include "model/LevelingSystem.h"
#include "platform/core/Scenes.h"
#include "platform/system/Analytics.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "progression/GiveExpController.h"
#include "robot/RobotAnimatorController.h"
#include "shell/CurtainsManager.h"
#include "support/GameHarness.h"
#include "uikit/AnimCanvasGroupPlayer.h"
#include "uikit/AnimRectTransformPositionPlayer.h"
#include "uikit/AnimationSO.h"

namespace {

// Plays whole activities in the "Actividad" scene on a simulated clock and checks what they leave
// behind: score, stored best, experience, analytics events and review counters. Activity prepares
// the choice of tables and kind, loads the scene and feeds it taps and keys, while Events records
// the analytics sent meanwhile. Most state lives in the shared DataManager, GameStatus and
// GameSettingsSO, so a test writes its settings before the scene is loaded. Time passes only
// through the harness, so a test has to advance it past the opening before answering and past the
// countdown before reading results.
const std::string kKeys = "Canvas/Activities/Player/Inputs/Keypad/";

// Records analytics events for as long as it lives. The listener captures this, so the object must
// stay where it was built until the destructor removes the listener by its id.
struct Events {
  struct E {
    std::string name;
    std::optional<std::string> param;
    int value;
  };
  std::vector<E> list;
  int id;
  Events() {
    id = Analytics::AddListener([this](std::string_view n, std::optional<std::string_view> p, int v) {
      // The name and parameter arrive as views, so they are copied into strings that stay valid
      // after the callback returns.
      list.push_back({std::string(n), p ? std::optional<std::string>(std::string(*p)) : std::nullopt, v});
    });
  }
  ~Events() { Analytics::RemoveListener(id); }
  int Count(const std::string& prefix) const {
    int n = 0;
    // rfind with position 0 can match only at the start, which makes this a prefix test; each
    // match adds 1.
    for (auto& e : list) n += e.name.rfind(prefix, 0) == 0;
    return n;
  }
  // Returns the first event with exactly this name, or null. The pointer goes into list, so an
  // event recorded later may invalidate it.
  const E* Find(const std::string& name) const {
    for (auto& e : list)
      if (e.name == name) return &e;
    return nullptr;
  }
};

// One activity on its own harness. The manager and player pointers do not own anything and stay
// null until Start has loaded the scene.
struct Activity {
  GameHarness game;
  ExerciseManager* manager = nullptr;
  Player* player = nullptr;

  // The tables and the activity are stored before LoadScene so that the scene opens with them. A
  // failed assertion in this or another helper ends only the helper, not the test that called it.
  void Start(ActivityKind kind, int variant, std::initializer_list<int> tables) {
    // A player who has been through the selector (a first run would choose table 1 too).
    DataManager::SetHasSeenSelectorIntro(true);
    // All nine tables are cleared first, so exactly the ones passed in are selected, whatever was
    // stored before.
    for (int t = 1; t <= 9; ++t) DataManager::SetTableSelectedStatus(t, false);
    for (int t : tables) DataManager::SetTableSelectedStatus(t, true);
    GameStatus::Get().activity_selected = ActivitySO::Find(kind, variant);
    GameStatus::Get().multiplayerMode = false;
    ASSERT_TRUE(GameStatus::Get().activity_selected);
    ASSERT_TRUE(game.LoadScene("Actividad"));
    manager = ExerciseManager::Instance();
    player = game.Find<Player>();
    ASSERT_TRUE(manager && player);
  }
  // Null until the opening has ended and the first exercise is shown, so callers must get past GO
  // before they use the result.
  EjercicioMultiplicacion* Current() { return player->multiplicacion->current_ejercicio.get(); }
  // Taps one key per digit: 42 becomes Key4, then Key2. It does not confirm the answer; the caller
  // has to press KeyCheck or Return.
  void TapNumber(int n) {
    for (char c : std::to_string(n)) ASSERT_TRUE(game.Tap(kKeys + "Key" + c));
  }
  void KeyNumber(int n) {
    for (char c : std::to_string(n)) ASSERT_TRUE(game.Key(std::string(1, c)));
  }
  void GoAndWaitForPlay() {
    ASSERT_TRUE(game.Tap("GO"));
    // Just past the 3.5 s opening, so about 0.1 s of playing time has already gone when this
    // returns.
    game.Advance(3.6f);
    ASSERT_FALSE(player->input_manager->isInputBlocked);
  }
};

TEST(ActividadFlow, PlayFromGoToTimeOver) {
  Activity a;
  Events events;
  a.Start(ActivityKind::TABLE_RANDOM, 0, {3, 4});
  EXPECT_EQ(GameStatus::Get().currentScore, 0);
  EXPECT_EQ(a.manager->exerciseTitleText->text(),
            LocalizationManager::LocalizeString(GameStatus::Get().activity_selected->nameInActivity));
  EXPECT_FALSE(a.manager->exerciseTitleText->text().empty());

  // GO, then 3.5 s of opening with the input blocked.
  ASSERT_TRUE(a.game.Tap("GO"));
  EXPECT_TRUE(a.player->input_manager->isInputBlocked);
  // 3.3 s and then 0.3 s more fall on either side of the 3.5 s mark, so the input must open
  // between the two checks.
  a.game.Advance(3.3f);
  EXPECT_TRUE(a.player->input_manager->isInputBlocked);
  EXPECT_EQ(a.Current(), nullptr) << "the first exercise comes with the end of the opening";
  a.game.Advance(0.3f);
  EXPECT_FALSE(a.player->input_manager->isInputBlocked);
  ASSERT_NE(a.Current(), nullptr);
  // Only the tens of seconds are compared, so any reading from 00:50 to 00:59 passes.
  EXPECT_EQ(a.manager->timerDisplay->text().substr(0, 4), "00:5");

  // Right by taps, right by keys (combo x2), wrong by keys, right again.
  RobotAnimatorController* robot = a.manager->robotAnimatorController;
  a.TapNumber(a.Current()->Answer());
  ASSERT_TRUE(a.game.Tap(kKeys + "KeyCheck"));
  EXPECT_EQ(GameStatus::Get().currentScore, 10);
  // Only the start of the state's name is compared, so any state beginning with "Acierto" will do.
  EXPECT_EQ(robot->lastRequestedState().rfind("Acierto", 0), 0u) << robot->lastRequestedState();
  EXPECT_EQ(a.manager->scoreTMP->text(), "10");
  a.game.Advance(1.1f);
  a.KeyNumber(a.Current()->Answer());
  a.game.Key("Return");
  a.game.AdvanceFrames(1);
  // The second right answer in a row counts double: 10 + 20 = 30.
  EXPECT_EQ(GameStatus::Get().currentScore, 30);
  a.game.Advance(1.1f);
  // Kept to show below that a wrong answer leaves the same exercise in place.
  auto* shown = a.Current();
  a.KeyNumber(a.Current()->Answer() + 2);
  a.game.Key("Return");
  a.game.AdvanceFrames(1);
  EXPECT_EQ(GameStatus::Get().currentScore, 30);
  EXPECT_EQ(robot->lastRequestedState().rfind("Fallo", 0), 0u) << robot->lastRequestedState();
  EXPECT_EQ(a.Current(), shown);
  a.TapNumber(a.Current()->Answer());
  ASSERT_TRUE(a.game.Tap(kKeys + "KeyCheck"));
  // After the miss a right answer is worth 10 again, so 30 becomes 40 and not 60.
  EXPECT_EQ(GameStatus::Get().currentScore, 40) << "the wrong answer started the row again";
  a.game.Advance(1.1f);

  // Three skips, then the skip button cannot be pressed any more.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(a.game.Tap("Canvas/Activities/Player/Inputs/SkipGroup/Skip"));
  EXPECT_EQ(a.player->currentSkipsLeft, 0);
  EXPECT_EQ(EventSystem::ClickTargetAt(
                a.game.Object("Canvas/Activities/Player/Inputs/SkipGroup/Skip")->transform().WorldRect().center()),
            nullptr);
  // Only the three right answers are listed; the wrong one and the three skips add nothing.
  EXPECT_EQ(GameStatus::Get().GetSolvedExecersicesList().size(), 3u);

  // The countdown runs out.
  a.game.Advance(60);
  EXPECT_TRUE(a.manager->PlayEnded());
  EXPECT_TRUE(a.player->input_manager->IsClosedForGood());
  const Events::E* end = events.Find("event_activity_End_TABLE_RANDOM_V0");
  ASSERT_NE(end, nullptr);
  ASSERT_TRUE(end->param);
  EXPECT_EQ(*end->param, "aciertos");
  // 40 points at 10 each make 4, although only three answers were right: the doubled one counts
  // twice here.
  EXPECT_EQ(end->value, 4) << "the score in units of one answer";
  EXPECT_EQ(events.Count("event_activity_End_"), 1);
  EXPECT_EQ(DataManager::GetActivityScore(ActivityKind::TABLE_RANDOM, 0), 40);
  EXPECT_TRUE(a.manager->bIsNewMaxScore);
  EXPECT_TRUE(DataManager::HasPlayedAtLeastOnce());
  EXPECT_FALSE(a.manager->showReview) << "the first finished activity never asks";

  // The keypad is out of reach once the time is over, and typing changes nothing.
  SceneObject* key = a.game.Object(kKeys + "Key5");
  // A click at the centre of the key must land on something else or on nothing, though the key
  // object can still be looked up.
  EXPECT_NE(EventSystem::ClickTargetAt(key->transform().WorldRect().center()), key);
  a.KeyNumber(a.Current()->Answer());
  a.game.Key("Return");
  a.game.Advance(1.5f);
  EXPECT_EQ(GameStatus::Get().currentScore, 40);
  EXPECT_EQ(GameStatus::Get().GetSolvedExecersicesList().size(), 3u);

  // The experience screen pours the right answers into the tables' levels.
  GiveExpController* exp = a.game.Find<GiveExpController>(true);
  ASSERT_NE(exp, nullptr);
  EXPECT_TRUE(exp->owner()->activeInHierarchy());
  ASSERT_TRUE(a.game.AdvanceUntil([&] { return exp->sequenceDone(); }, 20));
  const int perAnswer = GameSettingsSO::Game().levelingSystem->expPerMultiplication;
  // Indexed directly by table number, so ten entries cover tables 1 to 9 and entry 0 stays unused.
  int rightByTable[10] = {};
  for (auto& e : GameStatus::Get().GetSolvedExecersicesList()) ++rightByTable[e->tabla];
  // The sum of 3 shows that every solved exercise came from one of the two selected tables.
  EXPECT_EQ(rightByTable[3] + rightByTable[4], 3);
  for (int t : {3, 4}) EXPECT_EQ(DataManager::GetTableXP(t), rightByTable[t] * perAnswer) << "table " << t;
  EXPECT_EQ(DataManager::GetTableXP(5), 0);

  // Its menu button leads back to the selector behind the curtains.
  ASSERT_TRUE(a.game.Tap(exp->menuButtonGO));
  ASSERT_TRUE(a.game.AdvanceUntil([] { return Scenes::ActiveSceneName() == "ActivitySelector"; }, 5));
}

// "My tricky facts" plays like the random activity, from its own round: a
// missed fact comes back after two others, each right answer's experience
// goes to its own table, and the result has its own event and best score.
TEST(ActividadFlow, TrickyFactsBringAMissBackAndScoreOnTheirOwn) {
  Activity a;
  Events events;
  a.Start(ActivityKind::TABLE_TRICKY, 0, {6});
  a.GoAndWaitForPlay();
  std::vector<std::pair<int, int>> shown;
  for (int i = 0; i < 6; ++i) {
    shown.push_back({a.Current()->mult1, a.Current()->mult2});
    if (i == 0) {  // missed first, then put right
      // One more than the answer is certain to be wrong. The exercise stays, so the entry typed
      // after the pause answers the same fact.
      a.KeyNumber(a.Current()->Answer() + 1);
      a.game.Key("Return");
      a.game.Advance(1.5f);
    }
    a.KeyNumber(a.Current()->Answer());
    a.game.Key("Return");
    a.game.Advance(1.1f);
  }
  EXPECT_EQ(shown[0], std::make_pair(6, 8)) << "a new child starts with what children miss most";
  EXPECT_EQ(shown[3], shown[0]) << "the miss is back after two others";
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]);

  a.game.Advance(60);
  ASSERT_TRUE(a.manager->PlayEnded());
  const Events::E* end = events.Find("event_activity_End_TABLE_TRICKY_V0");
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(*end->param, "aciertos");
  // Computed from the final score rather than written as a number, since combos make the score
  // larger than the count of right answers.
  EXPECT_EQ(end->value, GameStatus::Get().currentScore / GameSettingsSO::Game().pointsPerRight);
  EXPECT_EQ(DataManager::GetActivityScore(ActivityKind::TABLE_TRICKY, 0), GameStatus::Get().currentScore);
  EXPECT_EQ(DataManager::GetActivityScore(ActivityKind::TABLE_RANDOM, 0), 0) << "the random card's best stays";

  GiveExpController* exp = a.game.Find<GiveExpController>(true);
  ASSERT_NE(exp, nullptr);
  ASSERT_TRUE(a.game.AdvanceUntil([&] { return exp->sequenceDone(); }, 20));
  const int perAnswer = GameSettingsSO::Game().levelingSystem->expPerMultiplication;
  int rightByTable[10] = {};
  for (auto& e : GameStatus::Get().GetSolvedExecersicesList()) ++rightByTable[e->tabla];
  // Goes through all nine tables, not just the selected 6, so experience credited to a wrong table
  // would show up.
  for (int t = 1; t <= 9; ++t) EXPECT_EQ(DataManager::GetTableXP(t), rightByTable[t] * perAnswer) << "table " << t;
}

TEST(ActividadFlow, TheCountdownShowsMinutesAndSeconds) {
  struct Case {
    float t;
    const char* text;
  };
  // Fractions of a second are cut off, not rounded: 59.99 shows 00:59 and 0.01 already shows
  // 00:00. From 60 on the minutes are split off, so 65 gives 01:05.
  for (const Case& c :
       {Case{59.99f, "00:59"}, Case{9.5f, "00:09"}, Case{0.01f, "00:00"}, Case{65, "01:05"}, Case{600, "010:00"}})
    EXPECT_EQ(ExerciseManager::FormatTime(c.t), c.text) << c.t;
}

TEST(ActividadFlow, GoNeedsATableFromTwoToNineForRandomKinds) {
  Activity a;
  a.Start(ActivityKind::TABLE_CLEAR_X, 0, {1});
  ASSERT_TRUE(a.game.Tap("GO"));
  // Longer than the opening, so a missing exercise means that GO was refused and not that it is
  // still under way.
  a.game.Advance(4);
  EXPECT_EQ(a.Current(), nullptr);
  EXPECT_TRUE(a.game.Object("Canvas/TableSelector/Content")->activeSelf()) << "the step stays";
  // The child picks table 9 on the picker.
  ASSERT_TRUE(a.game.Tap("Canvas/TableSelector/Content/Card/MultipleTablePicker/Table9"));
  // A tap on the picker is stored at once, which is what lets the next GO through.
  EXPECT_TRUE(DataManager::GetTableSelectedStatus(9));
  ASSERT_TRUE(a.game.Tap("GO"));
  a.game.Advance(3.6f);
  ASSERT_NE(a.Current(), nullptr);
  EXPECT_FALSE(a.game.Object("Canvas/TableSelector/Content")->activeSelf());
  EXPECT_TRUE(a.game.Object("Canvas/Activities/Player/Exercise/MissingFactor")->activeSelf());
}

TEST(ActividadFlow, ASecondTapOnGoStartsNothingMore) {
  Activity a;
  a.Start(ActivityKind::TABLE_RANDOM, 0, {6});
  ASSERT_TRUE(a.game.Tap("GO"));
  ASSERT_TRUE(a.game.Tap("GO"));  // the step is still fading out
  a.game.Advance(3.6f);
  ASSERT_NE(a.Current(), nullptr);
  // A batch holds the planned exercises plus one for each possible skip. The first one shown is
  // taken out of it, which leaves batch - 1; a second start would change that number.
  const size_t batch = size_t(GameSettingsSO::Game().nEjercicios + GameSettingsSO::maxSkips);
  EXPECT_EQ(a.player->multiplicationManager->ejercicios.size(), batch - 1) << "one batch, one first exercise";
}

TEST(ActividadFlow, HiddenTimerStillEndsTheActivity) {
  Activity a;
  // Stored before Start, because the scene has to open with the timer already hidden.
  DataManager::SetShowActivityTimer(false);
  a.Start(ActivityKind::TABLE_PRACTICE, 1, {});
  EXPECT_FALSE(a.manager->timerDisplay->owner()->activeInHierarchy());
  EXPECT_FALSE(a.game.Object("Canvas/Timer")->activeInHierarchy()) << "no empty clock chip";
  a.GoAndWaitForPlay();
  EXPECT_FALSE(a.game.Object("Canvas/Timer")->activeInHierarchy()) << "the opening leaves it hidden";
  EXPECT_TRUE(a.game.Object("Canvas/Score")->activeInHierarchy());
  // About 0.1 s of play has passed, so this reaches roughly 59.1 s, just short of the minute; the
  // next 1.5 s cross it.
  a.game.Advance(59);
  EXPECT_FALSE(a.manager->PlayEnded());
  a.game.Advance(1.5f);
  EXPECT_TRUE(a.manager->PlayEnded());
}

TEST(ActividadFlow, AScoreEqualToTheBestIsNotANewBest) {
  struct Case {
    int storedBest;
    bool newBest;
    int storedAfter;
  };
  // Two right answers in a row: 10 + 20.
  for (const Case& c : {Case{30, false, 30}, Case{29, true, 30}, Case{0, true, 30}, Case{31, false, 31}}) {
    Activity a;
    // Written after the harness exists and before the scene loads, so each case starts from its
    // own stored best.
    DataManager::SetActivityScore(ActivityKind::TABLE_PRACTICE, 0, float(c.storedBest));
    a.Start(ActivityKind::TABLE_PRACTICE, 0, {});
    a.GoAndWaitForPlay();
    for (int i = 0; i < 2; ++i) {
      a.KeyNumber(a.Current()->Answer());
      a.game.Key("Return");
      a.game.Advance(1.1f);
    }
    ASSERT_EQ(GameStatus::Get().currentScore, 30);
    a.game.Advance(60);
    ASSERT_TRUE(a.manager->PlayEnded());
    // Only a higher score is a new best: 30 beats 29 but not 30. When it loses, as against 31, the
    // stored value is left alone.
    EXPECT_EQ(a.manager->bIsNewMaxScore, c.newBest) << c.storedBest;
    EXPECT_EQ(DataManager::GetActivityScore(ActivityKind::TABLE_PRACTICE, 0), c.storedAfter);
  }
}

TEST(ActividadFlow, TheReviewIsDueEverySecondFinishedActivity) {
  GameHarness game;
  struct Step {
    bool hasPlayed, canAsk;
    int rest;
    bool due;
    bool hasPlayedAfter;
    int restAfter;
  };
  // Each row gives the stored state before the call, then the expected answer and state after it.
  // A rest of 0 asks and sets the rest to 1; a rest of 1 only counts down to 0. Together they give
  // every second activity.
  const Step steps[] = {
      {false, true, 0, false, true, 0},  // the very first end never asks
      {true, true, 0, true, true, 1},   {true, true, 1, false, true, 0},
      {true, true, 2, false, true, 1},  {true, false, 0, false, true, 0},  // the player answered the prompt for good
  };
  for (const Step& s : steps) {
    DataManager::SetHasPlayedAtLeastOnce(s.hasPlayed);
    DataManager::SetCanBeAskedForReview(s.canAsk);
    DataManager::SetRestLeftBeforeReview(s.rest);
    // The call is not a plain query: it also updates the played flag and the rest counter, so it
    // must run once per finished activity.
    EXPECT_EQ(ExerciseManager::ReviewIsDueAfterThisActivity(), s.due);
    EXPECT_EQ(DataManager::HasPlayedAtLeastOnce(), s.hasPlayedAfter);
    EXPECT_EQ(DataManager::RestLeftBeforeReview(), s.restAfter);
  }
}

TEST(ActividadFlow, TheSecondFinishedActivityOffersTheReview) {
  // One harness serves all four rounds, because the review counters have to carry over from one
  // activity to the next.
  GameHarness game;
  // The first end only sets the played flag, the second asks and sets the rest to 1, the third
  // uses that rest up, and the fourth asks again.
  const bool expected[] = {false, true, false, true};
  for (bool due : expected) {
    GameStatus::Get().activity_selected = ActivitySO::Find(ActivityKind::TABLE_PRACTICE, 1);
    ASSERT_TRUE(game.LoadScene("Actividad"));
    ASSERT_TRUE(game.Tap("GO"));
    // The 3.6 s take the activity through the opening and the 60.5 s through the whole countdown,
    // with no answer given.
    game.Advance(3.6f + 60.5f);
    ASSERT_TRUE(ExerciseManager::Instance()->PlayEnded());
    EXPECT_EQ(ExerciseManager::Instance()->showReview, due);
  }
}

TEST(ActividadFlow, BackButtonLeavesWithoutScoring) {
  Activity a;
  Events events;
  a.Start(ActivityKind::TABLE_RANDOM, 1, {5});
  a.GoAndWaitForPlay();
  // Variant 1 is answered through the offered options, so the one whose value equals the answer is
  // selected instead of typing.
  for (auto& o : a.player->option_manager->options)
    if (o->sol == a.Current()->Answer()) o->B_Select();
  a.game.Advance(1.1f);
  // There must be points on the board, otherwise the missing best score below would prove nothing.
  ASSERT_EQ(GameStatus::Get().currentScore, 10);
  ASSERT_TRUE(a.game.Tap("Canvas/BackButton"));
  EXPECT_EQ(events.Count("action_activity_Abandon_TABLE_RANDOM_V1"), 1);
  EXPECT_EQ(events.Count("event_activity_End_"), 0);
  a.game.Advance(0.2f);
  EXPECT_TRUE(CurtainsManager::AreCurtainsCurrentlyActive());
  // Gives the scene change time to run, so a score stored late, while leaving, would also be
  // caught.
  a.game.Advance(3);
  EXPECT_EQ(DataManager::GetActivityScore(ActivityKind::TABLE_RANDOM, 1), 0);
  EXPECT_FALSE(DataManager::HasPlayedAtLeastOnce()) << "abandoning is not finishing";
}

TEST(ActividadFlow, ReducedFlickerFadesTheGroupsInWithTheSoftCurve) {
  for (bool reduce : {false, true}) {
    Activity a;
    DataManager::SetReduceLightFlicker(reduce);
    auto soft = std::make_shared<AnimationSO>();
    soft->name = "soft";
    soft->animTime = 1.2f;
    // The settings object is shared and outlives this activity, so its curve is kept here and put
    // back at the end of each pass.
    auto saved = GameSettingsSO::Game().softFlickerAnimation;
    GameSettingsSO::Game().softFlickerAnimation = soft;
    a.Start(ActivityKind::TABLE_PRACTICE, 0, {});
    // Read before GO. This one curve is compared with all four groups, so with the option off they
    // must all share the timer's curve.
    AnimationSO* own = a.manager->timerCG->animSO;
    AnimationSO* titleOwn = a.manager->titleAnimPlayer->animSO;
    a.GoAndWaitForPlay();
    for (AnimCanvasGroupPlayer* g :
         {a.manager->timerCG.get(), a.manager->scoreCG.get(), a.manager->backButtonCG.get(), a.manager->inputsCG.get()})
      EXPECT_EQ(g->animSO, reduce ? soft.get() : own) << reduce;
    EXPECT_EQ(a.manager->titleAnimPlayer->animSO, titleOwn) << "the title keeps its own curve";
    GameSettingsSO::Game().softFlickerAnimation = saved;
  }
  // The game's settings name their soft curve; the activity finds it by that name.
  Activity a;
  a.Start(ActivityKind::TABLE_PRACTICE, 0, {});
  // When the settings hold no curve object, the activity must look it up by the name they give;
  // either way it must end up with a curve.
  if (!GameSettingsSO::Game().softFlickerAnimation) {
    ASSERT_FALSE(GameSettingsSO::Game().softFlickerAnimationName.empty());
    EXPECT_EQ(a.manager->SoftFlickerCurve(), AnimationAssets::Get(GameSettingsSO::Game().softFlickerAnimationName));
  }
  EXPECT_NE(a.manager->SoftFlickerCurve(), nullptr);
}

TEST(ActividadFlow, ScriptedPracticeFromGoToTheExperienceScreen) {
  GameHarness game;
  Events events;
  GameStatus::Get().activity_selected = ActivitySO::GameList().front();  // what --start-scene shows
  // The script's results below hold only for this kind and for table 2, so both defaults are
  // checked before it runs.
  ASSERT_EQ(GameStatus::Get().activity_selected->activity_type, ActivityKind::TABLE_PRACTICE);
  ASSERT_EQ(DataManager::SingleTableSelected(), 2);
  ASSERT_TRUE(game.LoadScene("Actividad"));
  ASSERT_TRUE(game.PlayScript("tests/flows/actividad_practice.txt"));
  EXPECT_EQ(GameStatus::Get().currentScore, 60);
  const Events::E* end = events.Find("event_activity_End_TABLE_PRACTICE_V0");
  ASSERT_NE(end, nullptr);
  // The event counts points, 60 / 10 = 6, while the experience below counts the four right
  // answers; combos make up the difference.
  EXPECT_EQ(end->value, 6);
  EXPECT_EQ(DataManager::GetActivityScore(ActivityKind::TABLE_PRACTICE, 0), 60);
  EXPECT_EQ(DataManager::GetTableXP(2), 4 * GameSettingsSO::Game().levelingSystem->expPerMultiplication);
  ASSERT_TRUE(ExerciseManager::Instance());
  ASSERT_TRUE(game.Find<GiveExpController>(true));
  EXPECT_TRUE(game.Find<GiveExpController>(true)->sequenceDone());
}

}  // namespace
