// Pointer input: hit-testing order, groups, drags against clicks, and several
// fingers at once.
#include "UiFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasWalk.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"

namespace {

class PointerTest : public UiFixture {};

// Records what the pointer did to its object.
class Recorder : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  uint32_t mask = kPointerDown | kPointerUp | kPointerClick | kBeginDrag | kDrag | kEndDrag;
  uint32_t PointerEventMask() const override { return mask; }
  void OnPointerDown(PointerEventData& e) override { Add("down", e); }
  void OnPointerUp(PointerEventData& e) override { Add("up", e); }
  void OnPointerClick(PointerEventData& e) override { Add("click", e); }
  void OnBeginDrag(PointerEventData& e) override { Add("begindrag", e); }
  void OnDrag(PointerEventData&) override { ++drags; }
  void OnEndDrag(PointerEventData& e) override { Add("enddrag", e); }
  int drags = 0;

 private:
  void Add(const char* what, const PointerEventData& e) {
    log->push_back(name() + ":" + what + "#" + std::to_string(e.pointerId));
  }
};

TEST_F(PointerTest, TheLastDrawnGraphicIsHitFirst) {
  // Layer order beats sibling order; inside a layer later siblings and
  // children are on top; disabled canvases and inactive objects are skipped.
  SceneObject* high = MakeCanvas("high", 5);  // created first, drawn last
  SceneObject* low = MakeCanvas("low", 0);
  Box(low, "back", {500, 500}, {600, 600});
  Image* front = Box(low, "front", {500, 500}, {200, 200});
  Box(front->owner(), "child", {100, 100}, {50, 50});  // over front's centre
  Box(high, "popup", {900, 500}, {200, 200});
  Image* nested = Box(low, "nestedCanvas", {300, 300}, {100, 100});
  auto* nc = nested->owner()->AddComponent<Canvas>();
  nc->overrideSorting = true;
  nc->sortingOrder = 10;
  Box(high, "underNested", {300, 300}, {100, 100});
  Image* hiddenTop = Box(high, "hiddenTop", {700, 700}, {100, 100});
  hiddenTop->owner()->SetActive(false);

  struct Case {
    Vec2 at;
    const char* expected;
  } cases[] = {
      {{500, 500}, "child"},        {{430, 430}, "front"}, {{250, 700}, "back"},   {{850, 500}, "popup"},
      {{300, 300}, "nestedCanvas"}, {{700, 700}, "back"},  {{1500, 900}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected ? c.expected : "nothing");
    Graphic* g = EventSystem::RaycastAt(c.at);
    if (!c.expected) {
      EXPECT_EQ(g, nullptr);
    } else {
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(g->owner()->name, c.expected);
    }
  }
  // Switching the high canvas off lets the pointer through to what is below.
  high->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(EventSystem::RaycastAt({850, 500}), nullptr);
  EXPECT_EQ(EventSystem::RaycastAt({300, 300})->owner()->name, "nestedCanvas");
}

TEST_F(PointerTest, MasksGroupsAndRaycastFlagsDecideWhatCatchesThePointer) {
  SceneObject* canvas = MakeCanvas("Canvas");
  Image* below = Box(canvas, "below", {500, 500}, {800, 800});
  // A masked strip: only its visible part is touchable.
  SceneObject* view = Box(canvas, "view", {300, 300}, {200, 200})->owner();
  view->AddComponent<RectMask>();
  Image* wide = Box(view, "wide", {100, 100}, {1000, 100});
  // A group that lets the pointer through, and a graphic that is not a target.
  SceneObject* ghost = SceneObject::CreateUI("ghost", canvas);
  ghost->transform().SetFixed({0, 0}, {700, 700}, {100, 100});
  ghost->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Box(ghost, "ghostImage", {50, 50}, {100, 100});
  Image* decor = Box(canvas, "decor", {700, 300}, {100, 100});
  decor->raycastTarget = false;

  EXPECT_EQ(EventSystem::RaycastAt({350, 300}), wide);   // inside the mask
  EXPECT_EQ(EventSystem::RaycastAt({600, 300}), below);  // the strip's clipped part
  EXPECT_EQ(EventSystem::RaycastAt({700, 700}), below);  // through the ghost group
  EXPECT_EQ(EventSystem::RaycastAt({700, 300}), below);  // through the decoration
}

TEST_F(PointerTest, GroupInteractableFlagsMultiplyDownAndStillBlock) {
  SceneObject* canvas = MakeCanvas("Canvas");
  int underClicks = 0, clicks = 0;
  ButtonAt(canvas, "under", {500, 500}, {300, 300}, &underClicks);
  SceneObject* panel = SceneObject::CreateUI("panel", canvas);
  panel->transform().SetFixed({0, 0}, {500, 500}, {300, 300});
  auto* outer = panel->AddComponent<CanvasGroup>();
  SceneObject* inner = SceneObject::CreateUI("inner", panel);
  inner->transform().SetStretch();
  auto* innerGroup = inner->AddComponent<CanvasGroup>();
  Button* b = ButtonAt(inner, "button", {150, 150}, {200, 200}, &clicks);
  outer->alpha = 0.5f;
  innerGroup->alpha = 0.4f;

  EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(b->owner()), 0.2f);
  std::vector<GraphicEntry> entries;
  CanvasWalk::Collect(entries);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_FLOAT_EQ(entries[1].alpha, 0.2f);

  Tap({500, 500});
  EXPECT_EQ(clicks, 1);

  outer->interactable = false;  // off above: off below, whatever the inner group says
  EXPECT_FALSE(b->IsInteractable());
  EXPECT_EQ(EventSystem::ClickTargetAt({500, 500}), nullptr);
  Tap({500, 500});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(underClicks, 0);  // the disabled button still covers the one below

  outer->interactable = true;
  innerGroup->ignoreParentGroups = true;
  outer->interactable = false;
  EXPECT_TRUE(b->IsInteractable());  // a group that ignores its parents stands alone
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(b->owner()), 0.4f);
  Tap({500, 500});
  EXPECT_EQ(clicks, 2);

  b->interactable = false;  // the button's own flag
  Tap({500, 500});
  EXPECT_EQ(clicks, 2);
}

TEST_F(PointerTest, ClickNeedsReleaseOverThePressedTarget) {
  SceneObject* canvas = MakeCanvas("Canvas");
  int a = 0, b = 0;
  ButtonAt(canvas, "a", {300, 300}, {200, 200}, &a);
  ButtonAt(canvas, "b", {900, 300}, {200, 200}, &b);
  // Released over another button: neither clicks.
  EventSystem::PointerDown(-1, {300, 300});
  Frames();
  EventSystem::PointerUp(-1, {900, 300});
  Frames();
  EXPECT_EQ(a + b, 0);
  // A wobble inside the threshold is still a tap (no scroll view to drag).
  EventSystem::PointerDown(-1, {300, 300});
  EventSystem::PointerMove(-1, {306, 304});
  EventSystem::PointerUp(-1, {306, 304});
  Frames();
  EXPECT_EQ(a, 1);
}

TEST_F(PointerTest, ADragPastTheThresholdCancelsTheClickAndMovesTheScrollView) {
  SceneObject* canvas = MakeCanvas("Canvas");
  std::vector<std::string> log;
  Image* viewImg = Box(canvas, "view", {960, 540}, {1000, 400});
  viewImg->owner()->AddComponent<RectMask>();
  auto* scroll = viewImg->owner()->AddComponent<ScrollRect>();
  auto* rec = viewImg->owner()->AddComponent<Recorder>();
  rec->log = &log;
  SceneObject* content = SceneObject::CreateUI("content", viewImg->owner());
  content->transform().SetFixed({0, 0.5f}, {0, 0}, {3000, 400}, {0, 0.5f});
  scroll->content = content;
  int clicks = 0;
  Button* card = ButtonAt(content, "card", {250, 200}, {300, 300}, &clicks);
  auto* cardRec = card->owner()->AddComponent<Recorder>();
  cardRec->log = &log;
  cardRec->mask = kPointerDown | kPointerUp | kBeginDrag;  // told of the drag, not its owner
  const Vec2 onCard = {460 + 250, 540};

  // Below the threshold: a click.
  EventSystem::PointerDown(-1, onCard);
  EventSystem::PointerMove(-1, onCard + Vec2{EventSystem::dragThreshold - 1, 0});
  EventSystem::PointerUp(-1, onCard + Vec2{EventSystem::dragThreshold - 1, 0});
  Frames();
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(content->transform().anchoredPosition().x, 0);

  log.clear();
  EventSystem::PointerDown(-1, onCard);
  Frames();
  EXPECT_TRUE(card->isPressed());
  EventSystem::PointerMove(-1, onCard + Vec2{-60, 0});
  Frames();
  EXPECT_FALSE(card->isPressed());  // the press ended when the drag began
  EXPECT_TRUE(EventSystem::IsHeldBy(viewImg->owner()));
  EventSystem::PointerMove(-1, onCard + Vec2{-100, 0});
  Frames();
  EXPECT_NEAR(content->transform().anchoredPosition().x, -100, 1e-3f);  // under the finger
  EventSystem::PointerUp(-1, onCard + Vec2{-100, 0});
  Frames();
  EXPECT_EQ(clicks, 1);  // no click after a drag, though released over the card
  const std::vector<std::string> expected = {"card:down#-1", "card:begindrag#-1", "view:begindrag#-1", "card:up#-1",
                                             "view:enddrag#-1"};
  EXPECT_EQ(log, expected);
}

TEST_F(PointerTest, ASlideOverAButtonClicksUnlessTheButtonWantsCleanTaps) {
  // Without a scroll view nothing owns the drag: a plain button still clicks
  // after a slide that ends over it; one that hears of drags does not.
  SceneObject* canvas = MakeCanvas("Canvas");
  std::vector<std::string> log;
  int plain = 0, clean = 0;
  ButtonAt(canvas, "plain", {400, 500}, {300, 300}, &plain);
  Button* c = ButtonAt(canvas, "clean", {1200, 500}, {300, 300}, &clean);
  auto* rec = c->owner()->AddComponent<Recorder>();
  rec->log = &log;
  rec->mask = kPointerDown | kPointerUp | kBeginDrag;
  for (float x : {400.f, 1200.f}) {
    EventSystem::PointerDown(-1, {x, 500});
    Frames();
    EventSystem::PointerMove(-1, {x + 60, 520});
    Frames();
    EventSystem::PointerMove(-1, {x + 80, 520});
    EventSystem::PointerUp(-1, {x + 80, 520});
    Frames();
  }
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(clean, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"clean:down#-1", "clean:begindrag#-1", "clean:up#-1"}));
  Tap({1200, 500});
  EXPECT_EQ(clean, 1);
}

TEST_F(PointerTest, TwoFingersInTheSameFrameBothClick) {
  SceneObject* canvas = MakeCanvas("Canvas");
  std::vector<std::string> log;
  int left = 0, right = 0;
  Button* l = ButtonAt(canvas, "left", {480, 540}, {400, 400}, &left);
  Button* r = ButtonAt(canvas, "right", {1440, 540}, {400, 400}, &right);
  l->owner()->AddComponent<Recorder>()->log = &log;
  r->owner()->AddComponent<Recorder>()->log = &log;

  EventSystem::PointerDown(1, {480, 540});
  EventSystem::PointerDown(2, {1440, 540});
  Frames();
  EXPECT_EQ(EventSystem::PressedPointerCount(), 2);
  EXPECT_TRUE(l->isPressed());
  EXPECT_TRUE(r->isPressed());
  EventSystem::PointerUp(2, {1440, 540});
  EventSystem::PointerUp(1, {480, 540});
  Frames();
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 1);
  const std::vector<std::string> expected = {"left:down#1",   "right:down#2", "right:up#2",
                                             "right:click#2", "left:up#1",    "left:click#1"};
  EXPECT_EQ(log, expected);

  // One finger held while the other taps twice: the held one does not click.
  EventSystem::PointerDown(1, {480, 540});
  Frames();
  Tap({1440, 540}, 2);
  Tap({1440, 540}, 2);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 3);
  EXPECT_TRUE(l->isPressed());
  EventSystem::PointerUp(1, {1440, 540});  // slid over to the other side
  Frames();
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 3);
}

TEST_F(PointerTest, AReleaseReachesAPressTargetThatStoppedBeingInteractable) {
  SceneObject* canvas = MakeCanvas("Canvas");
  std::vector<std::string> log;
  Image* img = Box(canvas, "pad", {500, 500}, {200, 200});
  img->owner()->AddComponent<Recorder>()->log = &log;
  auto* group = canvas->AddComponent<CanvasGroup>();
  EventSystem::PointerDown(3, {500, 500});
  Frames();
  group->interactable = false;
  EventSystem::PointerUp(3, {500, 500});
  Frames();
  EXPECT_EQ(log, (std::vector<std::string>{"pad:down#3", "pad:up#3"}));  // closed, but no click
}

TEST_F(PointerTest, TargetsDestroyedOrHiddenMidPressEndQuietly) {
  // Each case takes the pressed button away in a different way before the
  // release; nothing clicks, nothing dangles, and the next tap works.
  const char* ways[] = {"destroy", "hide", "disable component", "disable canvas"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    SceneObject* canvas = MakeCanvas("Canvas");
    int clicks = 0;
    Button* b = ButtonAt(canvas, "b", {500, 500}, {200, 200}, &clicks);
    EventSystem::PointerDown(4, {500, 500});
    Frames();
    ASSERT_TRUE(b->isPressed());
    const std::string w = way;
    if (w == "destroy") SceneObject::Destroy(b->owner());
    if (w == "hide") b->owner()->SetActive(false);
    if (w == "disable component") b->SetEnabled(false);
    if (w == "disable canvas") canvas->GetComponent<Canvas>()->SetEnabled(false);
    Frames();
    EventSystem::PointerMove(4, {560, 500});
    EventSystem::PointerUp(4, {500, 500});
    Frames();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(EventSystem::PressedPointerCount(), 0);
    SceneObject::Destroy(canvas);
    Frames();
  }
  SceneObject* canvas = MakeCanvas("Canvas");
  int clicks = 0;
  ButtonAt(canvas, "again", {500, 500}, {200, 200}, &clicks);
  Tap({500, 500}, 4);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
