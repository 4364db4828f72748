// The whole-game harness, driven through the developer gallery.

#include <SDL_image.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "app/AppBoot.h"
#include "look/Names.h"
#include "look/SceneKit.h"
#include "platform/media/Screen.h"
#include "platform/system/Random.h"
#include "platform/system/Time.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "scenes/Gallery.h"
#include "support/GameHarness.h"

namespace {

// Drives the Gallery scene through GameHarness by taps, keys, drags and the clock, then reads the
// outcome from the live components. Objects are found by full path, by a shorter path such as
// Choices/Choice1, or by bare name. Failed taps, key names and screenshots both return false and
// record a test failure, so tests that expect one wrap the call in FailuresOf. Where a test needs
// two games, the first is destroyed before the second is built.
const char* kPlay = "Canvas/Widgets/PlayButton";
const char* kCounter = "Canvas/Widgets/Counter";

// Runs `f` and returns the failures it added, without failing this test.
template <class F>
std::vector<std::string> FailuresOf(F&& f) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    // Failures raised on this thread go to the fake reporter only while it is in scope, so the
    // call must stay inside this block.
    f();
  }
  // The messages are copied into strings because the text belongs to the results array, which is
  // gone once this returns.
  std::vector<std::string> out;
  for (int i = 0; i < results.size(); ++i) out.push_back(results.GetTestPartResult(i).message());
  return out;
}

// Counts the frames on which a key read as down.
class KeyWatcher : public Component {
 public:
  // Public so that a test can point the same watcher at another key. The counts are not reset by
  // that.
  Key key = Key::D7;
  int framesDown = 0, framesUp = 0;
  // Adds at most one to each count per update, so a key reported as down for two frames would
  // count twice.
  void OnUpdate() override {
    if (Input::GetKeyDown(key)) ++framesDown;
    if (Input::GetKeyUp(key)) ++framesUp;
  }
};

}  // namespace

TEST(GameHarness, TapsGoThroughTheEventSystemToTheButton) {
  GameHarness game;
  ASSERT_TRUE(game.LoadScene(SceneName::Gallery));
  Text* counter = game.Get<Text>(kCounter);
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->text(), "Taps: 0");
  ASSERT_TRUE(game.Tap(kPlay));
  // No frames are advanced between the tap and this check, so Tap must have delivered the whole
  // press before it returns.
  EXPECT_EQ(counter->text(), "Taps: 1");
  // A bare name finds the same button; a label inside it taps the button too.
  ASSERT_TRUE(game.Tap("PlayButton"));
  ASSERT_TRUE(game.Tap("Canvas/Widgets/PlayButton/Label"));
  EXPECT_EQ(counter->text(), "Taps: 3");
}

TEST(GameHarness, TappingAToggleSwitchesItsGroup) {
  GameHarness game;
  ASSERT_TRUE(game.LoadScene(SceneName::Gallery));
  Toggle* first = game.Get<Toggle>("Choices/Choice1");
  Toggle* second = game.Get<Toggle>("Choices/Choice2");
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->isOn());
  // Only the second toggle is touched. The first going off has to come from the group they share.
  ASSERT_TRUE(game.Tap("Choices/Choice2"));
  EXPECT_TRUE(second->isOn());
  EXPECT_FALSE(first->isOn());
}

TEST(GameHarness, AnUntappableObjectFailsTheTestWithTheReason) {
  // Each case gets a newly loaded gallery, which arrange alters before the tap, so no change
  // carries over to the next case.
  struct Case {
    const char* what;
    std::function<void(GameHarness&)> arrange;
    const char* target;
    const char* expected;  // part of the failure message
  };
  const Case cases[] = {
      {"missing", [](GameHarness&) {}, "Canvas/Widgets/NoSuchButton", "no object named Canvas/Widgets/NoSuchButton"},
      {"inactive", [](GameHarness& g) { g.Object(kPlay)->SetActive(false); }, kPlay, "inactive"},
      {"covered",
       [](GameHarness& g) {
         // A full-screen veil drawn over everything catches the tap.
         SceneObject* veil = SceneObject::CreateUI("Veil", g.Object("Canvas"));
         veil->transform().SetStretch();
         veil->AddComponent<Image>()->color = Color{0, 0, 0, 0.5f};
       },
       kPlay, "covered by Canvas/Veil"},
      {"not interactable", [](GameHarness& g) { g.Get<Button>(kPlay)->interactable = false; }, kPlay, "not tappable"},
      {"in a group that lets no tap through", [](GameHarness&) {}, "Canvas/Widgets/OffButton", "not tappable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameHarness game;
    ASSERT_TRUE(game.LoadScene(SceneName::Gallery));
    c.arrange(game);
    // Runs a frame so that the tap meets the scene after an update with the change in place, not
    // halfway through it.
    game.AdvanceFrames(1);
    // Starts as true so that the check below proves Tap returned false, not merely that the
    // variable was never set.
    bool tapped = true;
    const auto failures = FailuresOf([&] { tapped = game.Tap(c.target); });
    EXPECT_FALSE(tapped);
    // Exactly one failure means one reason was given. It must be an assertion because the next
    // line reads the first element.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find(c.expected), std::string::npos) << failures[0];
    // Nothing was pressed: the counter did not move.
    EXPECT_EQ(game.Get<Text>(kCounter)->text(), "Taps: 0");
  }
}

TEST(GameHarness, KeysAreDownForExactlyOneFrame) {
  GameHarness game;
  ASSERT_TRUE(game.LoadScene(SceneName::Gallery));
  auto* watcher = game.Object("Canvas")->AddComponent<KeyWatcher>();
  // Gives the new component a frame in the scene before a key is sent.
  game.AdvanceFrames(1);
  ASSERT_TRUE(game.Key("7"));
  // Both counts are already 1 when Key returns, so the call covers the press and the release, each
  // seen on a single update.
  EXPECT_EQ(watcher->framesDown, 1);
  EXPECT_EQ(watcher->framesUp, 1);
  watcher->key = Key::Escape;
  game.Key(Key::Escape);
  // The count carries on from the first key: 1 for the digit plus 1 for Escape.
  EXPECT_EQ(watcher->framesDown, 2);
  bool ok = true;
  const auto failures = FailuresOf([&] { ok = game.Key("Seven"); });
  EXPECT_FALSE(ok);
  EXPECT_EQ(failures.size(), 1u);
}

TEST(GameHarness, AdvanceRunsWholeFixedSteps) {
  GameHarness game;
  ASSERT_TRUE(game.LoadScene(SceneName::Gallery));
  // Loading may already have run frames, so the test compares differences from here, not totals.
  const int64_t f0 = Time::frameCount();
  const double t0 = Time::time();
  game.Advance(1.0f);
  EXPECT_EQ(Time::frameCount() - f0, 60);
  // A tolerance is needed because sixty floating-point steps of 1/60 need not add up to exactly 1.
  EXPECT_NEAR(Time::time() - t0, 1.0, 1e-4);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60.0f);
  game.Advance(0.01f);  // less than a step is still one step
  EXPECT_EQ(Time::frameCount() - f0, 61);
  // Five frames take about 0.083 seconds, well within the limit of 1, so the first wait ends by
  // its condition. The second condition never holds and can end only by running out of time.
  const int64_t target = Time::frameCount() + 5;
  EXPECT_TRUE(game.AdvanceUntil([&] { return Time::frameCount() >= target; }, 1));
  EXPECT_FALSE(game.AdvanceUntil([] { return false; }, 0.1f));
}

TEST(GameHarness, EachHarnessHasItsOwnDataFolderRemovedAtTheEnd) {
  // Kept outside the block because the folder has to be looked for after the harness that owned it
  // is destroyed.
  std::filesystem::path first;
  {
    GameHarness game;
    first = game.dataDir();
    ASSERT_TRUE(std::filesystem::is_directory(first));
    // The game's own idea of its data folder must be the harness's folder, or its files would land
    // outside what is removed at the end.
    EXPECT_EQ(GameDataDir(), first.string());
    game.LoadScene(SceneName::Gallery);
    EXPECT_TRUE(std::filesystem::exists(first / "game.log"));
  }
  EXPECT_FALSE(std::filesystem::exists(first));
  GameHarness second;
  // The first folder is already gone here, so its name would be free to use again. The second
  // harness still picks a new one.
  EXPECT_NE(second.dataDir(), first);
}

TEST(GameHarness, TheSeedAndTheLanguageAreFixed) {
  std::vector<int> a, b;
  {
    GameHarness game;
    for (int i = 0; i < 8; ++i) a.push_back(Random::Range(0, 1000000));
    EXPECT_EQ(Device::systemLanguage(), SystemLanguage::English);
  }
  {
    HarnessOptions o;
    o.language = SystemLanguage::Russian;
    GameHarness game(o);
    for (int i = 0; i < 8; ++i) b.push_back(Random::Range(0, 1000000));
    EXPECT_EQ(Device::systemLanguage(), SystemLanguage::Russian);
    game.SetLanguage(SystemLanguage::Swedish);
    EXPECT_EQ(Device::systemLanguage(), SystemLanguage::Swedish);
  }
  // The second harness runs in another language, so equal sequences show both that each harness
  // seeds the generator afresh and that the language doesn't shift the draws.
  EXPECT_EQ(a, b);
}

TEST(GameHarness, ScreenshotsShowTheScene) {
  GameHarness game;
  ASSERT_TRUE(game.LoadScene(SceneName::Gallery));
  const auto file = game.dataDir() / "gallery.png";
  ASSERT_TRUE(game.Screenshot(file.string()));
  SDL_Surface* s = IMG_Load(file.string().c_str());
  ASSERT_NE(s, nullptr);
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(rgb->w, 1920);
  EXPECT_EQ(rgb->h, 1080);
  // The top-left corner is the sky background.
  const uint32_t p = static_cast<const uint32_t*>(rgb->pixels)[5 * rgb->pitch / 4 + 5];
  const Color sky = Palette::Sky;
  // Palette channels run from 0 to 1, so they are scaled to 255 and rounded by adding a half: 0.5
  // becomes 128. The margin of 3 allows for small differences from drawing.
  EXPECT_NEAR(int((p >> 16) & 0xFF), int(sky.r * 255 + 0.5f), 3);
  EXPECT_NEAR(int((p >> 8) & 0xFF), int(sky.g * 255 + 0.5f), 3);
  EXPECT_NEAR(int(p & 0xFF), int(sky.b * 255 + 0.5f), 3);
  SDL_FreeSurface(rgb);
  bool ok = true;
  const auto failures = FailuresOf([&] { ok = game.Screenshot("/nonexistent-folder/x.png"); });
  EXPECT_FALSE(ok);
  EXPECT_EQ(failures.size(), 1u);
}

TEST(GameHarness, TheTurnButtonRebuildsTheGalleryUpright) {
  GameHarness game;
  ASSERT_TRUE(game.LoadScene(SceneName::Gallery));
  ASSERT_TRUE(game.Tap("TurnButton"));
  // The frame lets the rebuild finish. Objects are looked up again afterwards because pointers
  // from before the turn may refer to the old gallery.
  game.AdvanceFrames(1);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
  // The rebuilt gallery stacks its panels: the text panel sits below the widgets.
  const Rect widgets = game.Object("Canvas/Widgets")->transform().WorldRect();
  const Rect texts = game.Object("Canvas/Texts")->transform().WorldRect();
  // World y grows upwards, so the lower panel is the one whose top edge is less than the other's
  // bottom edge.
  EXPECT_LT(texts.yMax(), widgets.yMin());
  EXPECT_LE(widgets.xMax(), 1080);
  const auto file = game.dataDir() / "upright.png";
  ASSERT_TRUE(game.Screenshot(file.string()));
  SDL_Surface* s = IMG_Load(file.string().c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 1080);
  EXPECT_EQ(s->h, 1920);
  SDL_FreeSurface(s);
  // And back.
  ASSERT_TRUE(game.Tap("TurnButton"));
  game.AdvanceFrames(1);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Landscape);
  // Back in landscape the panels sit side by side, with the texts starting to the right of where
  // the widgets end.
  EXPECT_GT(game.Object("Canvas/Texts")->transform().WorldRect().xMin(),
            game.Object("Canvas/Widgets")->transform().WorldRect().xMax());
}

TEST(GameHarness, TheGallerysAnimatorParticlesAndScrollViewRespond) {
  GameHarness game;
  ASSERT_TRUE(game.LoadScene(SceneName::Gallery));
  Animator* animator = game.Get<Animator>("Pictures/RobotRig");
  ASSERT_NE(animator, nullptr);
  EXPECT_TRUE(animator->IsInState("Idle"));
  ASSERT_TRUE(game.Tap("Pictures/RobotRig/Robot"));
  EXPECT_TRUE(animator->IsInState("Wave"));
  EXPECT_EQ(game.Get<Text>("Pictures/AnimatorState")->text(), "Animator: Wave");
  EXPECT_TRUE(game.AdvanceUntil([&] { return animator->IsInState("Idle"); }, 1.5f)) << "the wave ends in Idle";

  ParticleEffect* fx = game.Find<ParticleEffect>();
  ASSERT_NE(fx, nullptr);
  // Particles may already be alive, so the burst is measured against this count. With 10 before,
  // at least 38 are needed after; the 2 to spare leave room for older ones that expire meanwhile.
  const int before = fx->particleCount();
  ASSERT_TRUE(game.Tap("BurstButton"));
  EXPECT_GE(fx->particleCount(), before + 30 - 2);

  ScrollRect* scroll = game.Get<ScrollRect>("Pictures/Tables");
  ASSERT_NE(scroll, nullptr);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-3);
  const Rect view = game.Object("Pictures/Tables")->transform().WorldRect();
  const Vec2 c = view.center();
  // Dragging left by 400 pulls later content into view, which moves the normalized position from 0
  // towards 1.
  game.Drag({c.x + 200, c.y}, {c.x - 200, c.y}, 8);
  // A second of frames lets the scrolling settle before its final position is compared with the
  // ends.
  game.Advance(1);
  EXPECT_GT(scroll->horizontalNormalizedPosition(), 0.2f);
  EXPECT_LE(scroll->horizontalNormalizedPosition(), 1.0f + 1e-3f) << "springs back inside its ends";
}
