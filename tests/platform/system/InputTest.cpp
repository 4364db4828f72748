// Key states of one frame: edges last exactly the frame they are seen in.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/system/Input.h"
#include "platform/ui/EngineLinks.h"

namespace {

// Checks key states frame by frame: a test queues key events with the Inject calls, runs Frame()
// to tick the world once, then reads the edges and the held state that tick produced. Input is
// static state shared by the tests, so it is reset before and after each one, and a key left down
// cannot leak into the next.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    LinkEngineLayers();
    Input::Reset();
  }
  void TearDown() override { Input::Reset(); }
  static void Frame() { World::Get().Tick(1.0f / 60); }
};

TEST_F(InputTest, DownAndUpEdgesLastOneFrameAndHeldKeysStayHeld) {
  Input::InjectKeyDown(Key::D7);
  EXPECT_FALSE(Input::GetKeyDown(Key::D7));  // applied at the next frame's input phase
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::D7));
  EXPECT_TRUE(Input::GetKey(Key::D7));
  EXPECT_FALSE(Input::GetKeyDown(Key::D8));
  Input::InjectKeyDown(Key::D7);  // the window system's key repeat
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(Key::D7));
  EXPECT_TRUE(Input::GetKey(Key::D7));
  Input::InjectKeyUp(Key::D7);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(Key::D7));
  EXPECT_FALSE(Input::GetKey(Key::D7));
  // A frame with no new events is enough to end the up edge.
  Frame();
  EXPECT_FALSE(Input::GetKeyUp(Key::D7));
}

TEST_F(InputTest, ATapBetweenTwoFramesReadsAsDownAndUpInOne) {
  Input::InjectKeyDown(Key::Return);
  Input::InjectKeyUp(Key::Return);
  Input::InjectKeyUp(Key::BackSpace);  // never went down: no edge
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Return));
  EXPECT_TRUE(Input::GetKeyUp(Key::Return));
  EXPECT_FALSE(Input::GetKey(Key::Return));
  EXPECT_FALSE(Input::GetKeyUp(Key::BackSpace));
}

TEST_F(InputTest, EscapeAndTheAndroidBackKeyAreTheBackKey) {
  for (Key k : {Key::Escape, Key::Back}) {
    Input::InjectKeyDown(k);
    Frame();
    EXPECT_TRUE(Input::BackKeyDown());
    // Releasing the key before the next pass means Back must raise its own edge, not pass on
    // Escape's.
    Input::InjectKeyUp(k);
    Frame();
    EXPECT_FALSE(Input::BackKeyDown());
  }
}

TEST_F(InputTest, DigitDownReadsTheTopRowAndTheKeypad) {
  // No digit reads as -1 because 0 is a real answer: D0 and Keypad0 both give 0.
  EXPECT_EQ(Input::DigitDown(), -1);
  const struct {
    Key key;
    int digit;
  } cases[] = {{Key::D0, 0}, {Key::D4, 4}, {Key::D9, 9}, {Key::Keypad0, 0}, {Key::Keypad7, 7}, {Key::Return, -1}};
  for (const auto& c : cases) {
    Input::InjectKeyDown(c.key);
    Frame();
    EXPECT_EQ(Input::DigitDown(), c.digit);
    Input::InjectKeyUp(c.key);
    Frame();
    EXPECT_EQ(Input::DigitDown(), -1);
  }
}

}  // namespace
