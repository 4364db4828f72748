// The game played from the keyboard alone: on every screen and open panel Tab
// reaches every button a finger could press there; a whole activity from the
// menu to the experience screen and back with keys only; the race from one
// keyboard; and Return shared between the focus and the typed answer.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "answers/InputManager.h"
#include "answers/NumberSelection.h"
#include "answers/Option.h"
#include "answers/OptionsManager.h"
#include "exercises/Multiplicacion.h"
#include "gameplay/ExerciseManager1vs1.h"
#include "gameplay/Player.h"
#include "model/ActivitySO.h"
#include "model/DataManager.h"
#include "model/GameStatus.h"
#include "platform/core/Scenes.h"
#include "platform/media/Screen.h"
#include "platform/system/Device.h"
#include "platform/system/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/ScrollRect.h"
#include "shell/AskReviewManager.h"
#include "support/GameHarness.h"
#include "support/StoreLinks.h"

namespace {

bool IsUnder(const SceneObject* o, const SceneObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

bool InScrollView(const SceneObject* o) {
  for (const SceneObject* p = o->parent(); p; p = p->parent())
    if (auto* sr = p->GetComponent<ScrollRect>(); sr && sr->content && IsUnder(o, sr->content.get())) return true;
  return false;
}

// What a finger could press now, found by tapping the whole screen in a fine
// grid (a backdrop that closes a panel from anywhere is the back key's job).
std::set<SceneObject*> PressableByPointer() {
  std::set<SceneObject*> out;
  const Vec2 size = Screen::referenceSize();
  for (float y = 8; y < size.y; y += 24)
    for (float x = 8; x < size.x; x += 24)
      if (SceneObject* t = EventSystem::ClickTargetAt({x, y})) {
        const Rect r = t->transform().WorldRect();
        if (r.width * r.height < 0.85f * size.x * size.y) out.insert(t);
      }
  return out;
}

// Whether a finger could press `o` now somewhere on its rectangle.
bool PressableNow(SceneObject* o) {
  const Rect r = o->transform().WorldRect();
  for (float y = r.yMin() + 4; y < r.yMax(); y += 12)
    for (float x = r.xMin() + 4; x < r.xMax(); x += 12)
      if (EventSystem::ClickTargetAt({x, y}) == o) return true;
  return false;
}

// Everything Tab visits from where the focus is, once round. Each stop is
// checked as it is reached: focus never rests where a finger could not press
// (a card scrolled out of its strip is the exception: focusing it scrolls
// it in).
std::vector<SceneObject*> TabRound(GameHarness& game, size_t atMost) {
  std::vector<SceneObject*> seen;
  for (size_t i = 0; i < atMost; ++i) {
    game.Key("Tab");
    SceneObject* f = FocusNavigator::Focused();
    if (!f) break;
    EXPECT_TRUE(PressableNow(f) || InScrollView(f)) << "focus stops on " << f->Path();
    if (!seen.empty() && f == seen.front()) break;
    if (std::find(seen.begin(), seen.end(), f) == seen.end()) seen.push_back(f);
  }
  return seen;
}

void ExpectTabReachesEveryButton(GameHarness& game) {
  const std::set<SceneObject*> pressable = PressableByPointer();
  const std::vector<SceneObject*> reached = TabRound(game, 2 * pressable.size() + 40);
  for (SceneObject* p : pressable)
    EXPECT_NE(std::find(reached.begin(), reached.end(), p), reached.end()) << "Tab never reaches " << p->Path();
  if (!pressable.empty()) {
    EXPECT_TRUE(FocusNavigator::RingShown());
  }
}

// Tab until `name` has the focus (false after a whole round without it).
bool TabTo(GameHarness& game, const std::string& name) {
  for (int i = 0; i < 60; ++i) {
    if (SceneObject* f = FocusNavigator::Focused(); f && f->name == name && FocusNavigator::RingShown()) return true;
    game.Key("Tab");
  }
  return false;
}

struct Screenful {
  std::string name;
  std::function<bool(GameHarness&)> open;  // false: could not get there
};

void PlayAs(ActivityKind kind, int variant, bool two) {
  DataManager::SetHasSeenSelectorIntro(true);
  GameStatus::Get().activity_selected = ActivitySO::Find(kind, variant);
  GameStatus::Get().multiplayerMode = two;
}

std::vector<Screenful> Panels() {
  auto menuThen = [](std::vector<std::string> taps) {
    return [taps](GameHarness& g) {
      if (!g.LoadScene("Menu")) return false;
      g.Advance(2);
      for (const auto& t : taps) {
        if (!g.Tap(t)) return false;
        g.Advance(1.5f);
      }
      return true;
    };
  };
  auto activity = [](ActivityKind kind, int variant, bool two, float after) {
    return [=](GameHarness& g) {
      PlayAs(kind, variant, two);
      if (!g.LoadScene(two ? "1VS1" : "Actividad")) return false;
      g.Advance(0.5f);
      if (!g.Tap("GO")) return false;
      g.Advance(after);
      return true;
    };
  };
  return {
      {"settings card", menuThen({"SettingsButton"})},
      {"access page of the settings card", menuThen({"SettingsButton", "AccessButton"})},
      {"language panel", menuThen({"LanguageButton"})},
      {"credits", menuThen({"SettingsButton", "CreditsButton"})},
      {"parental gate", menuThen({"SettingsButton", "ParentsButton"})},
      {"keypad play", activity(ActivityKind::TABLE_RANDOM, 0, false, 4)},
      {"two-answer play", activity(ActivityKind::TABLE_RANDOM, 1, false, 4)},
      {"missing factor play", activity(ActivityKind::TABLE_CLEAR_X, 0, false, 4)},
      {"experience screen", activity(ActivityKind::TABLE_PRACTICE, 0, false, 80)},
      {"race", activity(ActivityKind::TABLE_PRACTICE, 0, true, 4.5f)},
      {"robot with pieces",
       [](GameHarness& g) {
         for (int t = 1; t <= 9; ++t) DataManager::SetTableXP(t, 2000);
         if (!g.LoadScene("RobotCustomize")) return false;
         g.Advance(4);
         return true;
       }},
      {"rename keys (gate held with Return)",
       [](GameHarness& g) {
         if (!g.LoadScene("DevProfilePicker")) return false;
         g.Advance(2);
         if (!g.Tap("Children/Child1/Rename")) return false;
         g.Advance(1.5f);
         if (!TabTo(g, "HoldButton")) return false;
         Input::InjectKeyDown(Key::Return);
         g.Advance(3.5f);
         Input::InjectKeyUp(Key::Return);
         g.Advance(1.5f);
         return g.Object("RenamePanel") != nullptr;
       }},
      {"child picker gate",
       [](GameHarness& g) {
         if (!g.LoadScene("DevProfilePicker")) return false;
         g.Advance(2);
         if (!g.Tap("AddChild")) return false;
         g.Advance(1.5f);
         return true;
       }},
  };
}

TEST(KeyboardFocus, TabReachesEveryButtonOnEveryScreen) {
  std::vector<std::string> names;
  {
    GameHarness probe;
    names = Scenes::Names();
  }
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE("scene " + name);
    PlayAs(ActivityKind::TABLE_PRACTICE, 0, false);
    GameHarness game;
    ASSERT_TRUE(game.LoadScene(name));
    game.Advance(3);
    ExpectTabReachesEveryButton(game);
  }
}

TEST(KeyboardFocus, TabReachesEveryButtonOfEveryPanelAndPlay) {
  for (const Screenful& s : Panels()) {
    SCOPED_TRACE(s.name);
    GameHarness game;
    ASSERT_TRUE(s.open(game));
    const size_t before = PressableByPointer().size();
    EXPECT_GT(before, 0u);
    ExpectTabReachesEveryButton(game);
  }
}

// The open level list holds no buttons and lies over the whole screen (a tap
// outside closes it): nothing under it is reachable, and the back key closes
// it, after which Tab reaches the screen again.
TEST(KeyboardFocus, TheOpenLevelListKeepsTheScreenOutOfReachUntilTheBackKeyClosesIt) {
  PlayAs(ActivityKind::TABLE_PRACTICE, 0, false);
  GameHarness game;
  ASSERT_TRUE(game.LoadScene("ActivitySelector"));
  game.Advance(3.6f);  // the first visit's intro: one step per card
  ASSERT_TRUE(game.Tap("LevelsButton"));
  game.Advance(1);
  EXPECT_TRUE(PressableByPointer().empty());
  for (int i = 0; i < 5; ++i) {
    game.Key("Tab");
    if (SceneObject* f = FocusNavigator::Focused()) {
      EXPECT_TRUE(PressableNow(f)) << "focus stops under the list on " << f->Path();
    }
  }
  game.Key("Escape");
  game.Advance(1);
  EXPECT_FALSE(PressableByPointer().empty());
  ExpectTabReachesEveryButton(game);
}

std::string FocusedName() {
  SceneObject* f = FocusNavigator::Focused();
  return f ? f->name : "(none)";
}

TEST(KeyboardFocus, AWholeActivityWithKeysOnly) {
  GameHarness game;
  GameStatus::Get().multiplayerMode = false;
  DataManager::SetHasSeenSelectorIntro(true);
  ASSERT_TRUE(game.LoadScene("Menu"));
  game.Advance(2);
  // The menu starts on its main action.
  game.Key("Tab");
  EXPECT_EQ(FocusedName(), "OnePlayerButton");
  game.Key("Return");
  ASSERT_TRUE(game.AdvanceUntil([] { return Scenes::ActiveSceneName() == "ActivitySelector"; }, 5));
  EXPECT_FALSE(GameStatus::Get().multiplayerMode);
  // The selector opens on the first card's play button (the ring stays up
  // from one screen to the next).
  game.Advance(3);
  EXPECT_TRUE(FocusNavigator::RingShown());
  SceneObject* play = FocusNavigator::Focused();
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->Path(), "Canvas/Strip/Viewport/Cards/Holder1/Card/PlayButton");
  game.Key("Return");
  ASSERT_TRUE(game.AdvanceUntil([] { return Scenes::ActiveSceneName() == "Actividad"; }, 10));
  game.Advance(2);
  EXPECT_EQ(FocusedName(), "GO");
  game.Key("Return");
  game.Advance(4);
  Player* player = game.Find<Player>();
  ASSERT_TRUE(player);
  ASSERT_FALSE(player->input_manager->isInputBlocked);
  EXPECT_EQ(FocusedName(), "Key1");  // play starts on the keypad

  // One answer typed on the keyboard and checked with Return, whatever has
  // the focus.
  auto answer = [&] { return player->GetCurrentSol(); };
  for (char c : std::to_string(answer())) game.Key(std::string(1, c));
  game.Key("Return");
  EXPECT_EQ(GameStatus::Get().currentScore, 10);
  game.Advance(1.1f);
  // The next one pressed on the on-screen keys through the focus.
  for (char c : std::to_string(answer())) {
    ASSERT_TRUE(TabTo(game, std::string("Key") + c));
    game.Key("Return");
  }
  ASSERT_TRUE(TabTo(game, "KeyCheck"));
  game.Key("Space");
  game.AdvanceFrames(2);
  EXPECT_EQ(GameStatus::Get().currentScore, 30) << "second right answer, combo x2";
  // A skip from the focus too.
  game.Advance(1.1f);
  const auto* before = player->multiplicacion->current_ejercicio.get();
  ASSERT_TRUE(TabTo(game, "Skip"));
  game.Key("Return");
  game.AdvanceFrames(2);
  EXPECT_NE(player->multiplicacion->current_ejercicio.get(), before);

  // Time over: the experience screen; its menu button takes the focus once
  // it shows, and Return goes back to the selector.
  game.Advance(75);
  ASSERT_TRUE(TabTo(game, "MenuButton")) << "focus is on " << FocusedName();
  game.Key("Return");
  ASSERT_TRUE(game.AdvanceUntil([] { return Scenes::ActiveSceneName() == "ActivitySelector"; }, 5));
  EXPECT_EQ(DataManager::GetTableXP(DataManager::SingleTableSelected()) > 0, true);
}

TEST(KeyboardFocus, ReturnChecksATypedAnswerAndPressesTheFocusOnceItMoves) {
  GameHarness game;
  PlayAs(ActivityKind::TABLE_PRACTICE, 0, false);
  ASSERT_TRUE(game.LoadScene("Actividad"));
  game.Advance(0.5f);
  ASSERT_TRUE(game.Tap("GO"));
  game.Advance(4);
  Player* player = game.Find<Player>();
  ASSERT_TRUE(player && !player->input_manager->isInputBlocked);
  ASSERT_TRUE(TabTo(game, "Key9"));
  const int answer = player->GetCurrentSol();
  ASSERT_NE(answer, 9);
  // Typed: Return checks the typed answer, the focused 9 is not pressed.
  for (char c : std::to_string(answer)) game.Key(std::string(1, c));
  game.Key("Return");
  game.AdvanceFrames(2);
  EXPECT_EQ(GameStatus::Get().currentScore, 10);
  EXPECT_EQ(FocusedName(), "Key9");
  game.Advance(1.1f);
  // Focus moved: Return presses the focused key (a 9 in the slot).
  game.Key("Left");
  game.Key("Right");
  game.Key("Return");
  game.AdvanceFrames(2);
  ASSERT_TRUE(player->numberEditable);
  EXPECT_EQ(player->numberEditable->value, 9);
}

TEST(KeyboardFocus, TwoOfferedAnswersWithTheArrows) {
  GameHarness game;
  PlayAs(ActivityKind::TABLE_RANDOM, 1, false);
  ASSERT_TRUE(game.LoadScene("Actividad"));
  game.Advance(0.5f);
  game.Key("Tab");
  game.Key("Return");  // GO
  game.Advance(4);
  Player* player = game.Find<Player>();
  ASSERT_TRUE(player && player->option_manager);
  ASSERT_FALSE(player->input_manager->isInputBlocked);
  EXPECT_EQ(FocusedName(), "Option0");
  const auto& options = player->option_manager->options;
  ASSERT_EQ(options.size(), 2u);
  // Picks the right or the wrong offer with the arrows and Return.
  auto pick = [&](bool right) {
    const int sol = player->GetCurrentSol();
    const int at = (options[0]->sol == sol) == right ? 0 : 1;
    if (FocusedName() != "Option" + std::to_string(at)) game.Key(at == 0 ? "Left" : "Right");
    EXPECT_EQ(FocusedName(), "Option" + std::to_string(at));
    game.Key("Return");
    game.AdvanceFrames(2);
  };
  pick(false);
  EXPECT_EQ(GameStatus::Get().currentScore, 0);
  game.Advance(1.2f);
  pick(true);
  EXPECT_EQ(GameStatus::Get().currentScore, 10);
}

TEST(KeyboardFocus, SettingsAndTheParentalGateFromTheKeyboard) {
  WithStoreLinks links;  // a build with its links
  GameHarness game;
  ASSERT_TRUE(game.LoadScene("Menu"));
  game.Advance(2);
  ASSERT_TRUE(TabTo(game, "SettingsButton"));
  game.Key("Return");
  game.Advance(1.5f);
  // The card took the focus; a link asks the gate.
  SceneObject* card = game.Object("Settings/Panel/Card");
  ASSERT_NE(card, nullptr);
  ASSERT_NE(FocusNavigator::Focused(), nullptr);
  EXPECT_TRUE(IsUnder(FocusNavigator::Focused(), card)) << FocusNavigator::Focused()->Path();
  ASSERT_TRUE(TabTo(game, "MoreGamesButton"));
  game.Key("Return");
  game.Advance(1.5f);
  ASSERT_EQ(FocusedName(), "HoldButton");
  // A short press does not pass; Return held for the whole three seconds does.
  game.Key("Return");
  game.Advance(0.5f);
  EXPECT_TRUE(Device::openedURLs().empty());
  Input::InjectKeyDown(Key::Return);
  game.Advance(3.5f);
  Input::InjectKeyUp(Key::Return);
  game.Advance(0.5f);
  EXPECT_EQ(Device::openedURLs().size(), 1u);
  // The gate has gone: focus is back on the card's link.
  EXPECT_EQ(FocusedName(), "MoreGamesButton");
}

TEST(KeyboardFocus, TheReviewPromptsGateFromTheKeyboard) {
  WithStoreLinks links;
  GameHarness game;
  ASSERT_TRUE(game.LoadScene("Menu"));
  game.Advance(2);
  AskReviewManager::CheckForOpenAskForReview();
  game.Advance(1);
  ASSERT_TRUE(TabTo(game, "Yes"));
  game.Key("Return");
  game.Advance(1);
  ASSERT_EQ(FocusedName(), "HoldButton") << "the gate in front of the question holds the focus";
  for (int i = 0; i < 8; ++i) {
    game.Key("Tab");
    EXPECT_TRUE(IsUnder(FocusNavigator::Focused(), game.Object("AskReviewManager/ReviewGate"))) << FocusedName();
  }
  ASSERT_TRUE(TabTo(game, "HoldButton"));
  Input::InjectKeyDown(Key::Return);
  game.Advance(3.5f);
  Input::InjectKeyUp(Key::Return);
  game.Advance(0.5f);
  EXPECT_EQ(Device::openedURLs().size(), 1u);
  EXPECT_FALSE(DataManager::CanBeAskedForReview());
}

TEST(KeyboardFocus, TheRaceFromOneKeyboard) {
  GameHarness game;
  PlayAs(ActivityKind::TABLE_PRACTICE, 0, true);
  ASSERT_TRUE(game.LoadScene("1VS1"));
  game.Advance(0.5f);
  game.Key("Tab");
  EXPECT_EQ(FocusedName(), "GO");
  game.Key("Return");
  game.Advance(4.5f);
  auto* manager = ExerciseManager1vs1::Instance();
  ASSERT_TRUE(manager && manager->players.size() == 2u);
  Player* bottom = manager->players[0];
  Player* upper = manager->players[1];
  ASSERT_FALSE(bottom->input_manager->isInputBlocked);
  // The focus starts on the upper player's keypad (top of the screen);
  // every key of both halves is on the way round.
  SceneObject* f = FocusNavigator::Focused();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(IsUnder(f, upper->owner())) << f->Path();
  // The lower player types on the keyboard; the upper one plays through the
  // focus with Space (Return stays the typed answer's).
  const int sol = bottom->GetCurrentSol();
  for (char c : std::to_string(sol)) game.Key(std::string(1, c));
  game.Key("Return");
  game.AdvanceFrames(2);
  for (char c : std::to_string(upper->GetCurrentSol())) {
    bool found = false;
    for (int i = 0; i < 60 && !found; ++i) {
      SceneObject* at = FocusNavigator::Focused();
      found = at && at->name == std::string("Key") + c && IsUnder(at, upper->owner());
      if (!found) game.Key("Tab");
    }
    ASSERT_TRUE(found) << "upper key " << c;
    game.Key("Space");
  }
  bool check = false;
  for (int i = 0; i < 60 && !check; ++i) {
    SceneObject* at = FocusNavigator::Focused();
    check = at && at->name == "KeyCheck" && IsUnder(at, upper->owner());
    if (!check) game.Key("Tab");
  }
  ASSERT_TRUE(check);
  game.Key("Space");
  game.AdvanceFrames(2);
  EXPECT_EQ(bottom->nExercisesSolved, 1);
  EXPECT_EQ(upper->nExercisesSolved, 1);
}

}  // namespace
