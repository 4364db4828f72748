// When a window's frames start: every 60th of a second until the world is
// calm, then only at decorative steps after frames that drew nothing (a
// fifth of a second apart once even the steps draw nothing), with a frame a
// 60th after every drawn one; input and other motion end the calm.

#include <gtest/gtest.h>

#include "app/FramePacer.h"

namespace {

constexpr double kFrame = FramePacer::kFrame;

TEST(FramePacerTest, CalmComesAfterStillnessAndSleepsOnlyAfterFramesThatDrewNothing) {
  FramePacer p;
  p.NoteInput(10.0);
  EXPECT_FALSE(p.Calm(11.9));
  EXPECT_TRUE(p.Calm(12.0));
  struct Case {
    const char* what;
    bool calm, drawn, stepped;
    double untilStep, next;  // next frame's start after one at 12.0
  };
  const Case cases[] = {
      {"not calm: every 60th", false, false, false, 0.05, 12.0 + kFrame},
      {"calm, drew a step: look again a 60th later", true, true, true, 0.0667, 12.0 + kFrame},
      {"calm, nothing drawn: sleep to the step", true, false, false, 0.05, 12.05},
      {"calm, step due sooner than a frame: still a 60th", true, false, false, 0.001, 12.0 + kFrame},
      {"calm, even the step drew nothing: resting", true, false, true, 0.0667, 12.2},
  };
  for (const Case& c : cases) {
    FramePacer q;
    q.NoteInput(10.0);
    EXPECT_NEAR(q.EndFrame(12.0, c.calm, c.drawn, c.stepped, c.untilStep), c.next, 1e-9) << c.what;
    EXPECT_TRUE(q.Calm(12.0 + kFrame)) << c.what << ": the calm went on";
  }
}

TEST(FramePacerTest, InputAndOtherMotionEndTheCalmUntilStillAgain) {
  FramePacer p;
  p.NoteInput(0);
  ASSERT_TRUE(p.Calm(5.0));
  // Drawn on a frame without a decorative step: something else moves.
  EXPECT_NEAR(p.EndFrame(5.0, true, true, false, 0.05), 5.0 + kFrame, 1e-9);
  EXPECT_FALSE(p.Calm(5.0 + kFrame));
  EXPECT_FALSE(p.Calm(6.9));
  EXPECT_TRUE(p.Calm(7.0));
  // A touch ends it at once, and an earlier time never brings it back.
  p.NoteInput(8.0);
  EXPECT_FALSE(p.Calm(8.0));
  p.NoteInput(1.0);
  EXPECT_FALSE(p.Calm(9.5));
  EXPECT_TRUE(p.Calm(10.0));
  // Not calm, frames keep a 60th apart whatever was drawn.
  EXPECT_NEAR(p.EndFrame(8.5, false, false, false, 0), 8.5 + kFrame, 1e-9);
}

TEST(FramePacerTest, RestingEndsWithTheFirstFrameThatDraws) {
  FramePacer p;
  p.NoteInput(0);
  EXPECT_NEAR(p.EndFrame(5.0, true, false, true, 0.0667), 5.2, 1e-9);
  EXPECT_NEAR(p.EndFrame(5.2, true, false, false, 0.0667), 5.4, 1e-9) << "still resting between steps";
  // A step drew (a glint set off): frames follow closely again.
  EXPECT_NEAR(p.EndFrame(5.4, true, true, true, 0.0667), 5.4 + kFrame, 1e-9);
  EXPECT_NEAR(p.EndFrame(5.42, true, false, false, 0.05), 5.47, 1e-9);
  EXPECT_TRUE(p.Calm(5.5));
}

}  // namespace
