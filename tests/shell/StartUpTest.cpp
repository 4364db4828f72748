// Start-up: launch -> "Company" -> "Menu", the jingle rule, the update gate
// with a real local settings server, the wait cap, and the orientation switch.
#include <gtest/gtest.h>

#include "../platform/system/HttpTestServer.h"
#include "model/DataManager.h"
#include "platform/core/Scenes.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Screen.h"
#include "platform/system/Log.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "services/DynamicSettings.h"
#include "services/PelimboGameStatic.h"
#include "shell/AutoScreenRotationManager.h"
#include "shell/ParentalGate.h"
#include "shell/QuickLoadSceneManager.h"
#include "shell/StartUpGate.h"
#include "support/GameHarness.h"
#include "support/StoreLinks.h"

namespace {

// Plays the launch on simulated time and checks when each scene arrives, with remote settings that
// are absent, forced, refused or never answered. Scenes can be loaded side by side, so Loaded
// searches the whole list while other checks ask for the active one. Tests with a server point
// DynamicSettings at it after the harness has booted and before the launch scene loads. Those
// settings are static, so these tests reset them at the end to keep the next test from inheriting
// them.
bool Loaded(const std::string& scene) {
  for (const std::string& s : Scenes::LoadedSceneNames())
    if (s == scene) return true;
  return false;
}

// Holds the grown-ups' gate button down for `seconds` and lets go.
void Hold(GameHarness& game, const std::string& path, float seconds) {
  SceneObject* b = game.Object(path);
  ASSERT_NE(b, nullptr) << path;
  // The centre is measured once and used for both press and release, so the finger does not move
  // during the hold.
  const Vec2 at = b->transform().WorldRect().center();
  EventSystem::PointerDown(7, at);
  game.Advance(seconds);
  EventSystem::PointerUp(7, at);
  game.AdvanceFrames(2);
}

TEST(StartUpTest, LaunchShowsTheLogosAndReachesTheMenu) {
  GameHarness game;
  ASSERT_TRUE(game.LoadScene("Launch"));
  EXPECT_NE(StartUpGate::Instance(), nullptr);
  game.Advance(4.5f);
  EXPECT_FALSE(Loaded("Company"));  // held back until 5 s
  // Together with the check at 4.5 s this places the second scene between about 4.5 and 5.5 s.
  ASSERT_TRUE(game.AdvanceUntil([] { return Loaded("Company"); }, 1.0f));
  // The second scene is added to the first, which must stay until the menu comes.
  EXPECT_TRUE(Loaded("Launch"));
  // No endpoint configured: the gate opens at once; the company logo shows
  // 1 s, the launch logo fades 1.175 s, then the menu replaces both.
  EXPECT_TRUE(StartUpGate::AllowLoadMenu);
  // The two steps add up to 2.175 s after the company scene appears, so 2.0 s is still too early
  // and the following second must contain the change.
  game.Advance(2.0f);
  EXPECT_NE(Scenes::ActiveSceneName(), "Menu");
  ASSERT_TRUE(game.AdvanceUntil([] { return Scenes::ActiveSceneName() == "Menu"; }, 1.0f));
  EXPECT_FALSE(Loaded("Launch"));
  EXPECT_FALSE(Loaded("Company"));
  EXPECT_NE(StartUpGate::Instance(), nullptr);  // lives on, one of it
  EXPECT_EQ(World::Get().FindComponents<StartUpGate>(true).size(), 1u);
  EXPECT_EQ(Device::sleepTimeout(), Device::kNeverSleep);
}

TEST(StartUpTest, JinglePlaysWhenMusicOrEffectsAreOn) {
  struct Case {
    bool music, effects, jingle;
  };
  for (Case c : {Case{true, true, true}, Case{true, false, true}, Case{false, true, true}, Case{false, false, false}}) {
    // A new harness for each case boots the services again, so the two settings are written afresh
    // before the launch.
    GameHarness game;
    // Both values must be set before the launch scene loads, because the jingle is checked right
    // after the load. One of them being on is enough; only false with false gives silence.
    DataManager::SetMusic(c.music);
    DataManager::SetSoundEffects(c.effects);
    ASSERT_TRUE(game.LoadScene("Launch"));
    auto* q = game.Find<QuickLoadSceneManager>();
    ASSERT_NE(q, nullptr);
    ASSERT_NE(q->_logoJingleAudioSource.get(), nullptr);
    EXPECT_EQ(q->_logoJingleAudioSource->isPlaying(), c.jingle) << c.music << c.effects;
    // An undisturbed launch takes about 5 + 2.175 = 7.2 s, so 9 s leaves some slack. The jingle
    // setting must not stop it.
    ASSERT_TRUE(game.AdvanceUntil([] { return Scenes::ActiveSceneName() == "Menu"; }, 9.0f));
  }
}

TEST(StartUpTest, ForcedUpdateKeepsTheLogosAndTheButtonOpensTheStoreEachTime) {
  WithStoreLinks links;
  HttpTestServer srv;
  srv.Answer("/settings", 200, "{\"forceUpdate\":true}");
  srv.Start();
  GameHarness game;
  DynamicSettings::settingsURL = srv.Url("/settings");
  DynamicSettings::httpOptions.pollWaitMs = 20;  // the harness ticks faster than any network
  ASSERT_TRUE(game.LoadScene("Launch"));
  // This is longer than an undisturbed launch of about 7.2 s and than the 10 s wait cap, so only
  // the forced update can still be holding the menu back.
  game.Advance(15);
  EXPECT_TRUE(DynamicSettings::dataFromServerReceived);
  EXPECT_FALSE(StartUpGate::AllowLoadMenu);
  EXPECT_NE(Scenes::ActiveSceneName(), "Menu");
  StartUpGate* gate = StartUpGate::Instance();
  ASSERT_NE(gate, nullptr);
  EXPECT_TRUE(gate->UpdateText->enabled());
  EXPECT_TRUE(gate->UpdateButton->activeInHierarchy());
  Device::ClearOpenedURLs();
  // The second round shows that passing the gate once does not use up the button: the gate must
  // close, open again and ask for a full hold.
  for (int press = 1; press <= 2; ++press) {
    ASSERT_TRUE(game.Tap("StartUpGate/UpdateMessage/Card/UpdateButton"));
    game.AdvanceFrames(2);
    EXPECT_TRUE(gate->parentalGate->IsOpen());
    // Before the hold the list has 0 entries in the first round and 1 in the second, so the tap
    // alone has added nothing.
    EXPECT_EQ(Device::openedURLs().size(), size_t(press - 1));  // nothing before the gate is passed
    Hold(game, "StartUpGate/ParentalGate/Panel/Card/Ring/HoldButton", 3.2f);
    ASSERT_EQ(Device::openedURLs().size(), size_t(press));
    EXPECT_EQ(Device::openedURLs().back(), PelimboGameStatic::GetAppReviewPage());
  }
  // Having opened the store does not release the launch.
  game.Advance(5);
  EXPECT_NE(Scenes::ActiveSceneName(), "Menu");
  DynamicSettings::ResetForTests();
}

TEST(StartUpTest, ForcedUpdateInABuildWithoutAStorePageShowsTheMessageAlone) {
  HttpTestServer srv;
  srv.Answer("/settings", 200, "{\"forceUpdate\":true}");
  srv.Start();
  GameHarness game;
  DynamicSettings::settingsURL = srv.Url("/settings");
  DynamicSettings::httpOptions.pollWaitMs = 20;
  ASSERT_TRUE(game.LoadScene("Launch"));
  game.Advance(15);
  StartUpGate* gate = StartUpGate::Instance();
  ASSERT_NE(gate, nullptr);
  EXPECT_TRUE(gate->UpdateText->enabled());
  // No store links are set up in this test, so the message must appear without its button.
  EXPECT_FALSE(gate->UpdateButton->activeInHierarchy()) << "a button with nothing to open";
  EXPECT_NE(Scenes::ActiveSceneName(), "Menu");
  DynamicSettings::ResetForTests();
}

TEST(StartUpTest, OfflineOrSlowSettingsNeverKeepAChildFromPlaying) {
  struct Case {
    bool hang;            // the server takes the request and never answers
    float menuBefore;     // seconds
    float notMenuBefore;  // seconds
  };
  // A refused connection must not delay the launch, so the menu comes between 6 and 8 s. A silent
  // server holds it until the gate's 10 s cap, so it comes between 10 and 12.5 s.
  for (Case c : {Case{false, 8.0f, 6.0f}, Case{true, 12.5f, 10.0f}}) {
    HttpTestServer srv;
    srv.Hang("/settings");
    // The port is kept because the server may be stopped before the address is built.
    int port = srv.Start();
    if (!c.hang) srv.Stop();  // nothing listens: connection refused
    GameHarness game;
    DynamicSettings::settingsURL = "http://127.0.0.1:" + std::to_string(port) + "/settings";
    DynamicSettings::httpOptions.timeoutMs = 60000;  // only the gate's own cap can end the wait
    DynamicSettings::httpOptions.pollWaitMs = 0;
    LogCapture log;
    ASSERT_TRUE(game.LoadScene("Launch"));
    game.Advance(c.notMenuBefore);
    EXPECT_NE(Scenes::ActiveSceneName(), "Menu") << "hang=" << c.hang;
    // The limit is the time left, not the total: 8 - 6 = 2 s for the refused case and 12.5 - 10 =
    // 2.5 s for the silent one.
    EXPECT_TRUE(game.AdvanceUntil([] { return Scenes::ActiveSceneName() == "Menu"; }, c.menuBefore - c.notMenuBefore))
        << "hang=" << c.hang;
    // The cap's message must appear for the silent server and stay away for the refused one, which
    // ends the wait by itself.
    EXPECT_EQ(log.Contains("StartUpGate: no remote settings after 10 s"), c.hang);
    EXPECT_FALSE(DynamicSettings::data.forceUpdate);
    DynamicSettings::ResetForTests();
  }
}

TEST(StartUpTest, OrientationSwitchesAndTheDelayedAutoRotation) {
  GameHarness game;
  LogCapture log;
  // No scene is loaded yet, so there is no instance to run the delayed part: the call warns and
  // the auto rotation message stays at 0.
  AutoScreenRotationManager::SetHorizontalScreen();  // before any instance
  EXPECT_EQ(log.Count(LogLevel::Warning, "AutoScreenRotationManager instance is null"), 1);
  EXPECT_EQ(log.Count("Setting to auto rotation"), 0);
  ASSERT_TRUE(game.LoadScene("Menu"));
  ASSERT_NE(AutoScreenRotationManager::Instance(), nullptr);
  AutoScreenRotationManager::SetVerticalScreen();
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
  using O = Device::Orientation;
  EXPECT_TRUE(Device::autorotate(O::Portrait));
  // Upright play allows a single orientation, so the screen cannot turn away from it.
  for (O o : {O::LandscapeLeft, O::LandscapeRight, O::PortraitUpsideDown}) EXPECT_FALSE(Device::autorotate(o));
  AutoScreenRotationManager::SetHorizontalScreen();
  AutoScreenRotationManager::SetHorizontalScreen();  // two delayed switches
  // The message is logged at the call, before any time passes, once for each of the two calls.
  EXPECT_EQ(log.Count(LogLevel::Info, "Setting to auto rotation"), 2);
  EXPECT_EQ(Device::orientation(), O::LandscapeRight);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Landscape);
  // Going back to landscape must also undo what the vertical switch allowed.
  EXPECT_FALSE(Device::autorotate(O::Portrait));
  EXPECT_TRUE(Device::autorotate(O::LandscapeLeft));
  // Lets both delayed switches run; the second must not disturb the result of the first.
  game.Advance(2.1f);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Landscape);  // automatic, within landscape
  EXPECT_EQ(World::Get().FindComponents<AutoScreenRotationManager>().size(), 1u);
}

}  // namespace
