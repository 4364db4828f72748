// The keyboard focus: which elements it reaches, in which order, how the
// arrows choose a neighbour, how it keeps to an open panel and comes back,
// how Return and Space press, and how it shares keys with play.
#include <algorithm>
#include <map>

#include "UiFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasWalk.h"
#include "platform/ui/FocusFirst.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Toggle.h"

namespace {

class FocusNavigatorTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    FocusNavigator::Install();
    FocusNavigator::Reset();
    canvas = MakeCanvas("Canvas");
  }
  void TearDown() override {
    FocusNavigator::Reset();
    UiFixture::TearDown();
  }
  // Down, up, and the frame in which the pointer release the key made lands.
  static void Press(Key k) {
    Input::InjectKeyDown(k);
    Frames();
    Input::InjectKeyUp(k);
    Frames(2);
  }
  static void ShiftTab() {
    Input::InjectKeyDown(Key::Shift);
    Press(Key::Tab);
    Input::InjectKeyUp(Key::Shift);
    Frames();
  }
  static std::string FocusedName() {
    SceneObject* f = FocusNavigator::Focused();
    return f ? f->name : "(none)";
  }
  static std::vector<std::string> Names(const std::vector<SceneObject*>& v) {
    std::vector<std::string> out;
    for (auto* o : v) out.push_back(o->name);
    return out;
  }
  Button* Btn(const std::string& name, Vec2 centre, Vec2 size = {120, 120}, SceneObject* parent = nullptr) {
    return ButtonAt(parent ? parent : canvas, name, centre, size, &clicks[name]);
  }
  SceneObject* canvas = nullptr;
  std::map<std::string, int> clicks;
};

TEST_F(FocusNavigatorTest, TabGoesTopToBottomThenLeftToRightAndShiftTabGoesBack) {
  // Made out of order on purpose; y is up, so "top" has the larger y. The
  // tall button's middle is level with the first row; "low" sits a little
  // lower than "right" but well within the row.
  Btn("c3", {900, 300});
  Btn("a1", {300, 900});
  Btn("tall", {700, 850}, {120, 400});
  Btn("b2", {500, 600});
  Btn("right", {1500, 900});
  Btn("low", {1100, 880});
  Btn("b1", {300, 600});
  Frames();
  EXPECT_EQ(Names(FocusNavigator::Focusables()),
            (std::vector<std::string>{"a1", "tall", "low", "right", "b1", "b2", "c3"}));

  // The first Tab only shows where the focus is; the ring is up from then on.
  EXPECT_FALSE(FocusNavigator::RingShown());
  Press(Key::Tab);
  EXPECT_EQ(FocusedName(), "a1");
  EXPECT_TRUE(FocusNavigator::RingShown());
  std::vector<std::string> seen;
  for (int i = 0; i < 7; ++i) {
    Press(Key::Tab);
    seen.push_back(FocusedName());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"tall", "low", "right", "b1", "b2", "c3", "a1"}));
  ShiftTab();
  EXPECT_EQ(FocusedName(), "c3");
  ShiftTab();
  EXPECT_EQ(FocusedName(), "b2");
}

TEST_F(FocusNavigatorTest, OnlyWhatAPointerCouldPressNowIsReached) {
  Btn("plain", {200, 900});
  Btn("inactive", {400, 900})->owner()->SetActive(false);
  Btn("switchedOff", {600, 900})->interactable = false;
  Btn("inDeadGroup", {800, 900})->owner()->AddComponent<CanvasGroup>()->interactable = false;
  Btn("seeThrough", {1000, 900})->owner()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Btn("underPopup", {1200, 900});
  Btn("halfCovered", {1400, 900});
  Btn("underSibling", {1600, 900});
  Box(canvas, "siblingOnTop", {1600, 900}, {200, 200});  // drawn later: covers it whole
  SceneObject* off = MakeCanvas("OffCanvas", 3);
  Btn("inDisabledCanvas", {200, 500}, {120, 120}, off);
  off->GetComponent<Canvas>()->SetEnabled(false);
  SceneObject* popup = MakeCanvas("Popup", 5);  // a higher canvas
  Box(popup, "cover", {1200, 900}, {200, 200});
  Box(popup, "halfCover", {1370, 900}, {100, 200});  // leaves the right part of halfCovered
  auto* toggle = Box(canvas, "toggle", {200, 200}, {120, 120})->owner()->AddComponent<Toggle>();
  Frames();
  EXPECT_EQ(Names(FocusNavigator::Focusables()), (std::vector<std::string>{"plain", "halfCovered", "toggle"}));

  // Return presses where a finger could: the uncovered part.
  ASSERT_TRUE(FocusNavigator::Focus(World::Get().Find("halfCovered")));
  Press(Key::Return);
  EXPECT_EQ(clicks["halfCovered"], 1);
  EXPECT_FALSE(FocusNavigator::Focus(World::Get().Find("underPopup")));
  EXPECT_EQ(FocusedName(), "halfCovered");
  // Space works a toggle as a tap does.
  ASSERT_TRUE(FocusNavigator::Focus(toggle->owner()));
  Press(Key::Space);
  EXPECT_TRUE(toggle->isOn());
  Press(Key::Space);
  EXPECT_FALSE(toggle->isOn());
}

TEST_F(FocusNavigatorTest, ArrowsGoToTheNearestElementThatWayAndStopAtTheEdge) {
  // A keypad: 1 2 3 / 4 5 6 / 7 8 9 / E 0 C, and a wide Skip button under it
  // to the left, and a back button far up-left.
  const char* keys[4][3] = {{"k1", "k2", "k3"}, {"k4", "k5", "k6"}, {"k7", "k8", "k9"}, {"kE", "k0", "kC"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) Btn(keys[r][c], {1400.0f + c * 170, 800.0f - r * 170}, {150, 150});
  Btn("skip", {900, 120}, {320, 130});
  Btn("back", {100, 980});
  Frames();
  const struct {
    const char* from;
    Key key;
    const char* to;
  } cases[] = {
      {"k5", Key::Up, "k2"},     {"k5", Key::Down, "k8"},    {"k5", Key::Left, "k4"},   {"k5", Key::Right, "k6"},
      {"k8", Key::Down, "k0"},   {"k3", Key::Right, "k3"},   {"back", Key::Up, "back"}, {"kE", Key::Left, "skip"},
      {"k1", Key::Left, "back"}, {"skip", Key::Right, "kE"}, {"skip", Key::Up, "kE"},   {"skip", Key::Left, "back"},
      {"kC", Key::Down, "skip"},
  };
  // The game hears of every move (a soft tick), not of a key that stays put.
  static int moves;
  moves = 0;
  FocusNavigator::onMoved = [] { ++moves; };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    ASSERT_TRUE(FocusNavigator::Focus(World::Get().Find(c.from)));
    const int before = moves;
    Press(c.key);
    EXPECT_EQ(FocusedName(), c.to);
    EXPECT_EQ(moves - before, std::string(c.from) == c.to ? 0 : 1);
  }
  FocusNavigator::onMoved = nullptr;
}

TEST_F(FocusNavigatorTest, AnOpenPanelKeepsTheFocusAndGivesItBackWhenItCloses) {
  Button* opener = Btn("opener", {200, 900});
  Btn("other", {600, 900});
  SceneObject* panel = MakeCanvas("Panel", 10);
  Box(panel, "shade", {960, 540}, {1920, 1080});  // takes every tap around the card
  Btn("close", {700, 700}, {120, 120}, panel);
  Btn("ok", {960, 400}, {300, 140}, panel)->owner()->AddComponent<FocusFirst>();
  panel->SetActive(false);
  opener->onClick.AddListener([panel] { panel->SetActive(true); });
  Frames();

  ASSERT_TRUE(FocusNavigator::Focus(opener->owner()));
  Press(Key::Return);
  Frames(3);                       // a covered element is noticed within a few frames
  EXPECT_EQ(FocusedName(), "ok");  // the marked element, not the first in reading order
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    Press(Key::Tab);
    seen.push_back(FocusedName());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"close", "ok", "close", "ok"}));
  Press(Key::Left);
  Press(Key::Up);
  EXPECT_EQ(FocusedName(), "close");  // the arrows stay inside too

  panel->SetActive(false);
  Frames();
  EXPECT_EQ(FocusedName(), "opener");
  EXPECT_TRUE(FocusNavigator::RingShown());
}

TEST_F(FocusNavigatorTest, FocusWaitsOutAPauseButMovesOnWhenItsElementGoes) {
  Button* a = Btn("a", {300, 600});
  Btn("b", {600, 600});
  Btn("c", {900, 600})->owner()->AddComponent<FocusFirst>();
  Frames();
  ASSERT_TRUE(FocusNavigator::Focus(a->owner()));
  // Not interactable for a moment (keys between two answers): it stays, and
  // Return does nothing meanwhile.
  a->interactable = false;
  Frames(5);
  EXPECT_EQ(FocusedName(), "a");
  Press(Key::Return);
  EXPECT_EQ(clicks["a"], 0);
  a->interactable = true;
  Press(Key::Return);
  EXPECT_EQ(clicks["a"], 1);
  // Gone for good: the marked element takes over.
  SceneObject::Destroy(a->owner());
  Frames(2);
  EXPECT_EQ(FocusedName(), "c");
  EXPECT_TRUE(FocusNavigator::RingShown());
}

TEST_F(FocusNavigatorTest, ReturnAndSpacePressLikeAFingerOnlyOnceTheRingShows) {
  Button* a = Btn("a", {300, 600});
  Btn("b", {600, 600});
  Frames();
  // No ring yet: Return and Space are left alone.
  Press(Key::Return);
  Press(Key::Space);
  EXPECT_EQ(clicks["a"], 0);
  EXPECT_FALSE(FocusNavigator::TookKey(Key::Return));

  Press(Key::Right);  // shows the ring on the first element
  ASSERT_EQ(FocusedName(), "a");
  // Held down: pressed (as under a finger) until the key comes up; one click.
  Input::InjectKeyDown(Key::Return);
  Frames(3);
  EXPECT_TRUE(a->isPressed());
  EXPECT_EQ(clicks["a"], 0);
  Input::InjectKeyUp(Key::Return);
  Frames();
  EXPECT_TRUE(FocusNavigator::TookKey(Key::Return));
  Frames();
  EXPECT_FALSE(a->isPressed());
  EXPECT_EQ(clicks["a"], 1);

  // A finger on the screen hides the ring; Return is nobody's again.
  Tap({600, 600});
  EXPECT_EQ(clicks["b"], 1);
  EXPECT_FALSE(FocusNavigator::RingShown());
  Press(Key::Return);
  EXPECT_EQ(clicks["a"], 1);
  // The next arrow shows the ring where the focus was.
  Press(Key::Down);
  EXPECT_EQ(FocusedName(), "a");
  EXPECT_TRUE(FocusNavigator::RingShown());
}

TEST_F(FocusNavigatorTest, PlayKeepsItsOwnKeysAndTypedAnswersKeepReturn) {
  Btn("a", {300, 600});
  Btn("b", {300, 300});
  auto* slots = canvas->AddComponent<Image>();  // any live component stands for play
  slots->raycastTarget = false;
  FocusNavigator::LeaveKeysTo(slots, {Key::Up, Key::Down});
  Frames();
  Press(Key::Tab);
  ASSERT_EQ(FocusedName(), "a");
  Press(Key::Down);
  EXPECT_EQ(FocusedName(), "a");  // Down belongs to play
  Press(Key::Tab);
  EXPECT_EQ(FocusedName(), "b");

  // An answer typed since the focus last moved: Return is the answer's.
  FocusNavigator::YieldReturn();
  Press(Key::Return);
  EXPECT_EQ(clicks["b"], 0);
  Press(Key::Space);  // Space always presses the focused element
  EXPECT_EQ(clicks["b"], 1);
  ShiftTab();
  Press(Key::Return);  // moved again: Return presses
  EXPECT_EQ(clicks["a"], 1);

  // The claim ends with its owner.
  slots->SetEnabled(false);
  Press(Key::Down);
  EXPECT_EQ(FocusedName(), "b");
}

TEST_F(FocusNavigatorTest, AScrolledListBringsTheFocusedElementIntoView) {
  Image* view = Box(canvas, "view", {960, 540}, {1000, 300});  // x 460..1460
  view->owner()->AddComponent<RectMask>();
  auto* scroll = view->owner()->AddComponent<ScrollRect>();
  SceneObject* content = SceneObject::CreateUI("content", view->owner());
  content->transform().SetFixed({0, 0.5f}, {0, 0}, {2400, 300}, {0, 0.5f});
  scroll->content = content;
  for (int i = 0; i < 8; ++i) Btn("item" + std::to_string(i), {150.0f + i * 300, 150}, {200, 200}, content);
  Btn("outside", {960, 900});
  Frames();
  // Items scrolled out of sight are reachable while the view is.
  EXPECT_EQ(FocusNavigator::Focusables().size(), 9u);

  ASSERT_TRUE(FocusNavigator::Focus(World::Get().Find("item2")));
  for (int i = 0; i < 4; ++i) Press(Key::Right);
  EXPECT_EQ(FocusedName(), "item6");
  const Rect ring = FocusNavigator::RingRect();
  EXPECT_GT(ring.center().x, 460);  // in view now, and the ring went with it
  EXPECT_LT(ring.center().x, 1460);
  EXPECT_GT(scroll->horizontalNormalizedPosition(), 0.3f);
  Press(Key::Return);
  EXPECT_EQ(clicks["item6"], 1);

  // Covered by a panel: the list, hidden items too, is out of reach.
  SceneObject* panel = MakeCanvas("Panel", 4);
  Box(panel, "card", {960, 540}, {1200, 500});
  Frames(3);
  EXPECT_EQ(Names(FocusNavigator::Focusables()), (std::vector<std::string>{"outside"}));
  EXPECT_EQ(FocusedName(), "outside");
}

TEST_F(FocusNavigatorTest, TheRingFollowsItsElementAndSitsAboveEverything) {
  Button* a = Btn("a", {300, 600}, {200, 100});
  SceneObject* high = MakeCanvas("High", 900);
  Box(high, "banner", {960, 100}, {400, 100})->raycastTarget = false;
  Frames();
  ASSERT_TRUE(FocusNavigator::Focus(a->owner()));
  Frames();
  const Rect r0 = FocusNavigator::RingRect();
  EXPECT_LT(r0.xMin(), 200);
  EXPECT_GT(r0.xMax(), 400);
  EXPECT_NEAR(r0.center().y, 600, 0.5f);
  a->transform().SetAnchoredPosition({800, 700});
  Frames();
  EXPECT_NEAR(FocusNavigator::RingRect().center().x, 800, 0.5f);
  EXPECT_NEAR(FocusNavigator::RingRect().center().y, 700, 0.5f);
  // The ring is a graphic that never takes a tap and lies above every canvas.
  std::vector<GraphicEntry> entries;
  CanvasWalk::Collect(entries);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back().graphic->owner()->name, "Ring");
  EXPECT_FALSE(entries.back().raycast);
  Tap({800, 700});
  EXPECT_EQ(clicks["a"], 1);
}

}  // namespace

namespace {

bool gTransition = false;

TEST_F(FocusNavigatorTest, NothingMovesOrPressesWhileATransitionCoversTheScreen) {
  Btn("a", {300, 600});
  Btn("b", {600, 600});
  Frames();
  FocusNavigator::holdWhile = [] { return gTransition; };
  Press(Key::Tab);
  ASSERT_EQ(FocusedName(), "a");
  gTransition = true;
  Frames();
  EXPECT_FALSE(FocusNavigator::RingShown());
  Press(Key::Tab);
  Press(Key::Return);
  EXPECT_EQ(FocusedName(), "a");
  EXPECT_EQ(clicks["a"] + clicks["b"], 0);
  // A press begun before the transition still lets go.
  gTransition = false;
  Input::InjectKeyDown(Key::Space);
  Frames(2);
  EXPECT_TRUE(World::Get().Find("a")->GetComponent<Button>()->isPressed());
  gTransition = true;
  Input::InjectKeyUp(Key::Space);
  Frames(2);
  EXPECT_FALSE(World::Get().Find("a")->GetComponent<Button>()->isPressed());
  gTransition = false;
  Frames();
  EXPECT_TRUE(FocusNavigator::RingShown());
  EXPECT_EQ(FocusedName(), "a");
  FocusNavigator::holdWhile = nullptr;
}

}  // namespace
