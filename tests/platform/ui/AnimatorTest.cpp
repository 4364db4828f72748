// The animation state machine under a fixed frame step: state timing, loops,
// events, triggers, exit times, layers and every kind of track.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/World.h"
#include "platform/system/Log.h"
#include "platform/system/Resources.h"
#include "platform/ui/Animator.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteRenderer.h"
#include "platform/ui/Text.h"

namespace {

// Builds small object trees, gives their Animator a controller parsed from JSON, moves the world
// on by fixed steps and compares the values written to transforms, groups, images and texts with
// ones worked out by hand. The world is a single shared object, so the fixture empties it before
// and after each test. MakePanel builds the tree most tests share, and this controller is its
// default: a panel that fades in and out, with a looping pulse on its title and a Hide trigger
// taken from any state.
const char* kPanel = R"({
  "defaultState": "Hidden",
  "anyState": [{"trigger": "Hide", "to": "FadeOut"}],
  "states": {
    "Hidden": {"length": 1, "tracks": [{"path": "", "property": "alpha", "keys": [[0, 0]]}]},
    "FadeIn": {"length": 1, "tracks": [{"path": "", "property": "alpha", "keys": [[0, 0], [1, 1]]}],
               "transitions": [{"exitTime": 1, "to": "Shown"}]},
    "Shown": {"tracks": [{"path": "", "property": "alpha", "keys": [[0, 1]]}],
              "transitions": [{"trigger": "Pulse", "to": "Pulse"}]},
    "Pulse": {"loop": true, "length": 1,
              "tracks": [{"path": "Title", "property": "scale", "keys": [[0, 1], [0.5, 1.5], [1, 1]]}],
              "events": [{"t": 0.25, "name": "Beat"}]},
    "FadeOut": {"length": 0.5, "tracks": [{"path": "", "property": "alpha", "keys": [[0, 1], [0.5, 0]]}],
                "events": [{"t": 0.5, "name": "A_Gone"}],
                "transitions": [{"exitTime": 1, "to": "Hidden"}]}
  }
})";

// Counts the animation events that reach its object.
class EventSink : public Component {
 public:
  std::vector<std::string> seen;
  // The answer given to the animator: false means nobody took the event, and it then logs a line.
  bool handle = true;
  bool OnAnimationEvent(std::string_view name) override {
    seen.emplace_back(name);
    return handle;
  }
};

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override { World::Get().Reset(); }
  void TearDown() override { World::Get().Reset(); }
  // Steps of 0.1f add up with rounding, which is why most times and poses are compared with a
  // tolerance.
  static void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) World::Get().Tick(dt);
  }
  // A refused JSON is recorded as a failure with its reason and gives null. The check cannot be an
  // ASSERT, since those need a function that returns void.
  static std::shared_ptr<const AnimatorController> Parse(const std::string& json) {
    std::string err;
    auto c = AnimatorController::FromJson(json, &err);
    EXPECT_TRUE(c) << err;
    return c ? std::make_shared<const AnimatorController>(*c) : nullptr;
  }
  // A panel with a group, a title child and an animator, built as a scene
  // builder would (fields first, then woken up).
  void MakePanel(const std::string& json = kPanel) {
    // Lives until the function returns, so the animator wakes with its controller set and the
    // Title child in place.
    ConstructionScope scope;
    panel = SceneObject::CreateUI("panel");
    group = panel->AddComponent<CanvasGroup>();
    sink = panel->AddComponent<EventSink>();
    title = SceneObject::CreateUI("Title", panel);
    anim = panel->AddComponent<Animator>();
    anim->controller = Parse(json);
  }
  SceneObject* panel = nullptr;
  SceneObject* title = nullptr;
  CanvasGroup* group = nullptr;
  EventSink* sink = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, AStateRunsItsLengthAndLeavesOnExitTimeCarryingTheRest) {
  MakePanel();
  EXPECT_EQ(anim->currentStateName(), "Hidden");
  // No frame has run yet: waking alone poses the default state.
  EXPECT_FLOAT_EQ(group->alpha, 0);
  anim->Play("FadeIn");
  Frames(4);
  EXPECT_NEAR(group->alpha, 0.4f, 1e-4f);
  EXPECT_NEAR(anim->normalizedTime(), 0.4f, 1e-4f);
  Frames(5);
  EXPECT_EQ(anim->currentStateName(), "FadeIn");
  EXPECT_NEAR(group->alpha, 0.9f, 1e-4f);
  // The tenth frame reaches 1 s. An exitTime of 1 means one whole length, so the state changes,
  // and Shown's pose is in place, within this same frame.
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Shown");
  EXPECT_FLOAT_EQ(group->alpha, 1);

  // Exit at 0.5 s under a 0.2 s step: the extra 0.1 s is already spent in Hidden.
  anim->Play("FadeOut");
  // Two steps make 0.4 s of a 0.5 s fade, so alpha is 1 - 0.4 / 0.5 = 0.2.
  Frames(2, 0.2f);
  EXPECT_EQ(anim->currentStateName(), "FadeOut");
  EXPECT_NEAR(group->alpha, 0.2f, 1e-4f);
  // The clock would stand at 0.6 s: FadeOut takes 0.5 and Hidden, 1 s long, starts with the other
  // 0.1.
  Frames(1, 0.2f);
  EXPECT_EQ(anim->currentStateName(), "Hidden");
  EXPECT_NEAR(anim->normalizedTime(), 0.1f, 1e-4f);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  // The event sits exactly on the state's end, and the step jumps over it while leaving; it must
  // still fire, and once.
  EXPECT_EQ(sink->seen, (std::vector<std::string>{"A_Gone"}));
}

TEST_F(AnimatorTest, PlayedDuringAFrameItPosesItsStartAndAdvancesFromTheNext) {
  MakePanel();
  // A component that starts the fade from its update, as game code does.
  struct Starter : Component {
    Animator* a = nullptr;
    bool go = false;
    void OnUpdate() override {
      if (go) a->Play("FadeIn");
      go = false;
    }
  };
  auto* s = panel->AddComponent<Starter>();
  s->a = anim;
  // A value that neither state writes at its start, so the frame must have posed the panel.
  group->alpha = 0.7f;
  s->go = true;
  Frames(1);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  // The frame in which Play was called adds no time: the three after it give 0.3, not 0.4.
  EXPECT_FLOAT_EQ(anim->normalizedTime(), 0);
  Frames(3);
  EXPECT_NEAR(group->alpha, 0.3f, 1e-4f);
}

TEST_F(AnimatorTest, PlayKeepsRestartsOrJumpsByNormalizedTime) {
  MakePanel();
  anim->Play("FadeIn");
  Frames(3);
  anim->Play("FadeIn");  // already playing: keeps its time
  EXPECT_NEAR(anim->normalizedTime(), 0.3f, 1e-4f);
  // A given start time restarts the state even when it is already playing; the middle argument is
  // the layer.
  anim->Play("FadeIn", 0, 0);
  EXPECT_FLOAT_EQ(anim->normalizedTime(), 0);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  anim->Play("FadeIn", 0, 0.75f);
  EXPECT_FLOAT_EQ(group->alpha, 0.75f);  // posed at once
  anim->speed = 2;
  // At double speed the 0.1 s frame counts as 0.2: 0.75 + 0.2 = 0.95.
  Frames(1);
  EXPECT_NEAR(anim->normalizedTime(), 0.95f, 1e-4f);
}

TEST_F(AnimatorTest, UnknownStatesAndLayersLogOneLineAndKeepTheCurrentState) {
  MakePanel();
  anim->Play("FadeIn");
  Frames(2);
  LogCapture log;
  anim->Play("Nope");
  // The state exists but the controller has a single layer, so this must be refused too, with a
  // line of its own.
  anim->Play("FadeIn", 3);
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(log.Contains("Nope"));
  EXPECT_EQ(anim->currentStateName(), "FadeIn");
  EXPECT_NEAR(anim->normalizedTime(), 0.2f, 1e-4f);
  EXPECT_TRUE(anim->HasState("Pulse"));
  EXPECT_FALSE(anim->HasState("Nope"));
  // Pulse is a state of layer 0; asking a layer that does not exist answers false.
  EXPECT_FALSE(anim->HasState(1, "Pulse"));
}

TEST_F(AnimatorTest, TriggersWaitForAStateThatTakesThemAndAnyStateTakesItsOwn) {
  MakePanel();
  anim->SetTrigger("Pulse");  // Hidden has no Pulse transition: the trigger waits
  Frames(2);
  EXPECT_EQ(anim->currentStateName(), "Hidden");
  // The trigger set above is still waiting, so the next frame leaves Shown for Pulse.
  anim->Play("Shown");
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Pulse");  // consumed on arrival
  anim->Play("Shown");
  Frames(2);
  EXPECT_EQ(anim->currentStateName(), "Shown");  // used up, not taken twice
  anim->SetTrigger("Pulse");
  // Withdrawn before a frame could take it, so Shown stays.
  anim->ResetTrigger("Pulse");
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "Shown");
  anim->SetTrigger("Hide");  // from any state
  Frames(1);
  EXPECT_EQ(anim->currentStateName(), "FadeOut");
  // The frame that takes a trigger shows the new state's start: with 0.1 s already spent, alpha
  // would be 0.8.
  EXPECT_FLOAT_EQ(group->alpha, 1);
}

TEST_F(AnimatorTest, ALoopRepeatsItsPoseAndFiresItsEventOncePerPass) {
  MakePanel();
  anim->Play("Pulse");
  // The frames add up from row to row: 1, 5, 10, 12 and 25. Normalized time goes on counting over
  // the passes while the pose uses only its fraction: at 2.5 the third pass is halfway, with the
  // scale at its peak of 1.5.
  const struct {
    int frames;
    float scale, normalized;
  } steps[] = {{1, 1.1f, 0.1f}, {4, 1.5f, 0.5f}, {5, 1.0f, 1.0f}, {2, 1.2f, 1.2f}, {13, 1.5f, 2.5f}};
  for (const auto& s : steps) {
    Frames(s.frames);
    SCOPED_TRACE(s.normalized);
    EXPECT_NEAR(title->transform().localScale().x, s.scale, 1e-3f);
    // The track's keys are single numbers, which drive both axes alike.
    EXPECT_NEAR(title->transform().localScale().y, s.scale, 1e-3f);
    EXPECT_NEAR(anim->normalizedTime(), s.normalized, 1e-3f);
  }
  EXPECT_EQ(sink->seen, (std::vector<std::string>(3, "Beat")));  // at 0.25, 1.25 and 2.25
}

TEST_F(AnimatorTest, EventsWithoutAHandlerAreLoggedAndAnEventAtTheStartFiresOnEntry) {
  MakePanel(R"({"defaultState": "A", "states": {
      "A": {"length": 1, "events": [{"t": 0, "name": "Start"}, {"t": 1, "name": "End"}]}}})");
  // Set after the panel woke, yet two lines are expected below: the event at 0 is sent with the
  // first frame, not on waking.
  sink->handle = false;
  LogCapture log;
  // Runs to 1.2 s, past the length of 1. The state neither loops nor has a way out, so it stays at
  // its end and End must not fire again.
  Frames(12);
  EXPECT_EQ(sink->seen, (std::vector<std::string>{"Start", "End"}));
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(log.Contains("End"));
}

TEST_F(AnimatorTest, EveryKindOfTrackDrivesItsProperty) {
  // A key is either [time, value] or an object that can also name an ease, which shapes the
  // stretch leading up to that key. Paths start at the animator's object, with a slash for each
  // level down.
  const char* json = R"({"defaultState": "S", "states": {"S": {"length": 1, "tracks": [
      {"path": "a", "property": "position", "keys": [[0, [0, 0]], [1, [100, -50]]]},
      {"path": "a/b", "property": "rotation", "keys": [[0, 0], [1, 90]]},
      {"path": "a/b", "property": "scale", "keys": [[0, [1, 1]], {"t": 1, "v": [3, 2], "ease": "outQuad"}]},
      {"path": "img", "property": "color", "keys": [[0, "#000000"], [1, [1, 1, 1, 0.5]]]},
      {"path": "label", "property": "textColor", "keys": [[0, [1, 0, 0, 1]], [1, [0, 0, 1, 1]]]},
      {"path": "star", "property": "active", "keys": [[0, false], [0.5, true]]},
      {"path": "img", "property": "sprite", "keys": [[0, "sprites/a.svg"], [0.6, "sprites/b.svg"]]},
      {"path": "world", "property": "position", "keys": [[0, [0, 0]], [1, [10, 20]]]},
      {"path": "world", "property": "sprite", "keys": [[0, "sprites/a.svg"], [0.6, "sprites/b.svg"]]},
      {"path": "star", "property": "interactable", "keys": [[0, true], [0.6, false]]},
      {"path": "star", "property": "blocksRaycasts", "keys": [[0, false], [0.5, true]]}
  ]}}})";
  SceneObject *root, *a, *b, *star, *world;
  Image* img;
  Text* label;
  SpriteRenderer* sr;
  Animator* an;
  {
    ConstructionScope scope;
    root = SceneObject::CreateUI("root");
    a = SceneObject::CreateUI("a", root);
    b = SceneObject::CreateUI("b", a);
    img = SceneObject::CreateUI("img", root)->AddComponent<Image>();
    label = SceneObject::CreateUI("label", root)->AddComponent<Text>();
    star = SceneObject::CreateUI("star", root);
    group = star->AddComponent<CanvasGroup>();
    world = SceneObject::Create("world", root);
    // The position track has two numbers; the depth of 5 set here must survive it.
    world->transform().SetLocalPosition({0, 0, 5});
    sr = world->AddComponent<SpriteRenderer>();
    an = root->AddComponent<Animator>();
    an->controller = Parse(json);
  }
  // The first key is false, so waking has already switched the star off, before any frame.
  EXPECT_FALSE(star->activeSelf());
  Frames(5);  // t = 0.5
  // The same position property drives anchoredPosition on a UI object and localPosition on the
  // plain one below.
  EXPECT_NEAR(a->transform().anchoredPosition().x, 50, 1e-3f);
  EXPECT_NEAR(a->transform().anchoredPosition().y, -25, 1e-3f);
  EXPECT_NEAR(b->transform().localRotation(), 45, 1e-3f);
  EXPECT_NEAR(b->transform().localScale().x, 1 + 2 * 0.75f, 1e-3f);  // outQuad(0.5) = 0.75
  EXPECT_NEAR(img->color.r, 0.5f, 1e-3f);
  // A colour written as #000000 counts as opaque, so halfway to an alpha of 0.5 is 0.75.
  EXPECT_NEAR(img->color.a, 0.75f, 1e-3f);
  EXPECT_NEAR(label->color.r, 0.5f, 1e-3f);
  EXPECT_NEAR(label->color.b, 0.5f, 1e-3f);
  // Flags and sprites are not mixed: they hold a key until the next one is reached. A key at 0.5
  // counts as reached at 0.5, while the ones at 0.6 still have a frame to wait.
  EXPECT_TRUE(star->activeSelf());
  EXPECT_TRUE(group->interactable);
  EXPECT_TRUE(group->blocksRaycasts);
  ASSERT_TRUE(img->sprite);
  EXPECT_EQ(img->sprite->path, "sprites/a.svg");
  EXPECT_NEAR(world->transform().localPosition().y, 10, 1e-3f);
  EXPECT_FLOAT_EQ(world->transform().localPosition().z, 5);
  Frames(1);  // t = 0.6: the sprites step
  EXPECT_EQ(img->sprite->path, "sprites/b.svg");
  ASSERT_TRUE(sr->sprite);
  EXPECT_EQ(sr->sprite->path, "sprites/b.svg");
  EXPECT_FALSE(group->interactable);
}

TEST_F(AnimatorTest, LayersRunSideBySide) {
  // The states at the top form layer 0 and the entries of "layers" follow from 1, each with its
  // own default state and clock.
  const char* json = R"({"defaultState": "Walk", "states": {
      "Walk": {"loop": true, "length": 1, "tracks": [{"path": "body", "property": "rotation", "keys": [[0, 0], [1, 360]]}]}},
    "layers": [{"name": "Face", "defaultState": "Blink", "states": {
      "Blink": {"length": 0.2, "tracks": [{"path": "eyes", "property": "scale", "keys": [[0, [1, 1]], [0.2, [1, 0]]]}],
                "transitions": [{"exitTime": 1, "to": "Open"}]},
      "Open": {"tracks": [{"path": "eyes", "property": "scale", "keys": [[0, [1, 1]]]}]}}}]})";
  SceneObject *robot, *body, *eyes;
  Animator* an;
  {
    ConstructionScope scope;
    robot = SceneObject::Create("robot");
    body = SceneObject::Create("body", robot);
    eyes = SceneObject::Create("eyes", robot);
    an = robot->AddComponent<Animator>();
    an->controller = Parse(json);
  }
  EXPECT_EQ(an->layerCount(), 2);
  Frames(1);
  // 0.1 s is half of the 0.2 s blink, so the eyes are half closed.
  EXPECT_NEAR(eyes->transform().localScale().y, 0.5f, 1e-3f);
  // At 0.3 s Blink has ended and given way to Open on its own layer, while Walk has turned 0.3 of
  // 360 degrees, that is 108.
  Frames(2);
  EXPECT_EQ(an->currentStateName(1), "Open");
  EXPECT_EQ(an->currentStateName(0), "Walk");
  EXPECT_NEAR(body->transform().localRotation(), 108, 1e-2f);
  an->Play("Blink", 1);
  EXPECT_FLOAT_EQ(eyes->transform().localScale().y, 1);
  EXPECT_EQ(an->currentStateName(0), "Walk");
}

TEST_F(AnimatorTest, EnablingStartsAtTheDefaultUnlessPlayedWhileHiddenOrKept) {
  MakePanel();
  anim->Play("Shown");
  Frames(1);
  panel->SetActive(false);
  // Without keepStateOnDisable, switching on starts over from the default state, whatever was
  // playing before.
  panel->SetActive(true);
  EXPECT_EQ(anim->currentStateName(), "Hidden");

  panel->SetActive(false);
  anim->Play("FadeIn");  // remembered until shown
  // While the panel is off the name stays as it was; the remembered state takes over from the
  // default when the panel is shown.
  EXPECT_EQ(anim->currentStateName(), "Hidden");
  panel->SetActive(true);
  EXPECT_EQ(anim->currentStateName(), "FadeIn");

  // From here on, switching off and on keeps both the state and its time.
  anim->keepStateOnDisable = true;
  Frames(3);
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_EQ(anim->currentStateName(), "FadeIn");
  EXPECT_NEAR(anim->normalizedTime(), 0.3f, 1e-4f);

  // Hidden objects do not advance.
  panel->SetActive(false);
  // Had these five frames counted, the time would read 0.8.
  Frames(5);
  panel->SetActive(true);
  EXPECT_NEAR(anim->normalizedTime(), 0.3f, 1e-4f);
}

TEST_F(AnimatorTest, AnEventHandlerThatPlaysAnotherStateWins) {
  // B holds the rotation at -1, a value A never takes between 0 and 100, so the final angle tells
  // which state wrote last.
  MakePanel(R"({"defaultState": "A", "states": {
      "A": {"length": 1, "events": [{"t": 0.5, "name": "GoB"}],
            "tracks": [{"path": "", "property": "rotation", "keys": [[0, 0], [1, 100]]}]},
      "B": {"length": 1, "tracks": [{"path": "", "property": "rotation", "keys": [[0, -1], [1, -1]]}]}}})");
  struct Jumper : Component {
    Animator* a = nullptr;
    bool OnAnimationEvent(std::string_view n) override {
      // Called from inside the animator's own step, while A is being advanced.
      if (n == "GoB") a->Play("B");
      return true;
    }
  };
  panel->AddComponent<Jumper>()->a = anim;
  // The fifth frame reaches 0.5 s, where the event fires; A's own pose there would be 50 degrees.
  Frames(5);
  EXPECT_EQ(anim->currentStateName(), "B");
  EXPECT_FLOAT_EQ(panel->transform().localRotation(), -1);  // A's pose did not overwrite B's
}

TEST_F(AnimatorTest, MalformedControllersAreRefusedWithAReason) {
  // A row breaks one rule and gives a piece of text the reason must contain, such as the unknown
  // property or the missing target state.
  const struct {
    const char* json;
    const char* reason;
  } cases[] = {
      {"{", "parse"},
      {R"({"states": {"A": {"tracks": [{"path": "", "property": "wobble", "keys": [[0, 1]]}]}}})", "wobble"},
      {R"({"defaultState": "Z", "states": {"A": {}}})", "Z"},
      {R"({"states": {"A": {"transitions": [{"trigger": "t", "to": "Nowhere"}]}}})", "Nowhere"},
      {R"({"states": {"A": {"tracks": [{"path": "", "property": "alpha", "keys": []}]}}})", "keys"},
      {R"({"states": {"A": {"tracks": [{"path": "", "property": "color", "keys": [[0, "#zzz"]]}]}}})", "colour"},
      {R"({"states": {"A": {"tracks": [{"path": "", "property": "alpha", "keys": [[0, 1, "bouncy"]]}]}}})", "bouncy"},
      {R"({"states": {"A": {"transitions": [{"to": "A"}]}}})", "trigger or an exitTime"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    std::string err;
    EXPECT_FALSE(AnimatorController::FromJson(c.json, &err));
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  }
}

TEST_F(AnimatorTest, ControllersLoadFromTheAssetsFolderOnceAndMissingOnesLog) {
  const std::string old = Resources::Root();
  const auto dir = std::filesystem::temp_directory_path() / ("robotablas-anim-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "anim");
  std::ofstream(dir / "anim" / "panel.json") << kPanel;
  Resources::SetRoot(dir.string());
  // Emptied first, so that the load reads the file written above and not a controller kept under
  // the same name.
  AnimatorController::ClearCache();
  {
    LogCapture log;
    auto a = AnimatorController::Load("anim/panel");
    auto b = AnimatorController::Load("anim/panel");
    ASSERT_TRUE(a);
    // These are shared pointers, so equality means one and the same object: the second call did
    // not parse the file again.
    EXPECT_EQ(a, b);
    // The name is the last part of the path, without its folder.
    EXPECT_EQ(a->name, "panel");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(AnimatorController::Load("anim/missing"));
    EXPECT_EQ(log.Count(LogLevel::Error, "Animator: controller not found: anim/missing"), 1);
  }
  MakePanel();
  // Swapping the controller of an animator that is already awake puts it in the new one's default
  // state.
  EXPECT_TRUE(anim->LoadController("anim/panel"));
  EXPECT_EQ(anim->currentStateName(), "Hidden");
  // Emptied again, so that later tests do not get a controller from a folder about to be removed.
  AnimatorController::ClearCache();
  Resources::SetRoot(old);
  std::filesystem::remove_all(dir);
}

TEST_F(AnimatorTest, ACrossFadeBlendsFromWhereThingsAreWhileFlagsSwitchAtOnce) {
  MakePanel(R"({"defaultState": "Up", "states": {
      "Up": {"tracks": [{"path": "Title", "property": "position", "keys": [[0, [0, 100]]]},
                        {"path": "", "property": "alpha", "keys": [[0, 1]]}]},
      "Right": {"length": 1, "tracks": [
          {"path": "Title", "property": "position", "keys": [[0, [200, 0]], [1, [200, 0]]]},
          {"path": "", "property": "alpha", "keys": [[0, 0.2]]},
          {"path": "", "property": "interactable", "keys": [[0, false]]}],
        "transitions": [{"exitTime": 1, "to": "Up", "duration": 0.4}]}}})");
  // The first row runs no frames: the call itself moves nothing that blends. Five frames are 0.25
  // s, half of the 0.5 s blend, so the title is midway between (0, 100) and (200, 0), and alpha
  // midway between 1 and 0.2. The last row lies past the blend and must hold the target.
  const struct {
    int frames;  // of 0.05 s
    Vec2 pos;
    float alpha;
  } steps[] = {{0, {0, 100}, 1}, {5, {100, 50}, 0.6f}, {5, {200, 0}, 0.2f}, {5, {200, 0}, 0.2f}};
  anim->CrossFade("Right", 0.5f);
  EXPECT_FALSE(group->interactable);  // flags do not blend
  for (const auto& s : steps) {
    Frames(s.frames, 0.05f);
    SCOPED_TRACE(s.frames);
    EXPECT_NEAR(title->transform().anchoredPosition().x, s.pos.x, 1e-2f);
    EXPECT_NEAR(title->transform().anchoredPosition().y, s.pos.y, 1e-2f);
    EXPECT_NEAR(group->alpha, s.alpha, 1e-4f);
  }
  anim->CrossFade("Right", 0.5f);  // already there: nothing restarts
  // Fifteen frames of 0.05 s: the new state's clock has run since the blend began, not since it
  // ended.
  EXPECT_NEAR(anim->normalizedTime(), 0.75f, 1e-4f);

  // The exit transition's own cross-fade: 0.4 s back up from where it left.
  Frames(5, 0.05f);
  EXPECT_EQ(anim->currentStateName(), "Up");
  // Four frames are 0.2 s, half of the transition's 0.4, so the title is midway between (200, 0)
  // and (0, 100). The next four finish the way.
  Frames(4, 0.05f);
  EXPECT_NEAR(title->transform().anchoredPosition().x, 100, 1e-2f);
  EXPECT_NEAR(title->transform().anchoredPosition().y, 50, 1e-2f);
  Frames(4, 0.05f);
  EXPECT_NEAR(title->transform().anchoredPosition().y, 100, 1e-2f);
}

}  // namespace
