/*
 * Shows a grown-up how the child's facts are spread over the practice boxes, which ones are due
 * today and how many are mastered. Opening the panel works out the current day, builds one set of
 * facts from the record for that day, and fills both halves of the card from it. The figures are a
 * snapshot: they change only when the panel is opened again.
 */
#include "scenes/TrickyBoxesPanel.h"

#include <ctime>
#include <string>

#include "audio/AudioManager.h"
#include "localization/LocalizationManager.h"
#include "localization/Localizator.h"
#include "look/SceneKit.h"
#include "look/UIKit.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profiles/FactRecorder.h"
#include "profiles/TrickyFacts.h"
#include "uikit/ButtonAnimated.h"

namespace {

// Translates first and fills in afterwards, so each language can put the value where it needs it:
// "Box {0}" with "3" becomes "Box 3". Only the first {0} is replaced, and a translation without
// one is returned as it is.
std::string Filled(const std::string& english, const std::string& value) {
  std::string s = LocalizationManager::LocalizeString(english);
  if (const size_t at = s.find("{0}"); at != std::string::npos) s.replace(at, 3, value);
  return s;
}

// Lets a label shrink to the given size when a translation is long, and returns it so that calls
// can be chained.
Text* Fit(Text* t, int smallest) {
  t->autoSize = true;
  t->minFontSize = smallest;
  return t;
}

// When a fact of each box is asked again.
const char* kIntervals[TrickyFacts::kBoxes] = {"every time", "after 1 day", "after 3 days", "after 7 days",
                                               "after 21 days"};
// Like the intervals, indexed from 0 while boxes count from 1: box 1 uses entry 0. A change to the
// number of boxes needs both tables changed.
const Color kBoxColors[TrickyFacts::kBoxes] = {Palette::Pink, Palette::Orange, Palette::Yellow, Palette::Sky,
                                               Palette::Green};

void BuildBoxes(SceneObject* card, const TrickyFacts& facts) {
  for (int box = 1; box <= TrickyFacts::kBoxes; ++box) {
    // Boxes stand 300 apart and are 260 wide, which leaves 40 between them: box 1 is at -600, box
    // 3 at 0 and box 5 at 600.
    const float x = -600 + float(box - 1) * 300;
    const std::string n = std::to_string(box);
    SceneObject* b = SceneKit::Panel(card, "Box" + n, {0.5f, 1}, {x, -330}, {260, 220}, kBoxColors[box - 1])->owner();
    Fit(SceneKit::Label(b, "Name", Filled("Box {0}", n), 34, {0.5f, 1}, {0, -36}, {240, 50}, Palette::Night), 20)
        ->bold = true;
    Text* count = SceneKit::Label(b, "Count", std::to_string(facts.InBox(box)), 72, {0.5f, 0.5f}, {0, -6}, {240, 90});
    count->bold = true;
    Fit(SceneKit::Label(b, "When", LocalizationManager::LocalizeString(kIntervals[box - 1]), 26, {0.5f, 0}, {0, 34},
                        {240, 44}, Palette::Night),
        16);
  }
}

void BuildDue(SceneObject* card, const TrickyFacts& facts) {
  const auto due = facts.DueToday();
  std::string list;
  // At most 18 facts are written out so that the text fits its area. The heading still gives the
  // full count: with 23 due it says 23, lists 18 and ends in an ellipsis.
  for (size_t i = 0; i < due.size() && i < 18; ++i)
    // no break inside a fact: non-breaking spaces around the sign
    list += (i ? ", " : "") + std::to_string(due[i].a) + "\u00A0×\u00A0" + std::to_string(due[i].b);
  if (due.size() > 18) list += ", …";
  const std::string text = due.empty() ? LocalizationManager::LocalizeString("Nothing is due today.")
                                       : Filled("Due today ({0}):", std::to_string(due.size())) + " " + list;
  Text* t = SceneKit::Label(card, "Due", text, 34, {0.5f, 1}, {0, -560}, {1460, 130}, Palette::Night);
  t->wrap = true;
  Fit(t, 18);
  Fit(SceneKit::Label(
          card, "Trend",
          Filled("Facts that became sure in the last 14 days: {0}", std::to_string(facts.ReachedMasteredWithin(14))),
          34, {0.5f, 1}, {0, -690}, {1460, 60}, Palette::Green),
      18)
      ->bold = true;
  // The total is part of the translated text and matches the 9 x 10 facts of the grown-ups' grid;
  // only the first number is filled in.
  Fit(SceneKit::Label(card, "Mastered", Filled("Mastered: {0} of 90", std::to_string(facts.Mastered())), 30, {0.5f, 1},
                      {0, -760}, {1460, 50}, Palette::SkyDeep),
      18);
}

}  // namespace

void TrickyBoxesPanel::AddButton(SceneObject* card) {
  // Left of the hardest facts' title, clear of it with larger text too: both
  // are about what still needs practice.
  auto open = UIKit::AnimatedButton(card, "BoxesButton", "Boxes", "", {1, 1}, {-790, -170}, {230, 56}, Palette::Pink);
  if (open.label) Fit(open.label, 18);
  Localizator::Add(open.label);
  open.animated->OnClickFunction.AddListener([] {
    AudioManager::PlayButtonForwardEffect();
    Open();
  });
}

void TrickyBoxesPanel::Open() {
  SceneObject* root = SceneKit::DialogRoot("BoxesPanel");
  SceneObject* card = SceneKit::Panel(root, "Card", {0.5f, 0.5f}, {0, 0}, {1640, 900})->owner();
  Fit(SceneKit::Label(card, "Title", LocalizationManager::LocalizeString("Practice boxes of My tricky facts"), 50,
                      {0.5f, 1}, {-60, -80}, {1300, 90}),
      28)
      ->bold = true;
  // A clock set on the recorder takes precedence over the system time, so the panel's day agrees
  // with the recorder's.
  const int64_t now = FactRecorder::clock ? FactRecorder::clock() : int64_t(std::time(nullptr));
  const TrickyFacts facts = TrickyFacts::FromRecord(FactRecorder::DayOf(now));
  BuildBoxes(card, facts);
  BuildDue(card, facts);
  // The close button holds a Ref and checks it, so a tap after the panel has gone destroys
  // nothing.
  Ref<SceneObject> rootRef = root;
  auto close = SceneKit::RoundButton(card, "Close", "icon_close", {1, 1}, {-70, -70}, 120, Palette::Red);
  close.button->onClick.AddListener([rootRef] {
    AudioManager::PlayButtonBackEffect();
    if (rootRef) SceneObject::Destroy(rootRef.get());
  });
}
