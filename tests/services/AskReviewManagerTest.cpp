// The review prompt: when it opens, what each button stores, and the memory
// of a refusal across restarts.
#include <gtest/gtest.h>

#include "audio/AudioManager.h"
#include "model/DataManager.h"
#include "platform/system/Device.h"
#include "platform/system/Log.h"
#include "platform/ui/Animator.h"
#include "scenes/PersistentServices.h"
#include "services/AskReviewManager.h"
#include "services/PelimboGameStatic.h"
#include "support/GameHarness.h"

namespace {
// Plays the review prompt through simulated taps and time, then checks the panel, the animator
// state, the saved permission to ask and the list of opened links. Spawn builds the persistent
// services and runs one frame; it has to come before any use of AskReviewManager::Instance(). The
// answers live in DataManager, so a restart is played by shutting it down and starting it again on
// the same folder. The remaining tests cover duplicate instances, a scene change and the store
// links.
void Spawn(GameHarness& game) {
  {
    // The inner braces close the construction scope before the frame below runs.
    ConstructionScope scope;
    SpawnPersistentServices();
  }
  game.AdvanceFrames(1);
}
}  // namespace

TEST(AskReviewManager, WithoutAnInstanceTheCheckOnlyLogs) {
  GameHarness game;
  LogCapture log;
  // Spawn is left out on purpose here, so the call has to cope with having no instance.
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

  AskReviewManager::CheckForOpenAskForReview();
  EXPECT_TRUE(r->m_animator->IsInState("FadeIn"));
  EXPECT_TRUE(AudioManager::s_effectsSources[0]->isPlaying());  // the show sound
  // The animator is in FadeIn as soon as the check returns, but the panel is looked at and tapped
  // only after the fade has had time to run.
  game.Advance(0.5f);
  EXPECT_TRUE(panel->activeInHierarchy());
  ASSERT_TRUE(game.Tap("AskReviewManager/Panel/Card/Later"));
  EXPECT_TRUE(r->m_animator->IsInState("FadeOut"));
  game.Advance(0.5f);
  EXPECT_FALSE(panel->activeInHierarchy());
  // Later leaves the permission set, which is why the second check below opens the prompt again.
  EXPECT_TRUE(DataManager::CanBeAskedForReview());
  EXPECT_TRUE(Device::openedURLs().empty());

  AskReviewManager::CheckForOpenAskForReview();
  EXPECT_TRUE(r->m_animator->IsInState("FadeIn"));
}

TEST(AskReviewManager, YesAndNeverStopThePromptForGoodAcrossARestart) {
  struct Case {
    const char* button;
    bool opensStore;
  };
  for (const Case c : {Case{"Yes", true}, Case{"Never", false}}) {
    SCOPED_TRACE(c.button);
    // Each button gets its own harness, because the first answer would otherwise keep the prompt
    // shut for the second.
    GameHarness game;
    // The size check below needs the list to start empty.
    Device::ClearOpenedURLs();
    Spawn(game);
    AskReviewManager::CheckForOpenAskForReview();
    game.Advance(0.5f);
    ASSERT_TRUE(game.Tap(std::string("AskReviewManager/Panel/Card/") + c.button));
    game.Advance(0.5f);
    EXPECT_FALSE(game.Object("AskReviewManager/Panel")->activeInHierarchy());
    EXPECT_FALSE(DataManager::CanBeAskedForReview());
    if (c.opensStore) {
      ASSERT_EQ(Device::openedURLs().size(), 1u);
      EXPECT_EQ(Device::openedURLs()[0], PelimboGameStatic::GetAppReviewPage());
    } else {
      EXPECT_TRUE(Device::openedURLs().empty());
    }
    // The scene objects stay alive and only the data layer restarts, so the refusal has to be read
    // back from the saved data.
    DataManager::Shutdown();
    DataManager::Init(game.dataDir().string());
    AskReviewManager::CheckForOpenAskForReview();
    // After the earlier answer the animator has left FadeIn, so finding it there again would mean
    // the prompt had reopened.
    EXPECT_FALSE(AskReviewManager::Instance()->m_animator->IsInState("FadeIn"));
  }
}

TEST(AskReviewManager, GoToReviewPageOpensTheStorePageAndStopsAsking) {
  GameHarness game;
  Device::ClearOpenedURLs();
  Spawn(game);
  // Called directly, with the panel never opened: this method opens the link and stores the answer
  // by itself.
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
  // Gives the copy a frame in which to go away.
  game.AdvanceFrames(1);
  EXPECT_EQ(AskReviewManager::Instance(), first);
  // The pointer check alone would pass with a leftover copy still in the world, so the objects are
  // counted too.
  EXPECT_EQ(World::Get().FindObjectsOfType<AskReviewManager>(true).size(), 1u);
}

TEST(PersistentServices, SurviveASceneChangeAndAreNotBuiltTwice) {
  GameHarness game;
  Spawn(game);
  AudioManager* audio = AudioManager::Instance();
  AskReviewManager* review = AskReviewManager::Instance();
  ASSERT_TRUE(audio && review);
  // The pointers taken before the scene change are compared with the instances after it; a rebuilt
  // service would have to show up as a different pointer or a second object.
  ASSERT_TRUE(game.LoadScene("Gallery"));
  {
    ConstructionScope scope;
    SpawnPersistentServices();
  }
  game.AdvanceFrames(1);
  EXPECT_EQ(AudioManager::Instance(), audio);
  EXPECT_EQ(AskReviewManager::Instance(), review);
  EXPECT_EQ(World::Get().FindObjectsOfType<AudioManager>(true).size(), 1u);
}

TEST(PelimboGameStatic, StoreLinksComeFromTheConfiguration) {
  EXPECT_EQ(PelimboGameStatic::GetAppReviewPage(),
            PelimboGameStatic::androidReviewURL() + PelimboGameStatic::androidAppID());
  EXPECT_FALSE(PelimboGameStatic::androidAppID().empty());
  // A link can be joined correctly and still be refused by the device, so each one is also put to
  // Device.
  EXPECT_TRUE(Device::IsOpenableURL(PelimboGameStatic::GetAppReviewPage()));
  EXPECT_TRUE(Device::IsOpenableURL(PelimboGameStatic::GetAppMoreGamesPage()));
  EXPECT_TRUE(Device::IsOpenableURL(PelimboGameStatic::GetGamePrivacyPolicyURL()));
}
