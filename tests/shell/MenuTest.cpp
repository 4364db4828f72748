// The main menu: play buttons through the curtains, the settings options and
// their analytics, the shared audio press limit, the back key order, and the
// links behind the grown-ups' gate.
#include <gtest/gtest.h>

#include "audio/AudioManager.h"
#include "localization/LanguagePanelController.h"
#include "model/DataManager.h"
#include "model/GameStatus.h"
#include "platform/core/Scenes.h"
#include "platform/system/Log.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/PelimboGameStatic.h"
#include "shell/CurtainsManager.h"
#include "shell/MenuController.h"
#include "shell/ParentalGate.h"
#include "shell/SettingsMenuController.h"
#include "support/GameHarness.h"
#include "support/StoreLinks.h"

namespace {

// Drives the main menu as a player would, with taps, holds, keys and simulated frames, then checks
// the scene, the logged analytics lines, the saved settings and the recorded URLs. The fixture is
// built with store links in place before SetUp boots the harness and loads the menu. Time moves
// just when a test advances the harness, so the waits after taps give panels and curtains the
// frames they need. Tests that change scene also wait for the curtains to finish, because their
// manager outlives scenes and refuses or queues requests while busy.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<GameHarness>();
    ASSERT_TRUE(game->LoadScene("Menu"));
    menu = game->Find<MenuController>();
    settings = game->Find<SettingsMenuController>();
    // The gate is reached through the settings controller, so a missing controller must give null
    // here for the next assert to report it. A fatal failure in SetUp keeps the test body from
    // running.
    gate = settings ? settings->parentalGate.get() : nullptr;
    ASSERT_TRUE(menu && settings && gate);
    Device::ClearOpenedURLs();
  }
  // Ends the harness while the fixture still exists; menu, settings and gate must not be used
  // after this.
  void TearDown() override { game.reset(); }
  // Gives the panel 0.5 s after the tap before the flag is checked. A failed ASSERT returns from
  // this helper, not from the calling test.
  void OpenSettings() {
    ASSERT_TRUE(game->Tap("SettingsButton"));
    game->Advance(0.5f);
    ASSERT_TRUE(settings->bSettingsPanelOpen);
  }
  // Presses the gate's round button, lets time run and releases at the same point. Pointer 7 is
  // kept apart from the harness's tap pointer, 92, so the two presses cannot be mixed up. The two
  // extra frames let the release take effect before the caller checks.
  void Hold(float seconds) {
    const Vec2 at = gate->holdButton->transform().WorldRect().center();
    EventSystem::PointerDown(7, at);
    game->Advance(seconds);
    EventSystem::PointerUp(7, at);
    game->AdvanceFrames(2);
  }

  WithStoreLinks links;  // a build that has them all
  std::unique_ptr<GameHarness> game;
  // These pointers do not own anything and refer to the scene loaded in SetUp. Tests that load the
  // menu again find their objects by name instead.
  MenuController* menu = nullptr;
  SettingsMenuController* settings = nullptr;
  ParentalGate* gate = nullptr;
};

TEST_F(MenuTest, PlayButtonsSetTheModeAndGoToTheSelectorBehindCurtains) {
  struct Case {
    const char* button;
    bool multiplayer;
    const char* action;
  };
  for (Case c : {Case{"OnePlayerButton", false, "Analytics: action_home_1Player"},
                 Case{"TwoPlayersButton", true, "Analytics: action_home_1vs1Player"}}) {
    // The previous round ended in the selector, so the menu must be loaded again.
    ASSERT_TRUE(game->LoadScene("Menu"));
    // Start from the opposite mode, so the check passes only if the tap writes it: the one player
    // case expects false and therefore begins with true.
    GameStatus::Get().multiplayerMode = !c.multiplayer;
    // A new capture in each round keeps the expected count at 1.
    LogCapture log;
    ASSERT_TRUE(game->Tap(c.button));
    EXPECT_EQ(GameStatus::Get().multiplayerMode, c.multiplayer) << c.button;
    EXPECT_EQ(log.Count(LogLevel::Info, c.action), 1) << c.button;
    ASSERT_NE(CurtainsManager::Instance(), nullptr);
    EXPECT_TRUE(CurtainsManager::AreCurtainsCurrentlyActive());
    EXPECT_EQ(CurtainsManager::Instance()->typeOfCourtains, TypeOfCourtains::RIGHT_LEFT);
    EXPECT_EQ(Scenes::ActiveSceneName(), "Menu");  // only once the screen is covered
    ASSERT_TRUE(game->AdvanceUntil([] { return Scenes::ActiveSceneName() == "ActivitySelector"; }, 5)) << c.button;
    // The next round needs idle curtains, since a request made while they are busy would not start
    // a transition of its own.
    ASSERT_TRUE(game->AdvanceUntil([] { return !CurtainsManager::AreCurtainsCurrentlyActive(); }, 5));
  }
}

TEST_F(MenuTest, OnlyTheFirstPlayButtonTappedCounts) {
  struct Case {
    const char* first;
    const char* then;
    bool multiplayer;
  };
  for (Case c : {Case{"OnePlayerButton", "TwoPlayersButton", false}, Case{"TwoPlayersButton", "OnePlayerButton", true},
                 Case{"OnePlayerButton", "OnePlayerButton", false}}) {
    ASSERT_TRUE(game->LoadScene("Menu"));
    LogCapture log;
    // A finger on the button wherever the strips are: the curtains do not
    // take taps while they are still coming in.
    SceneObject* then = game->Object(c.then);
    ASSERT_NE(then, nullptr);
    // The point is taken before the first tap, and TapXY sends it without asking whether the
    // button can be tapped. Tap by name would fail the test if the button could not be resolved.
    const Vec2 at = then->transform().WorldRect().center();
    ASSERT_TRUE(game->Tap(c.first));
    game->TapXY(at.x, at.y);
    // A tap lasts two frames, so the two late presses start 2 and 7 frames after the first one.
    game->AdvanceFrames(3);
    game->TapXY(at.x, at.y);
    EXPECT_EQ(GameStatus::Get().multiplayerMode, c.multiplayer) << c.first << " then " << c.then;
    // Adding both counts catches a second press on either button: a counted repeat would make 2.
    EXPECT_EQ(log.Count(LogLevel::Info, "Analytics: action_home_1Player") +
                  log.Count(LogLevel::Info, "Analytics: action_home_1vs1Player"),
              1)
        << c.first << " then " << c.then;
    ASSERT_TRUE(game->AdvanceUntil([] { return Scenes::ActiveSceneName() == "ActivitySelector"; }, 5));
    // Checked again after the scene change, because the mode must also survive the action run
    // behind the curtains.
    EXPECT_EQ(GameStatus::Get().multiplayerMode, c.multiplayer) << c.first << " then " << c.then;
    ASSERT_TRUE(game->AdvanceUntil([] { return !CurtainsManager::AreCurtainsCurrentlyActive(); }, 5));
  }
}

TEST_F(MenuTest, WithoutCurtainsTheMenuLogsAndChangesSceneAtOnce) {
  SceneObject::Destroy(CurtainsManager::Instance()->owner());
  // A frame passes before the instance is expected to be gone.
  game->AdvanceFrames(1);
  ASSERT_EQ(CurtainsManager::Instance(), nullptr);
  LogCapture log;
  menu->LoadActivitySelector();
  game->AdvanceFrames(1);
  // The text is matched letter by letter, so it must stay the same as the one the menu logs.
  EXPECT_EQ(log.Count(LogLevel::Error, "Curtains isntace is null"), 1);
  EXPECT_EQ(Scenes::ActiveSceneName(), "ActivitySelector");
}

TEST_F(MenuTest, AudioButtonsShareOnePressLimitAndSendOnOff) {
  OpenSettings();
  ASSERT_TRUE(AudioManager::Music());
  LogCapture log;
  ASSERT_TRUE(game->Tap("MusicButton"));
  EXPECT_FALSE(AudioManager::Music());
  EXPECT_EQ(log.Count(LogLevel::Info, "Analytics: action_home_settings_music_off"), 1);
  EXPECT_EQ(settings->musicImage->sprite, settings->musicOff);
  game->Advance(0.1f);
  ASSERT_TRUE(game->Tap("MusicButton"));  // 0.1 s later: ignored
  EXPECT_FALSE(AudioManager::Music());
  // With steps of 1/60 s this press comes 10 frames, about 0.17 s, after the one that counted, and
  // is still refused.
  ASSERT_TRUE(game->Tap("EffectsButton"));  // shares the limit: ignored too
  EXPECT_TRUE(AudioManager::SoundEffects());
  game->Advance(0.25f);
  // At 1/60 s steps this is 17 frames, about 0.28 s, after the last refused press and 27 after the
  // one that counted, so it is accepted.
  ASSERT_TRUE(game->Tap("MusicButton"));
  EXPECT_TRUE(AudioManager::Music());
  EXPECT_EQ(log.Count(LogLevel::Info, "Analytics: action_home_settings_music_on"), 1);
  EXPECT_EQ(settings->musicImage->sprite, settings->musicOn);
  game->Advance(0.25f);
  ASSERT_TRUE(game->Tap("EffectsButton"));
  EXPECT_FALSE(AudioManager::SoundEffects());
  // The saved value is checked apart from the audio manager's, so a change that is heard but not
  // stored fails.
  EXPECT_FALSE(DataManager::SoundEffects());
  EXPECT_EQ(settings->effectImage->sprite, settings->effectsOff);
  EXPECT_EQ(log.Count(LogLevel::Info, "Analytics: action_home_settings_soundEffect_off"), 1);
}

TEST_F(MenuTest, GameOptionsToggleTheirSavedValueCheckMarkAndAction) {
  OpenSettings();
  // One option: the object to tap, the getter of its saved value, the controller's field holding
  // its check mark, and the analytics name up to the final on or off.
  struct Row {
    const char* row;
    bool (*get)();
    Ref<Image> SettingsMenuController::*check;
    const char* prefix;
  };
  const Row rows[] = {
      {"ReduceFlicker", &DataManager::ReduceLightFlicker, &SettingsMenuController::flickerLightCheckImage,
       "settings_reduceFlicker_"},
      {"ShowTutorials", &DataManager::ShowTutorials, &SettingsMenuController::showTutorialsCheckImage,
       "settings_tutorial_"},
      {"ShowTimer", &DataManager::ShowActivityTimer, &SettingsMenuController::timerCheckImage, "settings_timer_"},
  };
  for (const Row& r : rows) {
    // Options are not limited: two quick presses switch twice.
    for (int i = 0; i < 2; ++i) {
      // The starting value is read, not assumed, so the test holds for either default. An option
      // that starts on logs "off" at the first press and "on" at the second, which also restores
      // it.
      const bool before = r.get();
      LogCapture log;
      ASSERT_TRUE(game->Tap(r.row));
      EXPECT_EQ(r.get(), !before) << r.row;
      EXPECT_EQ((settings->*r.check)->enabled(), !before) << r.row;
      EXPECT_EQ(log.Count(LogLevel::Info, std::string("Analytics: action_home_") + r.prefix + (before ? "off" : "on")),
                1)
          << r.row;
    }
  }
  // The marks follow the saved values when the panel's component is enabled again.
  DataManager::SetShowTutorials(false);
  // The value was changed without a tap, so the mark can only learn of it when the component is
  // enabled again.
  settings->SetEnabled(false);
  settings->SetEnabled(true);
  EXPECT_FALSE(settings->showTutorialsCheckImage->enabled());
}

TEST_F(MenuTest, BackKeyClosesCreditsThenSettingsThenQuits) {
  OpenSettings();
  ASSERT_TRUE(game->Tap("CreditsButton"));
  game->Advance(0.5f);
  ASSERT_TRUE(settings->AreCreditsPanelOpen());
  // Each Escape closes one layer. The half second after it lets the closing end before the next
  // key is sent.
  ASSERT_TRUE(game->Key("Escape"));
  game->Advance(0.5f);
  EXPECT_FALSE(settings->AreCreditsPanelOpen());
  EXPECT_TRUE(settings->bSettingsPanelOpen);
  EXPECT_FALSE(Device::quitRequested());
  ASSERT_TRUE(game->Key("Escape"));
  game->Advance(0.5f);
  EXPECT_FALSE(settings->bSettingsPanelOpen);
  EXPECT_FALSE(game->Object("Settings/Panel")->activeSelf());
  EXPECT_FALSE(Device::quitRequested());
  ASSERT_TRUE(game->Key("Escape"));
  // No extra wait is needed, since Key itself runs two frames.
  EXPECT_TRUE(Device::quitRequested());
}

TEST_F(MenuTest, BackKeyClosesTheLanguagePanelAndTheGateFirst) {
  OpenSettings();
  menu->languagePanelController->B_OpenLanguagePanel();
  game->Advance(0.5f);
  ASSERT_TRUE(menu->languagePanelController->bLanguagePanelOpen);
  ASSERT_TRUE(game->Key("Escape"));
  game->Advance(0.5f);
  EXPECT_FALSE(menu->languagePanelController->bLanguagePanelOpen);
  EXPECT_TRUE(settings->bSettingsPanelOpen);
  // The links of the fixture matter here: in a build without them this call leaves the gate
  // closed.
  settings->B_MoreGames();
  game->AdvanceFrames(1);
  ASSERT_TRUE(gate->IsOpen());
  LogCapture log;
  ASSERT_TRUE(game->Key("Escape"));
  EXPECT_FALSE(gate->IsOpen());
  EXPECT_TRUE(settings->bSettingsPanelOpen);
  // Leaving by the back key is logged as a refusal for the link that was asked for, and nothing is
  // opened.
  EXPECT_EQ(log.Count(LogLevel::Info, "Analytics: action_controlparental_cerrar_moregames"), 1);
  EXPECT_TRUE(Device::openedURLs().empty());
}

TEST_F(MenuTest, BackKeyWhileTheCurtainsCloseDoesNothing) {
  OpenSettings();
  ASSERT_TRUE(game->Key("Escape"));  // close the settings first
  game->Advance(0.5f);
  // With the settings closed, Escape would quit the game, so the active curtains are the one thing
  // left that can hold it back.
  ASSERT_TRUE(game->Tap("OnePlayerButton"));
  game->AdvanceFrames(5);
  ASSERT_TRUE(CurtainsManager::AreCurtainsCurrentlyActive());
  ASSERT_TRUE(game->Key("Escape"));
  EXPECT_FALSE(Device::quitRequested());
}

TEST_F(MenuTest, LinksOpenOnlyAfterTheGrownUpsGate) {
  OpenSettings();
  // One link button with the address it must open. The two log lines may be null, which turns
  // their checks off.
  struct Case {
    const char* button;
    std::string url;
    const char* okEvent;     // nullptr: no analytics for this gate
    const char* linkAction;  // nullptr: none
  };
  const Case cases[] = {
      {"ReviewButton", PelimboGameStatic::GetAppReviewPage(), "Analytics: action_controlparental_ok_review",
       "Analytics: action_home_settings_review"},
      {"MoreGamesButton", PelimboGameStatic::GetAppMoreGamesPage(), "Analytics: action_controlparental_ok_moregames",
       "Analytics: action_home_settings_moregames"},
      {"PrivacyButton", PelimboGameStatic::gameAndroidPrivacyPolicyURL(), nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // The record and the capture start empty for each button, so the sizes and counts below belong
    // to one link.
    Device::ClearOpenedURLs();
    LogCapture log;
    ASSERT_TRUE(game->Tap(c.button));
    ASSERT_TRUE(gate->IsOpen()) << c.button;
    EXPECT_TRUE(Device::openedURLs().empty()) << c.button;
    // The tap alone must not be logged as a visit; the same line is expected once after the gate
    // is passed.
    if (c.linkAction) {
      EXPECT_EQ(log.Count(LogLevel::Info, c.linkAction), 0) << c.button;
    }
    Hold(1.5f);  // let go too early: the ring empties, nothing opens
    EXPECT_TRUE(gate->IsOpen());
    EXPECT_FLOAT_EQ(gate->ring->fillAmount, 0);
    EXPECT_TRUE(Device::openedURLs().empty()) << c.button;
    // The gate asks for three seconds, so 3.2 s passes it with a small margin.
    Hold(3.2f);
    EXPECT_FALSE(gate->IsOpen());
    ASSERT_EQ(Device::openedURLs().size(), 1u) << c.button;
    EXPECT_EQ(Device::openedURLs()[0], c.url);
    if (c.okEvent) {
      EXPECT_EQ(log.Count(LogLevel::Info, c.okEvent), 1) << c.button;
    }
    if (c.linkAction) {
      EXPECT_EQ(log.Count(LogLevel::Info, c.linkAction), 1) << c.button;
    }
    // The privacy link passes the same gate but must leave no trace of it in the analytics.
    if (!c.okEvent) {
      EXPECT_FALSE(log.Contains("controlparental")) << c.button;
    }
  }
  // The review case ran first, and its effect must still hold after the other links.
  EXPECT_FALSE(DataManager::CanBeAskedForReview());  // the review page was opened
}

TEST(MenuLinks, ABuildWithoutLinksShowsNoLinkButtonAndOpensNothing) {
  // No store links are set up here, unlike in the fixture, so this harness runs as a build without
  // them.
  GameHarness game;
  ASSERT_TRUE(game.LoadScene("Menu"));
  Device::ClearOpenedURLs();
  ASSERT_TRUE(game.Tap("SettingsButton"));
  game.Advance(0.5f);
  for (const char* name : {"ReviewButton", "MoreGamesButton", "PrivacyButton"}) {
    SceneObject* b = game.Object(name);
    ASSERT_NE(b, nullptr) << name;
    // The settings panel is open by now, so a false answer comes from the button itself and not
    // from a hidden parent.
    EXPECT_FALSE(b->activeInHierarchy()) << name << " leads nowhere in this build";
  }
  SceneObject* credits = game.Object("CreditsButton");
  ASSERT_TRUE(credits && credits->activeInHierarchy());
  EXPECT_FLOAT_EQ(credits->transform().anchoredPosition().x, 0) << "alone in its row, in the middle";
  // Called all the same: no gate, nothing opened.
  auto* settings = game.Find<SettingsMenuController>();
  ParentalGate* gate = settings ? settings->parentalGate.get() : nullptr;
  ASSERT_TRUE(settings && gate);
  // Hidden buttons cannot be tapped, so the handlers are called directly to show that they refuse
  // by themselves.
  settings->B_Review();
  settings->B_MoreGames();
  settings->B_PrivacyPolicy();
  game.AdvanceFrames(2);
  EXPECT_FALSE(gate->IsOpen());
  EXPECT_TRUE(Device::openedURLs().empty());
  // A review request that opened no page must not use up the right to ask later.
  EXPECT_TRUE(DataManager::CanBeAskedForReview());
}

TEST_F(MenuTest, ChoosingGermanRelabelsTheMenuAndItsPanels) {
  ASSERT_TRUE(game->Tap("LanguageButton"));
  game->Advance(0.8f);
  ASSERT_TRUE(game->Tap("Lang_de"));
  game->Advance(1.0f);
  EXPECT_EQ(game->Get<Text>("OnePlayerButton/Label")->text(), "1 Spieler");
  // Hidden panels take the language when they show.
  OpenSettings();
  EXPECT_EQ(game->Get<Text>("Settings/Panel/Card/MainPage/Title")->text(), "Einstellungen");
  // Opens the gate for the first time in this test, after the language change, so its text must be
  // translated on showing.
  settings->B_PrivacyPolicy();
  game->AdvanceFrames(1);
  EXPECT_EQ(game->Get<Text>("ParentalGate/Panel/Card/Task")->text(), "Halte den Knopf drei Sekunden gedrückt");
}

TEST_F(MenuTest, VersionLabelShowsTheInstalledVersion) {
  EXPECT_EQ(game->Get<Text>("Version")->text(), "v" + Device::versionText());
}

}  // namespace
