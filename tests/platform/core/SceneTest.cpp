// Scene tree lifecycle, weak handles and scene loading.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "platform/system/Time.h"

namespace {
// Components reach the running test's event list through this pointer. It is null between tests,
// and then nothing is recorded.
std::vector<std::string>* gEvents = nullptr;

class Probe : public Component {
 public:
  std::string tag;
  void OnCreate() override { Add("create"); }
  void OnEnable() override { Add("enable"); }
  void OnStart() override { Add("start"); }
  // Updates are counted and not logged, so the last event stays a lifecycle step however many
  // frames run.
  void OnUpdate() override { ++updates; }
  void OnDisable() override { Add("disable"); }
  void OnDestroy() override { Add("destroy"); }
  int updates = 0;

 private:
  void Add(const char* what) {
    if (gEvents) gEvents->push_back(tag + ":" + what);
  }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    gEvents = &events;
  }
  void TearDown() override {
    // The reset comes first because it may still fire hooks that write to the list. The pointer is
    // cleared after that, since the list dies with the fixture.
    World::Get().Reset();
    gEvents = nullptr;
  }
  std::vector<std::string> events;
};

TEST_F(SceneTest, ConstructionDefersHooksUntilFieldsAreSet) {
  Probe* p = nullptr;
  {
    // The scope holds back the create and enable hooks until it closes, which is why the inner
    // block ends before they are expected.
    ConstructionScope scope;
    SceneObject* o = SceneObject::Create("o");
    p = o->AddComponent<Probe>();
    p->tag = "a";  // set after AddComponent, seen by OnCreate
    EXPECT_TRUE(events.empty());
  }
  EXPECT_EQ(events, (std::vector<std::string>{"a:create", "a:enable"}));
  // Start runs once, in the first tick, and the first update follows in that same tick, so two
  // ticks give two updates.
  World::Get().Tick(0.1f);
  World::Get().Tick(0.1f);
  EXPECT_EQ(events.back(), "a:start");
  EXPECT_EQ(p->updates, 2);
}

TEST_F(SceneTest, InactiveObjectsWakeWhenFirstActivated) {
  SceneObject* parent = SceneObject::Create("parent");
  parent->SetActive(false);
  SceneObject* child = SceneObject::Create("child", parent);
  auto* p = child->AddComponent<Probe>();
  // No construction scope is needed here: under an inactive parent the hooks wait for activation,
  // so the tag is in place when they run.
  p->tag = "c";
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"c:create", "c:enable"}));
  parent->SetActive(false);
  EXPECT_EQ(events.back(), "c:disable");
  // The component's own switch is separate from the object's. Activating the parent again does not
  // turn it back on, so no new event follows.
  p->SetEnabled(false);
  parent->SetActive(true);
  EXPECT_EQ(events.back(), "c:disable") << "a disabled component stays quiet";
}

TEST_F(SceneTest, RefsReadEmptyAfterDestroyAtFrameEnd) {
  SceneObject* o = SceneObject::Create("o");
  SceneObject* c = SceneObject::Create("c", o);
  Ref<Probe> ref = c->AddComponent<Probe>();
  Ref<SceneObject> objRef = o;
  // Destroying the parent takes the child and its component along, so the reference to the probe
  // empties too.
  SceneObject::Destroy(o);
  EXPECT_TRUE(ref) << "destruction is deferred to the end of the frame";
  EXPECT_EQ(World::Get().Find("o"), nullptr) << "but searches skip it at once";
  World::Get().Tick(0.1f);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objRef);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(World::Get().liveObjectCount(), 0);
}

TEST_F(SceneTest, KeptObjectSurvivesASingleLoad) {
  // The function given to Register builds the scene when it is loaded; registering alone creates
  // nothing.
  Scenes::Register("A", [] {
    SceneObject::Create("fromA")->AddComponent<Probe>()->tag = "A";
    SceneObject* keep = SceneObject::Create("keeper");
    keep->AddComponent<Probe>()->tag = "K";
    keep->SetKeepAcrossScenes();
  });
  Scenes::Register("B", [] { SceneObject::Create("fromB")->AddComponent<Probe>()->tag = "B"; });
  Scenes::Load("A");
  // A weak handle is taken before the second load, so the check after it reads empty instead of
  // following a dead pointer if the object went away.
  Ref<SceneObject> keeper = World::Get().Find("keeper");
  ASSERT_TRUE(keeper);
  World::Get().Tick(0.1f);
  Scenes::Load("B");  // outside a frame: at once
  EXPECT_TRUE(keeper);
  EXPECT_EQ(World::Get().Find("fromA"), nullptr);
  EXPECT_NE(World::Get().Find("fromB"), nullptr);
  EXPECT_EQ(Scenes::ActiveSceneName(), "B");
  EXPECT_NE(std::find(events.begin(), events.end(), "A:destroy"), events.end());
  EXPECT_EQ(std::find(events.begin(), events.end(), "K:destroy"), events.end());
}

class Loader : public Component {
 public:
  // An immediate load would destroy this component while its own update is running, so the load
  // has to wait until the frame is over.
  void OnUpdate() override { Scenes::Load("B"); }
};

TEST_F(SceneTest, LoadDuringAFrameHappensAtItsEnd) {
  Scenes::Register("A", [] { SceneObject::Create("fromA")->AddComponent<Loader>(); });
  Scenes::Register("B", [] { SceneObject::Create("fromB"); });
  Scenes::Load("A");
  World::Get().Tick(0.1f);
  EXPECT_NE(World::Get().Find("fromB"), nullptr);
  EXPECT_EQ(World::Get().Find("fromA"), nullptr);
}

TEST_F(SceneTest, AdditiveLoadWaitsForActivation) {
  Scenes::Register("Base", [] { SceneObject::Create("base"); });
  Scenes::Register("Top", [] { SceneObject::Create("top"); });
  Scenes::Load("Base");
  auto op = Scenes::LoadAdditiveAsync("Top");
  // A tick alone does not bring the scene in: the operation stays open until activation is
  // allowed, and the next tick then completes it. The base scene remains because the load is
  // additive.
  World::Get().Tick(0.1f);
  EXPECT_EQ(World::Get().Find("top"), nullptr);
  EXPECT_FALSE(op->isDone);
  op->allowSceneActivation = true;
  World::Get().Tick(0.1f);
  EXPECT_TRUE(op->isDone);
  EXPECT_NE(World::Get().Find("top"), nullptr);
  EXPECT_NE(World::Get().Find("base"), nullptr);
}

TEST_F(SceneTest, FindByPathAndName) {
  SceneObject* root = SceneObject::Create("Canvas");
  SceneObject* pad = SceneObject::Create("Keypad", root);
  SceneObject* k7 = SceneObject::Create("Key7", pad);
  // This one has the same name but sits directly under the canvas, so the bare name matches two
  // objects and the full path only one.
  SceneObject* hidden = SceneObject::Create("Key7", root);
  hidden->SetActive(false);
  EXPECT_EQ(World::Get().Find("Canvas/Keypad/Key7"), k7);
  // A path may begin below the root; it need not name the canvas.
  EXPECT_EQ(World::Get().Find("Keypad/Key7"), k7);
  EXPECT_EQ(World::Get().Find("Key7"), k7) << "active objects win";
  EXPECT_EQ(k7->Path(), "Canvas/Keypad/Key7");
  EXPECT_EQ(World::Get().Find("Canvas/Nope"), nullptr);
}

TEST_F(SceneTest, RectLayoutAndWorldCorners) {
  SceneObject* canvas = SceneObject::CreateUI("Canvas");
  // The canvas is centred on (960, 540), so it spans from (0, 0) to (1920, 1080).
  canvas->transform().SetFixed({0, 0}, {960, 540}, {1920, 1080});
  SceneObject* panel = SceneObject::CreateUI("Panel", canvas);
  // Anchored to the top-right corner, pivot at its own top-right.
  panel->transform().SetFixed({1, 1}, {-20, -10}, {200, 100}, {1, 1});
  // The panel's top-right corner is (1920 - 20, 1080 - 10) = (1900, 1070). Taking off its size of
  // 200 by 100 gives the bottom-left corner (1700, 970).
  auto c = panel->transform().GetWorldCorners();
  EXPECT_FLOAT_EQ(c[0].x, 1700);  // bottom-left
  EXPECT_FLOAT_EQ(c[0].y, 970);
  EXPECT_FLOAT_EQ(c[2].x, 1900);  // top-right
  EXPECT_FLOAT_EQ(c[2].y, 1070);
  SceneObject* fill = SceneObject::CreateUI("Fill", panel);
  // An inset of 10 on each side leaves 200 - 20 by 100 - 20, starting at (1710, 980).
  fill->transform().SetStretch(10, 10, 10, 10);
  EXPECT_EQ(fill->transform().size(), Vec2(180, 80));
  EXPECT_EQ(fill->transform().WorldRect(), Rect(1710, 980, 180, 80));
  // Rotating the parent by 180 degrees about its centre mirrors the child.
  panel->transform().SetPivot({0.5f, 0.5f});
  // With the pivot now at the centre, the anchored position moves to the centre as well: 1920 -
  // 120 = 1800 and 1080 - 60 = 1020. The panel covers the same area as before, so the turn happens
  // about the middle of that area.
  panel->transform().SetAnchoredPosition({-120, -60});
  panel->transform().SetLocalRotation(180);
  fill->transform().SetStretch(0, 0, 100, 0);  // left half
  // Before the turn the child spans 1700 to 1800 in x; mirrored about 1800 it spans 1800 to 1900.
  // The comparison allows a small error because the rotation is computed in floating point.
  const Rect r = fill->transform().WorldRect();
  EXPECT_NEAR(r.x, 1800, 1e-3);  // the left half now lies on the right
  EXPECT_NEAR(r.width, 100, 1e-3);
  // World position round-trip through a rotated, scaled parent.
  panel->transform().SetLocalScale({2, 2, 1});
  // Setting a world position has to undo the parent's half turn and doubled scale to find the
  // local one. Reading it back applies them again and must give the same point.
  fill->transform().SetPosition({1000, 500, 0});
  EXPECT_NEAR(fill->transform().position().x, 1000, 1e-3);
  EXPECT_NEAR(fill->transform().position().y, 500, 1e-3);
}

// Components with every mix of steps, made, enabled, disabled and destroyed
// in the middle of frames: each step runs in the order the components were
// made, whatever steps the others have, and the frame a component starts in
// follows the same rules whichever step made or enabled it.
struct Step : Component {
  std::string tag;
  bool start = false, update = false, late = false;
  std::function<void(Step&)> onUpdate;  // runs in the update, if any
  int frames = 0;
  void OnStart() override {
    // The flag decides only whether the start is logged; the callback after it runs either way.
    if (start) Add("start");
    if (onStart) onStart(*this);
  }
  std::function<void(Step&)> onStart;
  void Add(const char* what) {
    // The frame number leads each entry, so the expected list fixes both the order and the frame
    // of a step.
    if (gEvents) gEvents->push_back(std::to_string(Time::frameCount()) + " " + tag + ":" + what);
  }
};
struct UpdateStep : Step {
  void OnUpdate() override {
    Add("update");
    if (onUpdate) onUpdate(*this);
  }
};
struct LateStep : Step {
  void OnLateUpdate() override { Add("late"); }
};
struct BothSteps : Step {
  void OnUpdate() override {
    Add("update");
    if (onUpdate) onUpdate(*this);
  }
  void OnLateUpdate() override { Add("late"); }
};

TEST_F(SceneTest, EveryStepRunsInTheOrderComponentsWereMadeWhateverStepsTheyHave) {
  // The helper returns the concrete type it was given, so the callbacks can be set on the result.
  // Tags may be set after AddComponent because the logged steps run only in ticks.
  auto make = [](auto* c, const char* tag, bool start) {
    c->tag = tag;
    c->start = start;
    return c;
  };
  SceneObject* o = SceneObject::Create("o");
  make(o->AddComponent<Step>(), "quiet", true);
  auto* a = make(o->AddComponent<UpdateStep>(), "a", true);
  make(o->AddComponent<LateStep>(), "b", false);
  // It is made before "c" but switched off until frame 2. Once on, it still runs ahead of "c",
  // which shows that its place comes from when it was made, not from when it was enabled.
  auto* later = make(SceneObject::Create("later")->AddComponent<BothSteps>(), "d", true);
  later->SetEnabled(false);
  make(o->AddComponent<BothSteps>(), "c", true);
  SceneObject* doomed = SceneObject::Create("doomed");
  make(doomed->AddComponent<BothSteps>(), "x", true);
  // The callback below holds this weak handle, so it can test whether the object still exists
  // before destroying it.
  Ref<SceneObject> doomedRef = doomed;
  auto* starter = make(o->AddComponent<Step>(), "s", true);
  starter->onStart = [](Step&) {  // made during the starts: starts next frame
    SceneObject* n = SceneObject::Create("fromStart");
    auto* t = n->AddComponent<BothSteps>();
    t->tag = "t";
    t->start = true;
  };
  a->onUpdate = [later, doomedRef](Step& self) {
    ++self.frames;
    if (self.frames == 1) {  // made during the updates: starts next frame
      auto* u = SceneObject::Create("fromUpdate")->AddComponent<UpdateStep>();
      u->tag = "u";
      u->start = true;
    }
    // Enabled in the middle of the frame 2 updates, "d" does nothing more in that frame; its
    // start, update and late step all come in frame 3.
    if (self.frames == 2) later->SetEnabled(true);
    // "a" updates before "x", so "x" has neither an update nor a late step in frame 2, although
    // the object itself goes only at the end of the frame.
    if (self.frames == 2 && doomedRef) SceneObject::Destroy(doomedRef.get());
    // The update of frame 3 is already logged when "a" switches itself off, so it is missing from
    // frame 4 on.
    if (self.frames == 3) self.SetEnabled(false);
  };
  for (int f = 0; f < 4; ++f) World::Get().Tick(0.1f);
  // Within a frame the starts come first, then the updates, then the late steps. In frame 1 "b"
  // has no start entry because its flag is off, and "s" starts last because it was made last. "t"
  // comes before "u" from frame 2 on, since it was made during the starts and "u" during the
  // updates that followed.
  const std::vector<std::string> want = {
      "1 quiet:start", "1 a:start",  "1 c:start", "1 x:start", "1 s:start", "1 a:update", "1 c:update", "1 x:update",
      "1 b:late",      "1 c:late",   "1 x:late",  "2 t:start", "2 u:start", "2 a:update", "2 c:update", "2 t:update",
      "2 u:update",    "2 b:late",   "2 c:late",  "2 t:late",  "3 d:start", "3 a:update", "3 d:update", "3 c:update",
      "3 t:update",    "3 u:update", "3 b:late",  "3 d:late",  "3 c:late",  "3 t:late",   "4 d:update", "4 c:update",
      "4 t:update",    "4 u:update", "4 b:late",  "4 d:late",  "4 c:late",  "4 t:late",
  };
  // The whole list is compared, so an extra step fails the test just as a missing or misplaced one
  // does.
  EXPECT_EQ(events, want);
}
}  // namespace
