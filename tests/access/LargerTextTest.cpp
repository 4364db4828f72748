// The larger-text option: labels are drawn 1.25 times larger, may shrink back
// no further than their authored size (or their own minimum), one-line boxes
// grow to hold one larger line, and the option is stored and read at boot.
#include <gtest/gtest.h>

#include <optional>

#include "access/AccessOptions.h"
#include "model/DataManager.h"
#include "platform/core/SceneObject.h"
#include "platform/media/DrawList.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/GameHarness.h"

namespace {

struct Recorder : DrawList {
  std::optional<TextDraw> text;
  void Draw(const SpriteDraw&) override {}
  void Draw(const TextDraw& t) override { text = t; }
  void PushClip(const Mat2D&, Rect) override {}
  void PopClip() override {}
};

TEST(LargerTextTest, SizesMinimaAndBoxes) {
  struct Case {
    float scale;
    int fontSize;
    bool autoSize;
    float minFontSize;
    float boxH;
    float size, minSize;  // drawn
    bool drawnAutoSize;
    float drawnBoxH;
  };
  const Case cases[] = {
      // Off: exactly as authored.
      {1.0f, 60, false, 12, 90, 60, 12, false, 90},
      {1.0f, 48, true, 24, 110, 48, 24, true, 110},
      // A fixed label grows and may shrink back to its authored size only.
      {1.25f, 60, false, 12, 90, 75, 60, true, 60 * 1.62f * 1.25f + 1},
      // A shrinking label keeps its own minimum; its box already holds a larger line.
      {1.25f, 48, true, 24, 110, 60, 24, true, 110},
      {1.25f, 48, true, 24, 70, 60, 24, true, 48 * 1.62f * 1.25f + 1},
      // A box of several lines keeps its height.
      {1.25f, 40, false, 12, 300, 50, 40, true, 300},
      // A tall one-line box is never made smaller.
      {1.25f, 40, false, 12, 120, 50, 40, true, 120},
  };
  GameHarness game(HarnessOptions{});
  for (const Case& c : cases) {
    SceneObject* o = SceneObject::CreateUI("Label");
    o->transform().SetFixed({0.5f, 0.5f}, {0, 0}, {500, c.boxH});
    Text* t = o->AddComponent<Text>();
    t->fontSize = c.fontSize;
    t->autoSize = c.autoSize;
    t->minFontSize = c.minFontSize;
    t->SetText("Größere Schrift");
    TextGraphic::sizeScale = c.scale;
    Recorder rec;
    t->Populate(rec, 1);
    TextGraphic::sizeScale = 1;
    ASSERT_TRUE(rec.text.has_value());
    const TextDraw& d = *rec.text;
    EXPECT_FLOAT_EQ(d.size, c.size) << c.fontSize << " x" << c.scale;
    EXPECT_FLOAT_EQ(d.minSize, c.minSize) << c.fontSize << " x" << c.scale;
    EXPECT_EQ(d.autoSize, c.drawnAutoSize) << c.fontSize << " x" << c.scale;
    EXPECT_NEAR(d.local.height, c.drawnBoxH, 0.01f) << c.fontSize << " x" << c.scale;
    EXPECT_FLOAT_EQ(d.local.width, 500) << "the width never grows";
    EXPECT_NEAR(d.local.y + d.local.height / 2, 0, 0.01f) << "grown about the centre";
  }
}

TEST(LargerTextTest, StoredOptionSetsTheScaleAndShutdownClearsIt) {
  {
    GameHarness game(HarnessOptions{});
    EXPECT_FLOAT_EQ(TextGraphic::sizeScale, 1);
    AccessOptions::SetLargerText(true);
    EXPECT_TRUE(DataManager::Existe(AccessOptions::LARGER_TEXT, false));
    EXPECT_FLOAT_EQ(TextGraphic::sizeScale, 1.25f) << "takes effect at once";
    TextGraphic::sizeScale = 1;
    AccessOptions::ApplyLargerText();
    EXPECT_FLOAT_EQ(TextGraphic::sizeScale, 1.25f) << "read back from saved data";
    AccessOptions::SetLargerText(false);
    EXPECT_FLOAT_EQ(TextGraphic::sizeScale, 1);
    AccessOptions::SetLargerText(true);
  }
  EXPECT_FLOAT_EQ(TextGraphic::sizeScale, 1) << "a new boot reads its own saved data";
}

TEST(AccessSettingsTest, RowsToggleAndStoreTheirOptions) {
  GameHarness game(HarnessOptions{});
  ASSERT_TRUE(game.LoadScene("Menu"));
  ASSERT_TRUE(game.Tap("SettingsButton"));
  game.Advance(1.5f);
  ASSERT_TRUE(game.Tap("AccessButton"));  // the access options have a page of their own
  game.Advance(0.5f);
  struct Row {
    const char* name;
    bool (*get)();
  };
  const Row rows[] = {{"ShapeFeedback", &AccessOptions::ShapeFeedback},
                      {"LeftHanded", &AccessOptions::LeftHanded},
                      {"LargerText", &AccessOptions::LargerText}};
  for (const Row& r : rows) {
    const std::string path = std::string("Settings/Panel/Card/AccessPage/") + r.name;
    auto* check = game.Get<Image>(path + "/Box/Check");
    ASSERT_NE(check, nullptr) << r.name;
    EXPECT_FALSE(r.get()) << r.name;
    EXPECT_FALSE(check->enabled()) << r.name;
    ASSERT_TRUE(game.Tap(path)) << r.name;
    game.Advance(0.3f);
    EXPECT_TRUE(r.get()) << r.name;
    EXPECT_TRUE(check->enabled()) << r.name;
    ASSERT_TRUE(game.Tap(path)) << r.name;
    game.Advance(0.3f);
    EXPECT_FALSE(r.get()) << r.name;
    EXPECT_FALSE(check->enabled()) << r.name;
  }
}

}  // namespace
