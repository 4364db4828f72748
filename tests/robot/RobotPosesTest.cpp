// The robot of the activity screen, in every pose of every reaction it has:
// each drawn part stays inside the 1920x1080 screen and clear of the panels a
// child reads and presses (the exercise, the keys or the two answers, skip,
// the back button, the title and the chips), on the keypad and the
// two-answer screen, right- and left-handed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "access/AccessOptions.h"
#include "gameplay/ExerciseManager.h"
#include "model/ActivitySO.h"
#include "model/DataManager.h"
#include "model/GameStatus.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/SpriteRenderer.h"
#include "robot/RobotAnimatorController.h"
#include "support/GameHarness.h"

namespace {

Rect Bounds(const Mat2D& m, const Rect& r) {
  const Vec2 c[] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x, r.y + r.height}),
                    m.Apply({r.x + r.width, r.y + r.height})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec2& p : c) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Str(const Rect& r) {
  return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ") " + std::to_string(int(r.width)) + "x" +
         std::to_string(int(r.height));
}

TEST(RobotPosesTest, EveryPoseStaysInsideTheScreenAndClearOfThePanels) {
  for (int variant : {0, 1})
    for (bool leftHanded : {false, true}) {
      GameHarness game;
      AccessOptions::SetLeftHanded(leftHanded);
      DataManager::SetHasSeenSelectorIntro(true);
      GameStatus::Get().multiplayerMode = false;
      GameStatus::Get().activity_selected = ActivitySO::Find(ActivityKind::TABLE_RANDOM, variant);
      ASSERT_TRUE(game.LoadScene("Actividad"));
      ASSERT_TRUE(game.Tap("GO"));
      game.Advance(4);  // the opening: the robot has walked in, every panel is in place
      const std::string where = std::string(variant ? "two answers" : "keypad") + (leftHanded ? ", left-handed" : "");

      std::vector<std::pair<std::string, Rect>> panels;
      for (const char* path : {"Canvas/Activities/Player/Exercise", "Canvas/Activities/Player/Inputs/SkipGroup/Skip",
                               "Canvas/BackButton", "Canvas/Title", "Canvas/Timer", "Canvas/Score"})
        panels.emplace_back(path, game.Object(path)->transform().WorldRect());
      const char* inputs =
          variant ? "Canvas/Activities/Player/Inputs/Options" : "Canvas/Activities/Player/Inputs/Keypad";
      for (const auto& key : game.Object(inputs)->children())
        if (key->activeInHierarchy()) panels.emplace_back(key->name, key->transform().WorldRect());

      RobotAnimatorController* robot = ExerciseManager::Instance()->robotAnimatorController.get();
      ASSERT_NE(robot, nullptr);
      auto* animator = robot->owner()->GetComponent<Animator>();
      ASSERT_TRUE(animator && animator->controller);
      std::vector<SpriteRenderer*> parts;
      robot->owner()->GetComponentsInChildren(parts);
      int poses = 0;
      for (const AnimState& state : animator->controller->layers[0].states) {
        for (float t = 0; t <= 1.0001f; t += 1.0f / 48) {
          animator->Play(state.name, 0, t);
          animator->Advance(0);
          ++poses;
          for (SpriteRenderer* part : parts) {
            if (!part->sprite || !part->owner()->activeInHierarchy()) continue;
            const Rect r = Bounds(part->transform().WorldMatrix(), part->LocalRect());
            const std::string what =
                where + ": " + state.name + " at " + std::to_string(t) + ", " + part->owner()->name + " " + Str(r);
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= 1920 && r.y + r.height <= 1080)
                << what << " leaves the screen";
            for (const auto& [name, panel] : panels)
              EXPECT_FALSE(Overlap(r, panel)) << what << " covers " << name << " " << Str(panel);
          }
        }
      }
      EXPECT_GT(poses, 16 * 40) << "every reaction, pose by pose";
      AccessOptions::SetLeftHanded(false);
    }
}

}  // namespace
