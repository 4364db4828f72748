// The access options: off by default, the ticks-and-crosses art on the play
// area, the left-handed play area hit-tested where it is drawn, and the
// settings rows that store them.
#include <gtest/gtest.h>

#include <string>

#include "access/AccessOptions.h"
#include "answers/NumberSelection.h"
#include "answers/Option.h"
#include "answers/OptionsManager.h"
#include "model/ActivitySO.h"
#include "model/DataManager.h"
#include "model/GameStatus.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "support/GameHarness.h"

namespace {

// Climbs the parents until it meets root or runs out of them, so an object counts as within itself
// and a null o is outside any real root.
bool Within(SceneObject* o, SceneObject* root) {
  while (o && o != root) o = o->parent();
  return o == root;
}

// A missing image and an image without a sprite both give the same placeholder text, so a
// comparison fails readably instead of following a null pointer.
std::string SpriteOf(GameHarness& game, const std::string& path) {
  auto* img = game.Get<Image>(path);
  return img && img->sprite ? img->sprite->path : std::string("<none>");
}

// Gives -1 for a missing object; otherwise the left edge plus half the width, so x 100 and width
// 50 give 125.
float CentreX(GameHarness& game, const std::string& path) {
  SceneObject* o = game.Object(path);
  if (!o) return -1;
  const Rect r = o->transform().WorldRect();
  return r.x + r.width / 2;
}

TEST(AccessOptionsTest, OffByDefaultAndStored) {
  GameHarness game(HarnessOptions{});
  EXPECT_FALSE(AccessOptions::ShapeFeedback());
  EXPECT_FALSE(AccessOptions::LeftHanded());
  EXPECT_EQ(AccessOptions::HandX(300, 1920), 300);
  AccessOptions::SetLeftHanded(true);
  AccessOptions::SetShapeFeedback(true);
  EXPECT_TRUE(DataManager::Existe(AccessOptions::LEFT_HANDED, false));
  EXPECT_TRUE(DataManager::Existe(AccessOptions::SHAPE_FEEDBACK, false));
  // Mirrored across the given width: 1920 - 300 = 1620.
  EXPECT_EQ(AccessOptions::HandX(300, 1920), 1620);
}

TEST(AccessFeedbackTest, TicksAndCrossesOnlyWithTheOption) {
  struct Case {
    bool on;
    const char* right;
    const char* wrong;
    const char* glowRight;
    const char* glowWrong;
  };
  const Case cases[] = {
      {false, "sprites/gameplay/bubble_right.svg", "sprites/gameplay/bubble_wrong.svg",
       "sprites/gameplay/glow_right.svg", "sprites/gameplay/glow_wrong.svg"},
      {true, "sprites/access/bubble_right_tick.svg", "sprites/access/bubble_wrong_cross.svg",
       "sprites/access/glow_right_tick.svg", "sprites/access/glow_wrong_cross.svg"},
  };
  for (const Case& c : cases) {
    GameHarness game(HarnessOptions{});
    // Set before the scene loads, so the sprites checked belong to a scene opened with the option
    // already in place.
    AccessOptions::SetShapeFeedback(c.on);
    game.LoadScene("Actividad");
    const std::string p = "Canvas/Activities/Player/";
    // Right and RightWithScore share one picture, as do Wrong and WrongWithTime; the streamed c.on
    // tells which row failed.
    EXPECT_EQ(SpriteOf(game, p + "Bubbles/Right"), c.right) << c.on;
    EXPECT_EQ(SpriteOf(game, p + "Bubbles/RightWithScore"), c.right) << c.on;
    EXPECT_EQ(SpriteOf(game, p + "Bubbles/Wrong"), c.wrong) << c.on;
    EXPECT_EQ(SpriteOf(game, p + "Bubbles/WrongWithTime"), c.wrong) << c.on;
    for (int i = 0; i < 2; ++i) {
      const std::string o = p + "Inputs/Options/Option" + std::to_string(i) + "/";
      EXPECT_EQ(SpriteOf(game, o + "ShineCorrect"), c.glowRight) << c.on;
      EXPECT_EQ(SpriteOf(game, o + "ShineWrong"), c.glowWrong) << c.on;
    }
  }
}

TEST(AccessLayoutTest, LeftHandedKeypadSitsLeftAndTapsReachItsKeys) {
  // Both hands get the same taps, so the two layouts must end with the same slot value.
  for (bool left : {false, true}) {
    GameHarness game(HarnessOptions{});
    AccessOptions::SetLeftHanded(left);
    DataManager::SetHasSeenSelectorIntro(true);
    GameStatus::Get().activity_selected = ActivitySO::Find(ActivityKind::TABLE_RANDOM, 0);
    GameStatus::Get().multiplayerMode = false;
    ASSERT_TRUE(GameStatus::Get().activity_selected);
    ASSERT_TRUE(game.LoadScene("Actividad"));
    const std::string p = "Canvas/Activities/Player/";
    const float keypad = CentreX(game, p + "Inputs/Keypad/Key5");
    const float exercise = CentreX(game, p + "Exercise");
    const float robot = CentreX(game, "Canvas/Robot");
    // The limits of the two branches mirror each other across a width of 1920: 700 pairs with
    // 1220, 1500 with 420, and 960 is the middle.
    if (left) {
      EXPECT_LT(keypad, 700) << "keypad on the left";
      EXPECT_GT(exercise, 960) << "exercise on the right";
      EXPECT_GT(robot, 1500) << "robot out of the keypad's way";
    } else {
      EXPECT_GT(keypad, 1220);
      EXPECT_LT(exercise, 960);
      EXPECT_LT(robot, 420);
    }

    // Taps at the drawn centres of keys type into the slot: the keys are hit
    // where they are drawn.
    ASSERT_TRUE(game.Tap("GO"));
    game.Advance(3.6f);
    auto* slot = game.Get<NumberSelection>(p + "Exercise/Normal/Slot");
    // The slot is read after the loop, so a missing one has to stop the test here.
    ASSERT_NE(slot, nullptr);
    for (const char* key : {"Key7", "Key3", "KeyErase", "Key9", "Key1"}) {
      SceneObject* o = game.Object(p + "Inputs/Keypad/" + key);
      ASSERT_NE(o, nullptr) << key;
      const Rect r = o->transform().WorldRect();
      // The ray may hit a child of the key, so Within accepts anything below it. A layout that
      // moved only the drawing and not the touch areas would fail here.
      Graphic* hit = EventSystem::RaycastAt({r.x + r.width / 2, r.y + r.height / 2});
      EXPECT_TRUE(hit && Within(hit->owner(), o)) << key << " left=" << left;
      // Tapped by position, not by name, so the key is reached only through hit-testing.
      game.TapXY(r.x + r.width / 2, r.y + r.height / 2);
    }
    // 91 means that neither 7 nor 3 is left after the erase, and that 9 and 1 arrived in that
    // order.
    EXPECT_EQ(slot->value, 91) << "7, 3, erase, 9, 1 left=" << left;
  }
}

}  // namespace
