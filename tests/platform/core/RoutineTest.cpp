// Routine semantics under a fixed frame step.
#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/World.h"
#include "platform/system/Time.h"

namespace {
// A wait of one second must end on step 60 even though 1/60 has no exact float value.
constexpr float kStep = 1.0f / 60.0f;

class Host : public Component {};

// As a local in a routine it counts destroyed coroutine frames, including those dropped while they
// were waiting.
struct Tracker {
  int* count;
  explicit Tracker(int* c) : count(c) {}
  ~Tracker() { ++*count; }
};

class RoutineTest : public ::testing::Test {
 protected:
  // The world is shared by the whole process, so it is reset on both sides of a test to keep
  // objects and routines from leaking into the next. The frame count starts again too, which the
  // exact frame numbers rely on.
  void SetUp() override { World::Get().Reset(); }
  void TearDown() override { World::Get().Reset(); }
  Host* MakeHost() { return SceneObject::Create("host")->AddComponent<Host>(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) World::Get().Tick(kStep);
  }
};

Routine WaitOneSecond(int64_t* endedAt) {
  co_await Seconds(1.0f);
  *endedAt = Time::frameCount();
}

TEST_F(RoutineTest, OneSecondWaitEndsOnTheSixtiethFrame) {
  Host* h = MakeHost();
  // These frames show that the wait is measured from the start of the routine: it ends on frame
  // 63, not 60.
  Frames(3);
  int64_t ended = -1;
  h->StartRoutine(WaitOneSecond(&ended));
  Frames(59);
  EXPECT_EQ(ended, -1);
  Frames(1);
  EXPECT_EQ(ended, 3 + 60);
}

Routine Steps(std::vector<int>* log) {
  log->push_back(1);  // runs inside StartRoutine
  co_await NextFrame();
  log->push_back(2);
  co_await Seconds(0);  // zero still waits a frame
  log->push_back(3);
}

TEST_F(RoutineTest, StartRunsToTheFirstWaitAndNextFrameWaitsOneFrame) {
  Host* h = MakeHost();
  std::vector<int> log;
  h->StartRoutine(Steps(&log));
  EXPECT_EQ(log, (std::vector<int>{1}));
  Frames(1);
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
  Frames(1);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
}

Routine Child(std::vector<int>* log) {
  log->push_back(10);
  co_await Seconds(0.5f);
  log->push_back(11);
}
Routine Parent(std::vector<int>* log) {
  log->push_back(1);
  // The child starts at once, inside the same call. Its half second is 30 frames, and on the
  // thirtieth the child ends, the parent resumes and the true condition lets it run on, so 11, 2
  // and 3 arrive together.
  co_await Child(log);
  log->push_back(2);
  co_await Until([] { return true; });  // already true: no wait
  log->push_back(3);
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEnd) {
  Host* h = MakeHost();
  std::vector<int> log;
  h->StartRoutine(Parent(&log));
  EXPECT_EQ(log, (std::vector<int>{1, 10}));
  Frames(29);
  EXPECT_EQ(log.size(), 2u);
  Frames(1);
  EXPECT_EQ(log, (std::vector<int>{1, 10, 11, 2, 3}));
}

Routine Holder(int* destroyed) {
  Tracker t(destroyed);
  co_await Seconds(100);
}
Routine NestedHolder(int* destroyed) {
  Tracker t(destroyed);
  co_await Holder(destroyed);
}

TEST_F(RoutineTest, DisablingTheObjectStopsRoutinesAndRunsDestructors) {
  Host* h = MakeHost();
  int destroyed = 0;
  h->StartRoutine(NestedHolder(&destroyed));
  Frames(2);
  EXPECT_EQ(destroyed, 0);
  // Both waiting frames are destroyed during this call, without another tick.
  h->owner()->SetActive(false);
  EXPECT_EQ(destroyed, 2);  // both frames, parent and child
  // The id 0 means refused. The body never began, so no Tracker was built and the count stays at
  // 2.
  EXPECT_EQ(h->StartRoutine(Holder(&destroyed)), 0u) << "no routine on an inactive object";
  EXPECT_EQ(destroyed, 2) << "the refused routine never ran its body";
}

TEST_F(RoutineTest, DestroyingTheObjectStopsItsRoutines) {
  Host* h = MakeHost();
  int destroyed = 0;
  RoutineId id = h->StartRoutine(Holder(&destroyed));
  EXPECT_TRUE(h->IsRoutineRunning(id));
  SceneObject::Destroy(h->owner());
  // Destruction waits for the end of a frame. Afterwards the host is gone, so the world is asked
  // about the id.
  Frames(1);
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(World::Get().IsRoutineRunning(id));
}

Routine SelfStopping(Component* c, int* after) {
  c->StopAllRoutines();  // stopping the running routine takes effect at its next wait
  ++*after;
  // A running coroutine cannot have its frame destroyed under it, so the first increment still
  // happens and the second does not.
  co_await NextFrame();
  ++*after;
}

TEST_F(RoutineTest, ARoutineStoppingItselfEndsAtItsNextWait) {
  Host* h = MakeHost();
  int after = 0;
  h->StartRoutine(SelfStopping(h, &after));
  Frames(3);
  EXPECT_EQ(after, 1);
}

Routine UntilFlag(bool* flag, int* done) {
  // The flag is read through a pointer at each check, so a change made between frames is seen in
  // the next tick.
  co_await Until([flag] { return *flag; });
  ++*done;
}

TEST_F(RoutineTest, UntilResumesInTheFrameThePredicateHolds) {
  Host* h = MakeHost();
  bool flag = false;
  int done = 0;
  h->StartRoutine(UntilFlag(&flag, &done));
  Frames(5);
  EXPECT_EQ(done, 0);
  flag = true;
  Frames(1);
  EXPECT_EQ(done, 1);
}

Routine Thrower() {
  // The wait comes first so that the exception is thrown inside Tick and not inside StartRoutine.
  // Tick must keep it from its caller and drop the routine.
  co_await NextFrame();
  throw std::runtime_error("boom");
}

TEST_F(RoutineTest, AnExceptionEndsOnlyItsRoutine) {
  Host* h = MakeHost();
  h->StartRoutine(Thrower());
  EXPECT_NO_THROW(Frames(2));
  EXPECT_EQ(World::Get().routineCount(), 0u);
}
}  // namespace
