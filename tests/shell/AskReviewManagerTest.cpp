// The review prompt: when it opens, what each button stores, the grown-ups'
// gate in front of its store link, the memory of a refusal across restarts,
// and the links of a build.
#include <gtest/gtest.h>

#include "audio/AudioManager.h"
#include "model/DataManager.h"
#include "platform/system/Device.h"
#include "platform/system/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/EventSystem.h"
#include "scenes/PersistentServices.h"
#include "services/PelimboGameStatic.h"
#include "shell/AskReviewManager.h"
#include "shell/ParentalGate.h"
#include "support/GameHarness.h"
#include "support/StoreLinks.h"

namespace {
// Plays the review prompt with a ParentalGate between the Yes button and the store page. With
// store links set, Yes opens the gate, and only a long enough hold opens the page and stores the
// answer; with no review page, Yes stores the answer at once. Spawn has to run before the instance
// is used, Hold plays the press on the gate, and WithStoreLinks supplies links for as long as it
// lives. The last test checks which configured addresses count as real pages.
void Spawn(GameHarness& game) {
  {
    ConstructionScope scope;
    SpawnPersistentServices();
  }
  game.AdvanceFrames(1);
}

// Presses the middle of the gate's button, lets the given time pass with the pointer down, and
// releases at the same spot. The gate should be open already. Down and up share pointer id 7 so
// that they belong to one press, and the two frames afterwards let the result take effect.
void Hold(GameHarness& game, ParentalGate* gate, float seconds) {
  const Vec2 at = gate->holdButton->transform().WorldRect().center();
  EventSystem::PointerDown(7, at);
  game.Advance(seconds);
  EventSystem::PointerUp(7, at);
  game.AdvanceFrames(2);
}
}  // namespace

TEST(AskReviewManager, WithoutAnInstanceTheCheckOnlyLogs) {
  GameHarness game;
  LogCapture log;
  AskReviewManager::CheckForOpenAskForReview();
  EXPECT_EQ(log.Count(LogLevel::Info, "AskreviewManager instance is null"), 1);
}

TEST(AskReviewManager, TheCheckOpensThePanelWithItsSoundAndAskLaterKeepsThePromptAvailable) {
  GameHarness game;
  Spawn(game);
  AskReviewManager* r = AskReviewManager::Instance();
  ASSERT_TRUE(r);
  SceneObject* panel = game.Object("AskReviewManager/Panel");
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->activeInHierarchy());
  // The robot is built on opening, so the lookup has to find nothing before the first check.
  EXPECT_FALSE(game.Object("AskReviewManager/Panel/Card/Robot")) << "no robot is built for a closed prompt";

  AskReviewManager::CheckForOpenAskForReview();
  EXPECT_TRUE(r->m_animator->IsInState("FadeIn"));
  // The robot asks, under the question and the buttons.
  SceneObject* robot = game.Object("AskReviewManager/Panel/Card/Robot");
  // The pointer is used on the next line and compared again at the end, so a missing robot stops
  // the test here.
  ASSERT_TRUE(robot);
  EXPECT_EQ(robot->siblingIndex(), 0);
  EXPECT_TRUE(AudioManager::s_effectsSources[0]->isPlaying());  // the show sound
  game.Advance(0.5f);
  EXPECT_TRUE(panel->activeInHierarchy());
  ASSERT_TRUE(game.Tap("AskReviewManager/Panel/Card/Later"));
  EXPECT_TRUE(r->m_animator->IsInState("FadeOut"));
  game.Advance(0.5f);
  EXPECT_FALSE(panel->activeInHierarchy());
  EXPECT_TRUE(DataManager::CanBeAskedForReview());
  EXPECT_TRUE(Device::openedURLs().empty());

  AskReviewManager::CheckForOpenAskForReview();
  EXPECT_TRUE(r->m_animator->IsInState("FadeIn"));
  // The same pointer after a second opening shows that the robot is reused and neither rebuilt nor
  // doubled.
  EXPECT_EQ(robot, game.Object("AskReviewManager/Panel/Card/Robot")) << "opened again, the same one robot";
}

TEST(AskReviewManager, YesOpensTheStoreOnlyBehindTheGrownUpsGate) {
  // Declared before the harness, so the links are in place while the services are built and
  // outlast the game that reads them.
  WithStoreLinks links;
  GameHarness game;
  Device::ClearOpenedURLs();
  Spawn(game);
  AskReviewManager* r = AskReviewManager::Instance();
  // Both are checked before the gate pointer is taken and used throughout the test.
  ASSERT_TRUE(r && r->parentalGate);
  ParentalGate* gate = r->parentalGate.get();
  AskReviewManager::CheckForOpenAskForReview();
  game.Advance(0.5f);
  // Started after the prompt has opened, so the counts below cover only what happens at the gate.
  LogCapture log;

  // A child's tap on Yes: the gate, nothing opened, nothing stored.
  ASSERT_TRUE(game.Tap("AskReviewManager/Panel/Card/Yes"));
  game.AdvanceFrames(1);
  ASSERT_TRUE(gate->IsOpen());
  EXPECT_TRUE(Device::openedURLs().empty());
  EXPECT_TRUE(DataManager::CanBeAskedForReview());
  // 1.5 seconds is half the hold needed, so the gate has to stay open and nothing may be opened or
  // stored.
  Hold(game, gate, 1.5f);  // let go too early
  EXPECT_TRUE(gate->IsOpen());
  EXPECT_TRUE(Device::openedURLs().empty());
  ASSERT_TRUE(game.Tap("AskReviewManager/ReviewGate/Panel/Card/CloseButton"));
  game.AdvanceFrames(1);
  EXPECT_FALSE(gate->IsOpen());
  EXPECT_EQ(log.Count(LogLevel::Info, "Analytics: action_controlparental_cerrar_review"), 1);
  // Closing the gate returns to the question. It does not count as Later or Never, so Yes can be
  // tapped again below.
  EXPECT_TRUE(r->isOpen()) << "the question is still there";
  EXPECT_TRUE(DataManager::CanBeAskedForReview());

  // A grown-up holds the button three seconds: the store page, and no more asking.
  ASSERT_TRUE(game.Tap("AskReviewManager/Panel/Card/Yes"));
  game.AdvanceFrames(1);
  // 3.2 seconds leaves a margin of 0.2 over the three needed, so the result does not hang on how
  // time is cut into frames.
  Hold(game, gate, 3.2f);
  EXPECT_FALSE(gate->IsOpen());
  EXPECT_EQ(log.Count(LogLevel::Info, "Analytics: action_controlparental_ok_review"), 1);
  ASSERT_EQ(Device::openedURLs().size(), 1u);
  EXPECT_EQ(Device::openedURLs()[0], PelimboGameStatic::GetAppReviewPage());
  // Passing the gate finishes the whole prompt: the page opens once, the panel closes and the
  // permission to ask is withdrawn.
  EXPECT_FALSE(r->isOpen());
  EXPECT_FALSE(DataManager::CanBeAskedForReview());
}

TEST(AskReviewManager, YesAndNeverStopThePromptForGoodAcrossARestart) {
  // This build has no review page: Yes only records the answer.
  ASSERT_FALSE(PelimboGameStatic::HasAppReviewPage());
  for (const char* button : {"Yes", "Never"}) {
    SCOPED_TRACE(button);
    GameHarness game;
    Device::ClearOpenedURLs();
    Spawn(game);
    AskReviewManager::CheckForOpenAskForReview();
    game.Advance(0.5f);
    ASSERT_TRUE(game.Tap(std::string("AskReviewManager/Panel/Card/") + button));
    game.Advance(0.5f);
    EXPECT_FALSE(game.Object("AskReviewManager/Panel")->activeInHierarchy());
    // With no page to protect, Yes must not bring up the gate.
    EXPECT_FALSE(AskReviewManager::Instance()->parentalGate->IsOpen());
    EXPECT_FALSE(DataManager::CanBeAskedForReview());
    EXPECT_TRUE(Device::openedURLs().empty());
    // The services stay alive while the data layer restarts, so the answer has to come from the
    // saved data.
    DataManager::Shutdown();
    DataManager::Init(game.dataDir().string());
    AskReviewManager::CheckForOpenAskForReview();
    EXPECT_FALSE(AskReviewManager::Instance()->m_animator->IsInState("FadeIn"));
  }
}

TEST(AskReviewManager, GoToReviewPageOpensTheStorePageAndStopsAsking) {
  WithStoreLinks links;
  GameHarness game;
  Device::ClearOpenedURLs();
  Spawn(game);
  // The direct call does not pass through the gate, so a caller has to put the gate in front of it
  // where one is wanted.
  AskReviewManager::Instance()->GoToReviewPage();
  EXPECT_FALSE(DataManager::CanBeAskedForReview());
  ASSERT_EQ(Device::openedURLs().size(), 1u);
  EXPECT_EQ(Device::openedURLs()[0], PelimboGameStatic::androidReviewURL() + PelimboGameStatic::androidAppID());
}

TEST(AskReviewManager, ALaterCopyDestroysItself) {
  GameHarness game;
  Spawn(game);
  AskReviewManager* first = AskReviewManager::Instance();
  {
    ConstructionScope scope;
    AskReviewManager::Spawn();
  }
  // The copy needs a frame to disappear before the instances are counted.
  game.AdvanceFrames(1);
  EXPECT_EQ(AskReviewManager::Instance(), first);
  EXPECT_EQ(World::Get().FindComponents<AskReviewManager>(true).size(), 1u);
}

TEST(PersistentServices, SurviveASceneChangeAndAreNotBuiltTwice) {
  GameHarness game;
  Spawn(game);
  AudioManager* audio = AudioManager::Instance();
  AskReviewManager* review = AskReviewManager::Instance();
  ASSERT_TRUE(audio && review);
  ASSERT_TRUE(game.LoadScene("Gallery"));
  {
    ConstructionScope scope;
    // The same spawning call a second time, now in another scene: it must leave the first services
    // in place.
    SpawnPersistentServices();
  }
  game.AdvanceFrames(1);
  EXPECT_EQ(AudioManager::Instance(), audio);
  EXPECT_EQ(AskReviewManager::Instance(), review);
  EXPECT_EQ(World::Get().FindComponents<AudioManager>(true).size(), 1u);
}

TEST(PelimboGameStatic, ALinkCountsOnlyWhenSetToARealPage) {
  // The default build sets none.
  EXPECT_FALSE(PelimboGameStatic::HasAppReviewPage());
  EXPECT_FALSE(PelimboGameStatic::HasAppMoreGamesPage());
  EXPECT_FALSE(PelimboGameStatic::HasGamePrivacyPolicy());
  // The two flags are separate because an address can fail to count without being a placeholder,
  // as the market link and the empty text do.
  struct Case {
    const char* url;
    bool placeholder, counts;
  } cases[] = {
      {"https://robotablas.org/games", false, true},
      {"https://www.Example.ORG/games", true, false},
      {"https://shop.example.com./x", true, false},
      {"http://user@example.net:8080/", true, false},
      {"https://games.test/", true, false},
      {"https://robotablas.example/", true, false},
      {"https://nothing.invalid", true, false},
      {"http://localhost:8000/", true, false},
      {"https://example.org.robotablas.org/", false, true},
      {"market://search?q=pub:Pelimbo", false, false},  // not a page a desktop opens
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(PelimboGameStatic::IsPlaceholderURL(c.url), c.placeholder);
    // Capturing starts before the links are set, so a warning raised while they are read is
    // counted as well.
    LogCapture log;
    // Builds a one-entry JSON text around the address. The pointer from c_str() is valid only
    // until the end of this statement, so the constructor has to finish with the text by then.
    WithStoreLinks links((std::string(R"({"androidMoreGamesURL": ")") + c.url + "\"}").c_str());
    EXPECT_EQ(PelimboGameStatic::HasAppMoreGamesPage(), c.counts);
    EXPECT_EQ(
        log.Count(LogLevel::Warning, "PelimboGameStatic: a placeholder address is left unset: androidMoreGamesURL"),
        c.placeholder ? 1 : 0);
    if (c.placeholder) {
      // A placeholder is dropped and not merely marked: the getter returns an empty address.
      EXPECT_EQ(PelimboGameStatic::GetAppMoreGamesPage(), "");
    }
  }
  // Without an argument the helper supplies its own set of links, including a review page and a
  // privacy policy.
  WithStoreLinks all;
  EXPECT_TRUE(PelimboGameStatic::HasAppReviewPage());
  EXPECT_EQ(PelimboGameStatic::GetAppReviewPage(), "https://store.robotablas.org/app?id=org.robotablas.game");
  EXPECT_TRUE(PelimboGameStatic::HasGamePrivacyPolicy());
}
