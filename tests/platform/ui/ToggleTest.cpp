// Toggles, their change notification and one-of-many groups.
#include "UiFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace {

// Drives toggles by taps and from code, and compares three things that must agree: the toggle's
// state, its check mark and the log of change notifications. The listeners added by MakeToggle
// append to one log shared by all toggles of a test, so it shows the order of changes within a
// group as well as their number. Group tests need a frame after construction, because the group
// picks its first toggle when it starts.
class ToggleTest : public UiFixture {
 protected:
  struct Made {
    Toggle* toggle;
    Image* check;
  };
  // A toggle at x with a check mark, logging "name=0/1" on every change.
  Made MakeToggle(SceneObject* parent, const std::string& name, float x, ToggleGroup* group, bool on) {
    Image* bg = Box(parent, name, {x, 500}, {150, 150});
    auto* t = bg->owner()->AddComponent<Toggle>();
    Image* check = Box(bg->owner(), name + "Check", {75, 75}, {80, 80});
    // The mark lies over the middle of the background, just where the tests tap. Left as a target,
    // it would be hit in place of the background that carries the toggle.
    check->raycastTarget = false;
    t->graphic = check;
    t->group = group;
    // Set before the listener is added, so the initial state never reaches the log.
    t->InitIsOn(on);
    t->onValueChanged.AddListener([this, name](bool v) { changes.push_back(name + "=" + (v ? "1" : "0")); });
    return {t, check};
  }
  std::vector<std::string> changes;
};

TEST_F(ToggleTest, AClickFlipsItNotifiesAndShowsTheCheckMark) {
  SceneObject* canvas = MakeCanvas("Canvas");
  Made m;
  {
    ConstructionScope scope;
    m = MakeToggle(canvas, "music", 300, nullptr, true);
  }
  EXPECT_TRUE(m.check->enabled());
  Tap({300, 500});
  EXPECT_FALSE(m.toggle->isOn());
  EXPECT_FALSE(m.check->enabled());
  Tap({300, 500});
  EXPECT_TRUE(m.check->enabled());
  // This turns the toggle off silently, so the SetIsOn below finds nothing to change and the log
  // keeps just the two taps.
  m.toggle->SetIsOnWithoutNotify(false);
  m.toggle->SetIsOn(false);  // no change: no notification
  EXPECT_EQ(changes, (std::vector<std::string>{"music=0", "music=1"}));
  // The toggle is off by now, so a tap that got through would turn it on.
  canvas->AddComponent<CanvasGroup>()->interactable = false;
  Tap({300, 500});
  EXPECT_FALSE(m.toggle->isOn());
}

TEST_F(ToggleTest, AGroupKeepsOneOnAndSwitchesTheOthersOff) {
  SceneObject* canvas = MakeCanvas("Canvas");
  ToggleGroup* group = nullptr;
  Made a, b, c;
  {
    ConstructionScope scope;
    group = canvas->AddComponent<ToggleGroup>();
    a = MakeToggle(canvas, "a", 200, group, false);
    b = MakeToggle(canvas, "b", 400, group, false);
    c = MakeToggle(canvas, "c", 600, group, false);
  }
  Frames();  // the group's start turns the first one on when none is
  EXPECT_TRUE(a.toggle->isOn());
  EXPECT_EQ(group->GetFirstActiveToggle(), a.toggle);

  // Steps build on each other: each one starts from the state the step before it left, so their
  // order matters.
  struct Step {
    const char* what;
    Vec2 tap;
    bool allowSwitchOff;
    const char* on;  // which are on afterwards
    std::vector<std::string> changes;
  } steps[] = {
      {"tap c: c on, a off", {600, 500}, false, "c", {"a=0", "c=1"}},
      {"tap c again: the last one stays on", {600, 500}, false, "c", {}},
      {"tap b", {400, 500}, false, "b", {"c=0", "b=1"}},
      {"switch-off allowed: b goes off", {400, 500}, true, "", {"b=0"}},
      {"then a on alone", {200, 500}, true, "a", {"a=1"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    changes.clear();
    group->allowSwitchOff = s.allowSwitchOff;
    Tap(s.tap);
    std::string on;
    // Joining the names catches a wrong count too: two toggles on would give "ac", none gives an
    // empty string.
    for (Toggle* t : group->ActiveToggles()) on += t->name();
    EXPECT_EQ(on, s.on);
    EXPECT_EQ(changes, s.changes);
    EXPECT_EQ(a.check->enabled(), a.toggle->isOn());
    EXPECT_EQ(c.check->enabled(), c.toggle->isOn());
  }

  // Turning one on from code behaves like a tap; a hidden toggle leaves the group.
  changes.clear();
  c.toggle->SetIsOn(true);
  // The old toggle reports going off before the new one reports coming on.
  EXPECT_EQ(changes, (std::vector<std::string>{"a=0", "c=1"}));
  c.toggle->owner()->SetActive(false);
  EXPECT_EQ(group->toggles().size(), 2u);
  b.toggle->SetIsOn(true);
  // It keeps its own state while away, so turning b on does not switch it off.
  EXPECT_TRUE(c.toggle->isOn());  // not in the group while hidden
  group->SetAllTogglesOff();
  EXPECT_FALSE(group->AnyTogglesOn());
}

}  // namespace
