// Curve players: timing, delay, loop, override protection, reverse, the
// unclamped blend of each kind, and the cubic-bezier curves.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "audio/AudioEffectSO.h"
#include "platform/core/World.h"
#include "platform/system/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "uikit/AnimCanvasGroupPlayer.h"
#include "uikit/AnimImageColorPlayer.h"
#include "uikit/AnimRectTransformPositionPlayer.h"
#include "uikit/AnimScalePlayer.h"
#include "uikit/AnimTextColorPlayer.h"
#include "uikit/AnimTransformPositionPlayer.h"
#include "uikit/AnimationSO.h"

namespace {

// Drives the curve players by ticking the global world by hand, then reads the values they wrote.
// A play without a delay applies its first step inside the call, and each tick then moves progress
// on by kStep / animTime, so half a second takes about thirty ticks. The played flags of timed
// sounds live in the AnimationSO and not in the player, so players of one asset share them. Errors
// and sounds are counted through a LogCapture, which has to exist before the call under test. The
// last tests leave the world out and check asset loading and the bezier curves.
constexpr float kStep = 1.0f / 60.0f;

class AnimCurvePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    linear.animationCurve = AnimationCurve::Linear(0, 0, 1, 1);
    linear.animTime = 0.5f;
  }
  void TearDown() override { World::Get().Reset(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) World::Get().Tick(kStep);
  }
  // A group-alpha player fading 0 -> 1 over `linear`.
  AnimCanvasGroupPlayer* GroupPlayer() {
    SceneObject* o = SceneObject::CreateUI("Panel");
    group = o->AddComponent<CanvasGroup>();
    // 0.25 is neither end of the fade, so a test can tell an untouched group from one where a step
    // was applied.
    group->alpha = 0.25f;
    auto* p = o->AddComponent<AnimCanvasGroupPlayer>();
    p->targetCG = group;
    // The player keeps a pointer, so changes to `linear` reach it without another assignment. An
    // asset made inside a test has to exist for as long as its run is ticked.
    p->animSO = &linear;
    p->startAlpha = 0;
    p->endAlpha = 1;
    return p;
  }
  AnimationSO linear;
  CanvasGroup* group = nullptr;
};

TEST_F(AnimCurvePlayerTest, PlayAppliesStartAtOnceAndEndsExactlyOnTheCurveAtOne) {
  // A curve whose value at 1 is not the end of a linear ramp catches a run
  // that stops at its last frame's progress instead of applying progress 1.
  linear.animationCurve = AnimationCurve::Linear(0, 0.1f, 1, 0.8f);
  AnimCanvasGroupPlayer* p = GroupPlayer();
  int ends = 0;
  // The play call writes the curve's value at 0 itself, with no tick between: 0 + (1 - 0) * 0.1 =
  // 0.1.
  p->PlayAnim(nullptr, [&] { ++ends; });
  EXPECT_FLOAT_EQ(group->alpha, 0.1f);
  EXPECT_TRUE(p->IsAnimPlaying());
  // Fifteen frames are 0.25 s, half of the run, where the curve gives 0.1 + 0.7 * 0.5 = 0.45. The
  // bounds are wide enough for a frame more or less.
  Frames(15);
  EXPECT_GT(group->alpha, 0.3f);
  EXPECT_LT(group->alpha, 0.6f);
  Frames(30);
  EXPECT_FLOAT_EQ(group->alpha, 0.8f);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(p->IsAnimPlaying());
  Frames(10);
  EXPECT_EQ(ends, 1);
}

TEST_F(AnimCurvePlayerTest, AboutThirtyStepsForHalfASecondAtSixtyFrames) {
  AnimCanvasGroupPlayer* p = GroupPlayer();
  p->PlayAnim();
  int frames = 0;
  while (p->IsAnimPlaying() && frames < 100) {
    World::Get().Tick(kStep);
    ++frames;
  }
  // 0.5 s at 1/60 s a step is 30 steps; two more are allowed for rounding in the summed time.
  EXPECT_GE(frames, 30);
  EXPECT_LE(frames, 32);
}

TEST_F(AnimCurvePlayerTest, DelayAppliesNothingAndLeavesAnimPlayingAsItWas) {
  AnimCanvasGroupPlayer* p = GroupPlayer();
  p->playDelay = 0.5f;
  p->canBeOverride = false;
  p->PlayAnim();
  EXPECT_FLOAT_EQ(group->alpha, 0.25f);
  EXPECT_FALSE(p->IsAnimPlaying());
  Frames(10);
  EXPECT_FLOAT_EQ(group->alpha, 0.25f);
  // Still delayed, so a protected player accepts a new play: it restarts the delay.
  AnimationSO other = linear;
  p->PlayAnim(&other);
  EXPECT_EQ(p->animSO, &other);
  Frames(25);  // 0.42 s after the second play: the first run would have started by now
  EXPECT_FALSE(p->IsAnimPlaying());
  // Now 35 frames or 0.58 s after the second play: past the 0.5 s delay and about 0.08 s into the
  // run, so it is still going for the refusal below.
  Frames(10);
  EXPECT_TRUE(p->IsAnimPlaying());
  // Now running and protected: a new play is refused with the object's name.
  LogCapture log;
  p->PlayAnimReverse();
  EXPECT_EQ(log.Count(LogLevel::Info, "Anim is already playing Panel"), 1);
  EXPECT_FALSE(p->reverseStartEnd);
}

TEST_F(AnimCurvePlayerTest, NewPlayInterruptsWithoutCallbackAndForcedAnimStays) {
  AnimCanvasGroupPlayer* p = GroupPlayer();
  int firstEnds = 0, secondEnds = 0;
  p->PlayAnim(nullptr, [&] { ++firstEnds; });
  Frames(10);
  AnimationSO fast = linear;
  fast.animTime = 0.1f;
  p->PlayAnim(&fast, [&] { ++secondEnds; });
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  // A full second, so the first run's end at 0.5 s would have shown if it were still alive.
  Frames(60);
  EXPECT_EQ(firstEnds, 0);
  EXPECT_EQ(secondEnds, 1);
  // A later play without a forced animation plays the forced one again.
  p->PlayAnim();
  int frames = 0;
  while (p->IsAnimPlaying() && frames < 100) {
    World::Get().Tick(kStep);
    ++frames;
  }
  // 0.1 s is 6 frames while `linear` takes about 30, so a bound of 8 tells which of the two was
  // played.
  EXPECT_LE(frames, 8);
}

TEST_F(AnimCurvePlayerTest, CallbackMayChainANewRunOnTheSamePlayer) {
  AnimCanvasGroupPlayer* p = GroupPlayer();
  int chained = 0;
  // The callback starts a run on the player that is just ending one, so the player must be done
  // with its own end before it calls out. Clearing the playing state afterwards would stop the new
  // run.
  p->PlayAnim(nullptr, [&] { p->PlayAnimReverse(nullptr, [&] { ++chained; }); });
  // The first run takes 30 to 32 frames, so at 33 the chained one has only begun its way down from
  // 1.
  Frames(33);
  EXPECT_TRUE(p->IsAnimPlaying());  // the chained run is going, the first one's end did not clear it
  EXPECT_LT(group->alpha, 1.0f);
  Frames(33);
  EXPECT_EQ(chained, 1);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(p->IsAnimPlaying());
}

TEST_F(AnimCurvePlayerTest, ReverseFadesFromOneToZeroAndInitialStateFollowsIt) {
  AnimCanvasGroupPlayer* p = GroupPlayer();
  p->PlayAnimReverse();
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_FLOAT_EQ(p->GetStartValue(), 1.0f);
  EXPECT_FLOAT_EQ(p->GetEndValue(), 0.0f);
  Frames(40);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  // The direction stays reversed after the run, so the initial state is the swapped start,
  // endAlpha = 1.
  p->SetInitialState();
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  p->SetFinalState();
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
}

TEST_F(AnimCurvePlayerTest, CancelLeavesValueStopJumpsToEndNeitherCallsBack) {
  struct Case {
    bool stop;
    float expectAfter;  // < 0: the value where it was
  };
  // The value at a cancel is known only at run time, so -1 makes the checks use `mid`; 1 is the
  // curve's end value.
  for (Case c : {Case{false, -1}, Case{true, 1}}) {
    World::Get().Reset();
    AnimCanvasGroupPlayer* p = GroupPlayer();
    int ends = 0;
    // With looping on, a run that survived the call would go on changing the alpha during the 60
    // frames below, about two passes.
    p->loop = true;
    p->PlayAnim(nullptr, [&] { ++ends; });
    Frames(12);
    const float mid = group->alpha;
    if (c.stop)
      p->StopAnim();
    else
      p->CancelAnim();
    EXPECT_FALSE(p->IsAnimPlaying());
    EXPECT_FLOAT_EQ(group->alpha, c.expectAfter < 0 ? mid : c.expectAfter);
    Frames(60);
    EXPECT_FLOAT_EQ(group->alpha, c.expectAfter < 0 ? mid : c.expectAfter) << "stop=" << c.stop;
    EXPECT_EQ(ends, 0);
  }
}

TEST_F(AnimCurvePlayerTest, LoopRunsUntilStoppedAndDisablingEndsIt) {
  AnimCanvasGroupPlayer* p = GroupPlayer();
  p->loop = true;
  int ends = 0;
  p->PlayAnim(nullptr, [&] { ++ends; });
  float lowest = 1;
  for (int i = 0; i < 150; ++i) {
    World::Get().Tick(kStep);
    // Frame 40 is past the first pass of about 30, so an alpha near 0 after it can only come from
    // a later pass.
    if (i > 40) lowest = std::min(lowest, group->alpha);
  }
  EXPECT_TRUE(p->IsAnimPlaying());
  EXPECT_LT(lowest, 0.05f);  // it went round again
  EXPECT_EQ(ends, 0);
  p->owner()->SetActive(false);
  EXPECT_FALSE(p->IsAnimPlaying());
  const float frozen = group->alpha;
  p->owner()->SetActive(true);  // no play on enable: the run stays ended
  Frames(20);
  EXPECT_FLOAT_EQ(group->alpha, frozen);
  EXPECT_FALSE(p->IsAnimPlaying());
}

TEST_F(AnimCurvePlayerTest, LogsForMissingAnimationTargetAndUnimplementedStartValue) {
  LogCapture log;
  SceneObject* o = SceneObject::CreateUI("Lonely");
  auto* p = o->AddComponent<AnimImageColorPlayer>();
  p->PlayAnim();
  EXPECT_EQ(log.Count(LogLevel::Error, "Failed playing anim: anim is null"), 1);
  EXPECT_FALSE(p->IsAnimPlaying());
  p->SetFinalState();  // no animation: nothing, no log
  EXPECT_EQ(log.Count(LogLevel::Error, "Failed playing anim: target is not set"), 0);
  p->PlayAnim(&linear);
  Frames(3);
  // Once per applied frame: the play call's own frame plus three.
  EXPECT_EQ(log.Count(LogLevel::Error, "Failed playing anim: target is not set"), 4);
  // A missing target does not end the run: each step logs the error and time goes on.
  EXPECT_TRUE(p->IsAnimPlaying());
  p->SetStartValueAsCurrent();
  EXPECT_EQ(log.Count(LogLevel::Error, "CurvePlayer: SetStartValueAsCurrent not implemente"), 1);
}

TEST_F(AnimCurvePlayerTest, EveryKindBlendsUnclampedOnItsChosenAxes) {
  // A curve that overshoots to 1.5 at progress 1 shows the blend is not clamped.
  AnimationSO over;
  over.animationCurve = AnimationCurve::Linear(0, 0, 1, 1.5f);
  SceneObject* o = SceneObject::CreateUI("Thing");
  SceneObject* parent = SceneObject::Create("Parent");
  // The offset tells world from local coordinates: an x of 0 is world 0 in one mode and world 100
  // in the other.
  parent->transform().SetLocalPosition({100, 0, 0});
  SceneObject* plain = SceneObject::Create("Plain", parent);
  plain->transform().SetLocalPosition({1, 2, 3});
  plain->transform().SetLocalScale({2, 2, 2});
  o->transform().SetAnchoredPosition({7, 9});

  auto* img = o->AddComponent<Image>();
  img->color = Color(0.2f, 0.4f, 0.6f, 1);
  auto* text = o->AddComponent<RichText>();
  text->color = Color(0.1f, 0.1f, 0.1f, 1);

  auto* pi = o->AddComponent<AnimImageColorPlayer>();
  pi->targetImage = img;
  pi->startValue = Color(0, 0, 0, 0);
  pi->endValue = Color(1, 1, 1, 0.5f);  // onlyTransparency by default: tint stays
  auto* pt = o->AddComponent<AnimTextColorPlayer>();
  pt->targetTMPText = text;  // no plain label: the rich one is used
  pt->startValue = Color(0, 0, 0, 0);
  pt->endValue = Color(0.2f, 0.4f, 0.6f, 0.4f);
  auto* pr = o->AddComponent<AnimRectTransformPositionPlayer>();
  pr->targetRT = o;
  pr->startPos = {0, 0};
  pr->endPos = {100, 100};
  pr->modifyX = true;  // y keeps 9
  auto* pw = o->AddComponent<AnimTransformPositionPlayer>();
  pw->m_transform = plain;
  pw->startPos = {0, 0, 0};
  pw->endPos = {10, 20, 30};
  pw->modifyZ = false;  // world position; z keeps 3
  auto* ps = o->AddComponent<AnimScalePlayer>();
  ps->targetRT = o;
  ps->targetT = plain;  // wins over targetRT
  ps->startPos = {1, 1, 1};
  ps->endPos = {3, 5, 7};
  ps->modifyY = true;
  // SetFinalState() applies the value at progress 1 directly, so no frame has to run. Each blend
  // is start + (end - start) * 1.5, for example 0.5 * 1.5 = 0.75 for the image's alpha.
  for (AnimCurvePlayer* p : std::initializer_list<AnimCurvePlayer*>{pi, pt, pr, pw, ps}) {
    p->animSO = &over;
    p->SetFinalState();
  }
  EXPECT_EQ(img->color, Color(0.2f, 0.4f, 0.6f, 0.75f));
  EXPECT_NEAR(text->color.r, 0.3f, 1e-5);
  EXPECT_NEAR(text->color.b, 0.9f, 1e-5);
  EXPECT_NEAR(text->color.a, 0.6f, 1e-5);
  EXPECT_EQ(o->transform().anchoredPosition(), Vec2(150, 9));
  const Vec3 wp = plain->transform().position();
  // World x is 10 * 1.5 = 15 although the parent stands at 100, so the local x had to become -85.
  EXPECT_FLOAT_EQ(wp.x, 15);
  EXPECT_FLOAT_EQ(wp.y, 30);
  EXPECT_FLOAT_EQ(wp.z, 3);
  // Only y was chosen: 1 + (5 - 1) * 1.5 = 7. The other axes keep their 2.
  EXPECT_EQ(plain->transform().localScale(), Vec3(2, 7, 2));
  EXPECT_EQ(o->transform().localScale(), Vec3(1, 1, 1));
  // Local mode moves relative to the parent.
  pw->localPosition = true;
  pw->SetInitialState();
  EXPECT_FLOAT_EQ(plain->transform().position().x, 100);
  // Full colour mode replaces the tint.
  pi->onlyTransparency = false;
  pi->SetFinalState();
  EXPECT_EQ(img->color, Color(1.5f, 1.5f, 1.5f, 0.75f));
}

TEST_F(AnimCurvePlayerTest, PlayOnEnableStartsEachTimeAndGroupRecordsItsAlpha) {
  SceneObject* o = nullptr;
  AnimCanvasGroupPlayer* p = nullptr;
  {
    // The enable that starts the run comes when the scope closes, so the target, the animation and
    // playOnEnable are all in place by then.
    ConstructionScope scope;
    o = SceneObject::CreateUI("Panel");
    group = o->AddComponent<CanvasGroup>();
    group->alpha = 0.4f;
    p = o->AddComponent<AnimCanvasGroupPlayer>();
    p->targetCG = group;
    p->animSO = &linear;
    p->endAlpha = 1;
    p->playOnEnable = true;
  }
  EXPECT_TRUE(p->IsAnimPlaying());
  // The run's first step ran before the alpha was recorded.
  EXPECT_FLOAT_EQ(p->currentAlpha, 0.0f);
  Frames(40);
  EXPECT_FALSE(p->IsAnimPlaying());
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_TRUE(p->IsAnimPlaying());
}

// ---------------------------------------------------------------- timed sounds

// An effect without clips: each play that gets past the options logs one
// warning, which counts the plays.
int Plays(const LogCapture& log) { return log.Count(LogLevel::Warning, "AudioManager: audio clip is null"); }

TEST_F(AnimCurvePlayerTest, TimedSoundPlaysOnlyWhenAFrameLandsWithinTwoHundredths) {
  AudioEffectSO silent;
  silent.name = "silent";
  struct Case {
    float time;
    float animTime;
    int plays;
  };
  // animTime 0.5 at 60 fps: progress steps of 1/30, so some frame lands
  // within 0.02 of any point. animTime 0.1: steps of 1/6 (0, 0.167, 0.333,
  // 0.5, ...), so points between the frames are missed.
  const Case cases[] = {{0.5f, 0.5f, 1},  {0.1f, 0.5f, 1}, {0.95f, 0.5f, 1}, {0.0f, 0.5f, 1},
                        {0.25f, 0.1f, 0}, {0.4f, 0.1f, 0}, {0.5f, 0.1f, 1}};
  // Two frames can be near enough: for 0.95 at 0.5 s, the frames at 0.933 and 0.967 are both 0.017
  // away, and the played flag keeps the count at 1. For 0.25 at 0.1 s the nearest frames, 0.167
  // and 0.333, are 0.083 away, so nothing plays.
  for (const Case& c : cases) {
    World::Get().Reset();
    // A fresh copy for each case, since playing marks the sounds in the asset itself.
    AnimationSO so = linear;
    so.animTime = c.animTime;
    so.soundsOnTime = {SoundOnTimeAnim{c.time, &silent, false}};
    AnimCanvasGroupPlayer* p = GroupPlayer();
    // The capture has to exist before the play, because a sound at time 0 plays inside the
    // PlayAnim() call; the next frame, at 0.033, is already too far.
    LogCapture log;
    p->PlayAnim(&so);
    Frames(60);
    EXPECT_EQ(Plays(log), c.plays) << "time " << c.time << " animTime " << c.animTime;
  }
}

TEST_F(AnimCurvePlayerTest, LoopingRunPlaysItsSoundInTheFirstPassOnly) {
  AudioEffectSO silent;
  linear.soundsOnTime = {SoundOnTimeAnim{0.1f, &silent, false}};
  AnimCanvasGroupPlayer* p = GroupPlayer();
  p->loop = true;
  LogCapture log;
  p->PlayAnim();
  Frames(200);  // more than six passes
  EXPECT_EQ(Plays(log), 1);
  // A new run clears the shared flags, so it plays again.
  p->PlayAnim();
  Frames(10);
  EXPECT_EQ(Plays(log), 2);
}

TEST_F(AnimCurvePlayerTest, PlayersOfOneAssetShareItsPlayedFlags) {
  AudioEffectSO silent;
  linear.soundsOnTime = {SoundOnTimeAnim{0.5f, &silent, false}};
  AnimCanvasGroupPlayer* a = GroupPlayer();
  AnimCanvasGroupPlayer* b = GroupPlayer();
  LogCapture log;
  a->PlayAnim();
  // Both plays come before the first tick, since a new play clears the flags: started after a's
  // sound, b would play it again. Here the player that reaches 0.5 first marks the sound and the
  // other stays silent.
  b->PlayAnim();
  Frames(40);
  EXPECT_EQ(Plays(log), 1);
}

TEST(AnimationAssetsTest, GameAnimationsLoadWithTheirSoundsAndMissingNamesLogOnce) {
  AnimationAssets::Reset();
  for (const char* name : {"buttonPress", "buttonRelease", "fadeIn", "fadeOut", "popIn", "easeInOut"}) {
    AnimationSO* so = AnimationAssets::Get(name);
    ASSERT_NE(so, nullptr) << name;
    EXPECT_GT(so->animTime, 0) << name;
    // The release curve ends at 0 because it brings the pressed scale back to the start value.
    EXPECT_NEAR(so->animationCurve.Evaluate(1), name == std::string("buttonRelease") ? 0.0f : 1.0f, 1e-4) << name;
  }
  AnimationSO* pop = AnimationAssets::Get("popIn");
  ASSERT_FALSE(pop->soundsOnTime.empty());
  EXPECT_NE(pop->soundsOnTime[0].audioEffectSO, nullptr);
  LogCapture log;
  EXPECT_EQ(AnimationAssets::Get("noSuchAnimation"), nullptr);
  EXPECT_EQ(AnimationAssets::Get("noSuchAnimation"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "AnimationAssets: no animation named noSuchAnimation"), 1);
}

TEST(AnimationAssetsTest, BadAssetsAreRefusedWithAReason) {
  struct Case {
    const char* json;
    const char* reason;  // a fragment
  };
  // Each text is valid JSON with one thing wrong, so the refusal can only come from that.
  const Case cases[] = {
      {R"({"animTime": 0.3})", "needs \"curve\" or \"bezier\""},
      {R"({"animTime": -1, "bezier": [0.2, 0, 0.8, 1]})", "animTime"},
      {R"({"bezier": [0.2, 0, 0.8]})", "bezier"},
      {R"({"curve": {"linear": [0, 0, 1, 1]}, "sounds": [{"time": 0.5}]})", "sound needs"},
  };
  for (const Case& c : cases) {
    AnimationSO so;
    std::string why;
    EXPECT_FALSE(AnimationSO::FromJson(nlohmann::json::parse(c.json), so, &why)) << c.json;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.json << " -> " << why;
  }
}

// ---------------------------------------------------------------- curves

TEST(AnimationSOTest, BezierPresetsMatchTheTimingFunctionStandard) {
  struct Case {
    const char* name;
    void (AnimationSO::*preset)();
    Vec2 p1, p2;
  };
  const Case cases[] = {
      {"ease-in", &AnimationSO::SetPointValuesAsEaseIn, {0.5f, 0}, {0.75f, 0}},
      {"ease-out", &AnimationSO::SetPointValuesAsEaseOut, {0.25f, 1}, {0.5f, 1}},
      {"ease-in-out", &AnimationSO::SetPointValuesAsEaseInOut, {0.76f, 0}, {0.24f, 1}},
  };
  for (const Case& c : cases) {
    AnimationSO so;
    (so.*c.preset)();
    EXPECT_EQ(so.p1, c.p1) << c.name;
    EXPECT_EQ(so.p2, c.p2) << c.name;
    // The presets only fill p1 and p2; the curve itself is made from them here.
    so.CreateBezier();
    // With one key at each end, the whole shape between has to come from what these two keys
    // carry.
    ASSERT_EQ(so.animationCurve.length(), 2) << c.name;
    EXPECT_FLOAT_EQ(so.animationCurve.Evaluate(0), 0) << c.name;
    EXPECT_FLOAT_EQ(so.animationCurve.Evaluate(1), 1) << c.name;
    for (float x : {0.1f, 0.25f, 0.4f, 0.5f, 0.6f, 0.75f, 0.9f})
      EXPECT_NEAR(so.animationCurve.Evaluate(x), CubicBezierY(c.p1, c.p2, x), 2e-4) << c.name << " at " << x;
  }
  // Reference values of the three timing curves, solved by bisection outside the game.
  struct Ref {
    void (AnimationSO::*preset)();
    float x, y;
  };
  const Ref refs[] = {
      {&AnimationSO::SetPointValuesAsEaseInOut, 0.5f, 0.5f},
      {&AnimationSO::SetPointValuesAsEaseInOut, 0.1f, 0.006567f},
      {&AnimationSO::SetPointValuesAsEaseInOut, 0.25f, 0.052802f},
      {&AnimationSO::SetPointValuesAsEaseInOut, 0.4f, 0.202303f},
      {&AnimationSO::SetPointValuesAsEaseInOut, 0.75f, 0.947198f},
      {&AnimationSO::SetPointValuesAsEaseOut, 0.1f, 0.347286f},
      {&AnimationSO::SetPointValuesAsEaseOut, 0.25f, 0.68859f},
      {&AnimationSO::SetPointValuesAsEaseOut, 0.4f, 0.869919f},
      {&AnimationSO::SetPointValuesAsEaseIn, 0.4f, 0.029694f},
      {&AnimationSO::SetPointValuesAsEaseIn, 0.75f, 0.31141f},
  };
  // These numbers do not go through CubicBezierY, so a mistake it shared with the curve would show
  // here. The ease-in-out values also mirror: 0.052802 at 0.25 and 0.947198 at 0.75 add up to 1,
  // as its control points are symmetric about the middle.
  for (const Ref& r : refs) {
    AnimationSO so;
    (so.*r.preset)();
    so.CreateBezier();
    EXPECT_NEAR(so.animationCurve.Evaluate(r.x), r.y, 2e-4) << r.x;
  }
}

TEST(AnimationSOTest, BezierAtTheEdgesStaysFinite) {
  // The standard "ease" curve family includes x = 0 and x = 1 control points.
  struct Case {
    Vec2 p1, p2;
  };
  // In the first case both handles have no length, so their slope is 0 / 0. In the others the
  // first handle is vertical, a division by zero. Neither may reach the curve's values as NaN or
  // infinity.
  for (Case c : {Case{{0, 0}, {1, 1}}, Case{{0, 1}, {1, 0}}, Case{{0, 0.5f}, {0.58f, 1}}}) {
    AnimationSO so;
    so.p1 = c.p1;
    so.p2 = c.p2;
    so.CreateBezier();
    // 0.05 summed twenty times in float can end slightly above 1; the margin keeps the sample at
    // the end.
    for (float x = 0; x <= 1.0001f; x += 0.05f) {
      const float y = so.animationCurve.Evaluate(x);
      ASSERT_TRUE(std::isfinite(y)) << x;
      // The tolerance is wider than the presets' 2e-4, as a steep curve turns a tiny error in x
      // into a large one in y.
      EXPECT_NEAR(y, CubicBezierY(c.p1, c.p2, x), 5e-3) << x;
    }
  }
}

}  // namespace
