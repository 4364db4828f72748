// The settings card's two pages: the main page (sound, the game's options,
// the links and the "Access" button) and the access page with the four access
// options. The access page opens from its button, goes back with its back
// button, Escape or the device back key before the card closes, and the card
// always reopens on its main page. On both pages, in every language, with and
// without larger text, nothing a finger presses touches anything else, every
// label fits its box and stays clear of the other labels, and everything sits
// inside the card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "access/AccessOptions.h"
#include "access/AccessSettings.h"
#include "localization/LocalizationManager.h"
#include "platform/core/SceneObject.h"
#include "platform/media/DrawList.h"
#include "platform/media/TextLayout.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/SettingsMenuController.h"
#include "support/GameHarness.h"
#include "uikit/ButtonAnimated.h"

namespace {

constexpr const char* kCard = "Settings/Panel/Card";
constexpr const char* kMain = "Settings/Panel/Card/MainPage";
constexpr const char* kAccess = "Settings/Panel/Card/AccessPage";

bool Shown(GameHarness& game, const char* path) {
  SceneObject* o = game.Object(path);
  return o && o->activeInHierarchy();
}

void OpenSettings(GameHarness& game) {
  ASSERT_TRUE(game.Tap("SettingsButton"));
  game.Advance(1);
  ASSERT_TRUE(game.Find<SettingsMenuController>()->bSettingsPanelOpen);
}

TEST(SettingsPagesTest, AccessPageOpensAndEveryWayBackReturnsToTheMainPage) {
  GameHarness game;
  ASSERT_TRUE(game.LoadScene("Menu"));
  auto* settings = game.Find<SettingsMenuController>();
  ASSERT_NE(settings, nullptr);
  OpenSettings(game);
  EXPECT_TRUE(Shown(game, kMain));
  EXPECT_FALSE(Shown(game, kAccess));

  struct Way {
    const char* name;
    void (*back)(GameHarness&);
  };
  const Way ways[] = {
      {"back button", [](GameHarness& g) { ASSERT_TRUE(g.Tap(std::string(kAccess) + "/BackButton")); }},
      {"Escape", [](GameHarness& g) { g.Key("Escape"); }},
  };
  for (const Way& w : ways) {
    ASSERT_TRUE(game.Tap("AccessButton")) << w.name;
    game.Advance(0.5f);
    EXPECT_TRUE(Shown(game, kAccess)) << w.name;
    EXPECT_FALSE(Shown(game, kMain)) << w.name << ": the main page's buttons are gone, not under the rows";
    w.back(game);
    game.Advance(0.5f);
    EXPECT_TRUE(Shown(game, kMain)) << w.name;
    EXPECT_FALSE(Shown(game, kAccess)) << w.name;
    EXPECT_TRUE(settings->bSettingsPanelOpen) << w.name << ": going back leaves the card open";
  }

  // The next back key closes the card; closed from the access page, it reopens on the main page.
  game.Key("Escape");
  game.Advance(1);
  EXPECT_FALSE(settings->bSettingsPanelOpen);
  OpenSettings(game);
  ASSERT_TRUE(game.Tap("AccessButton"));
  game.Advance(0.5f);
  ASSERT_TRUE(game.Tap(std::string(kCard) + "/CloseButton"));
  game.Advance(1);
  EXPECT_FALSE(settings->bSettingsPanelOpen);
  EXPECT_FALSE(Shown(game, kCard));
  OpenSettings(game);
  EXPECT_TRUE(Shown(game, kMain));
  EXPECT_FALSE(Shown(game, kAccess));
}

TEST(SettingsPagesTest, AccessRowsShowTheStoredOptionsWhenThePageOpens) {
  // Options changed elsewhere (a child's own profile) show on the rows.
  GameHarness game;
  AccessOptions::SetLeftHanded(true);
  AccessOptions::SetSpeech(true);
  ASSERT_TRUE(game.LoadScene("Menu"));
  OpenSettings(game);
  ASSERT_TRUE(game.Tap("AccessButton"));
  game.Advance(0.5f);
  struct Row {
    const char* name;
    bool on;
  };
  for (const Row& r :
       {Row{"ShapeFeedback", false}, Row{"LeftHanded", true}, Row{"LargerText", false}, Row{"Speech", true}}) {
    auto* check = game.Get<Image>(std::string(kAccess) + "/" + r.name + "/Box/Check");
    ASSERT_NE(check, nullptr) << r.name;
    EXPECT_EQ(check->enabled(), r.on) << r.name;
  }
}

std::string FocusedName() {
  SceneObject* f = FocusNavigator::Focused();
  return f ? f->name : "";
}

TEST(SettingsPagesTest, TheKeyboardOpensTheAccessPageAndComesBackToItsButton) {
  GameHarness game;
  ASSERT_TRUE(game.LoadScene("Menu"));
  game.Advance(2);
  OpenSettings(game);
  for (int i = 0; i < 30 && FocusedName() != "AccessButton"; ++i) game.Key("Tab");
  ASSERT_EQ(FocusedName(), "AccessButton");
  game.Key("Return");
  game.Advance(0.5f);
  ASSERT_TRUE(Shown(game, kAccess));
  EXPECT_EQ(FocusedName(), "ShapeFeedback") << "the page starts on its first option";
  // Return toggles the focused row as a tap would.
  game.Key("Return");
  game.Advance(0.3f);
  EXPECT_TRUE(AccessOptions::ShapeFeedback());
  game.Key("Escape");
  game.Advance(0.5f);
  ASSERT_TRUE(Shown(game, kMain));
  EXPECT_EQ(FocusedName(), "AccessButton") << "back on the main page, the focus is where it left";
}

// ---------------------------------------------------------------- layout

struct Recorder : DrawList {
  std::vector<TextDraw> texts;
  void Draw(const SpriteDraw&) override {}
  void Draw(const TextDraw& t) override { texts.push_back(t); }
  void PushClip(const Mat2D&, Rect) override {}
  void PopClip() override {}
};

Vec2 Apply(const Mat2D& m, Vec2 p) { return {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty}; }

Rect Bounds(Vec2 p, Vec2 q) {
  return {std::min(p.x, q.x), std::min(p.y, q.y), std::abs(p.x - q.x), std::abs(p.y - q.y)};
}

// The world rectangle of a label's ink as it is drawn, and whether it fits.
struct Ink {
  Rect rect;
  bool fits = true;
  int lines = 0;
};
Ink InkOf(const TextDraw& d) {
  const TextLayoutParams p = LayoutParamsOf(d, std::string(d.font));
  const TextLayoutResult r = LayoutText(p);
  Ink ink;
  ink.fits = r.fits;
  ink.lines = r.lines;
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (const TextRun& run : r.runs) {
    x0 = std::min(x0, run.x);
    x1 = std::max(x1, run.x + run.width);
    y0 = std::min(y0, run.y);
    y1 = std::max(y1, run.y + run.height);
  }
  if (r.runs.empty()) return ink;
  // Runs are placed from the box's top-left with y down; the box's local y is up.
  const Vec2 a{d.local.xMin() + x0, d.local.yMax() - y0}, b{d.local.xMin() + x1, d.local.yMax() - y1};
  ink.rect = Bounds(Apply(d.world, a), Apply(d.world, b));
  return ink;
}

bool Inside(const Rect& in, const Rect& out, float margin) {
  return in.xMin() >= out.xMin() + margin && in.xMax() <= out.xMax() - margin && in.yMin() >= out.yMin() + margin &&
         in.yMax() <= out.yMax() - margin;
}

// Space between two rectangles (negative when they overlap).
float Gap(const Rect& p, const Rect& q) {
  const float dx = std::max(q.xMin() - p.xMax(), p.xMin() - q.xMax());
  const float dy = std::max(q.yMin() - p.yMax(), p.yMin() - q.yMax());
  return std::max(dx, dy);
}

bool IsUnder(const SceneObject* o, const SceneObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// Every shown piece of the card: its buttons, and the labels that are not on a button.
struct Piece {
  std::string what;
  Rect rect;
  const SceneObject* captionOf = nullptr;  // a caption sits close under its own button
  const SceneObject* object = nullptr;
};

void CheckPage(GameHarness& game, const std::string& where) {
  SceneObject* card = game.Object(kCard);
  ASSERT_NE(card, nullptr) << where;
  const Rect cardRect = card->transform().WorldRect();
  std::vector<ButtonAnimated*> buttons;
  card->GetComponentsInChildren(buttons);
  std::vector<Piece> pieces;
  for (ButtonAnimated* b : buttons) {
    SceneObject* o = b->owner();
    const Rect r = o->transform().WorldRect();
    // The close button sits on the card's corner by design.
    if (o->name != "CloseButton") {
      EXPECT_TRUE(Inside(r, cardRect, 20)) << where << ": " << o->Path() << " is not inside the card";
    }
    pieces.push_back({o->Path(), r, nullptr, o});
  }
  std::vector<Text*> labels;
  card->GetComponentsInChildren(labels);
  ASSERT_FALSE(labels.empty()) << where;
  for (Text* t : labels) {
    Recorder rec;
    t->Populate(rec, 1);
    if (rec.texts.empty()) continue;
    const Ink ink = InkOf(rec.texts.front());
    const std::string path = t->owner()->Path() + " \"" + t->text() + "\"";
    EXPECT_TRUE(ink.fits) << where << ": " << path << " does not fit its box";
    EXPECT_EQ(ink.lines, 1) << where << ": " << path;
    const auto owner = std::find_if(buttons.begin(), buttons.end(),
                                    [&](ButtonAnimated* b) { return IsUnder(t->owner(), b->owner()); });
    if (owner != buttons.end())
      EXPECT_TRUE(Inside(ink.rect, (*owner)->owner()->transform().WorldRect(), 4))
          << where << ": " << path << " spills out of its button";
    else {
      const SceneObject* captionOf = nullptr;
      for (ButtonAnimated* b : buttons)
        if (t->owner()->name == b->owner()->name + "Label") captionOf = b->owner();
      pieces.push_back({path, ink.rect, captionOf, t->owner()});
    }
  }
  // Air between every two pieces, so nothing looks squeezed or touches.
  for (size_t i = 0; i < pieces.size(); ++i)
    for (size_t j = i + 1; j < pieces.size(); ++j) {
      const Piece &p = pieces[i], &q = pieces[j];
      if ((p.captionOf && p.captionOf == q.object) || (q.captionOf && q.captionOf == p.object)) {
        EXPECT_GE(Gap(p.rect, q.rect), 4) << where << ": " << p.what << " and " << q.what << " touch";
        continue;
      }
      EXPECT_GE(Gap(pieces[i].rect, pieces[j].rect), 16)
          << where << ": " << pieces[i].what << " and " << pieces[j].what << " are too close";
    }
}

TEST(SettingsPagesTest, BothPagesHaveAirInEveryLanguageAndWithLargerText) {
  GameHarness game;
  std::vector<std::string> languages{LocalizationManager::KeyLanguage};
  for (const std::string& l : LocalizationManager::AvailableLanguages()) languages.push_back(l);
  ASSERT_EQ(languages.size(), 8u);
  for (const bool larger : {false, true}) {
    for (const std::string& language : languages) {
      LocalizationManager::CambiarIdioma(language);
      AccessOptions::SetLargerText(larger);
      ASSERT_TRUE(game.LoadScene("Menu"));
      game.Advance(1);
      OpenSettings(game);
      const std::string where = language + (larger ? " larger text" : "");
      CheckPage(game, where + ", main page");
      ASSERT_TRUE(game.Tap("AccessButton")) << where;
      game.Advance(0.5f);
      CheckPage(game, where + ", access page");
    }
  }
  AccessOptions::SetLargerText(false);
}

}  // namespace
