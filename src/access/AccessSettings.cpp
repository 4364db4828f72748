#include "access/AccessSettings.h"

#include <functional>
#include <string>

#include "access/AccessOptions.h"
#include "audio/AudioManager.h"
#include "localization/Localizator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/SceneKit.h"
#include "services/AnalyticsManager.h"
#include "uikit/ButtonAnimated.h"
#include "uikit/UIKit.h"

namespace {

// Rows of the left column; the wide rows of the right column (beside the
// game's own options) have their box and label where those have them.
struct Column {
  float x;
  float width;
  float boxX;
  float labelX;
  float labelWidth;
  int labelSize;
};
constexpr Column kLeft{-400, 560, 70, 340, 420, 46};
constexpr Column kRight{270, 740, 80, 430, 560, 50};

SceneObject* Row(SceneObject* card, const std::string& name, const std::string& label, const Column& c, float y,
                 std::function<bool()> get, std::function<void(bool)> set, const std::string& analytics) {
  SceneObject* row = SceneObject::CreateUI(name, card);
  row->transform().SetFixed({0.5f, 0.5f}, {c.x, y}, {c.width, 120});
  auto* face = row->AddComponent<Image>();
  face->sprite = SceneKit::UiSprite("panel");
  face->type = Image::Type::Sliced;
  face->color = Palette::White;
  SceneObject* box = SceneObject::CreateUI("Box", row);
  box->transform().SetFixed({0, 0.5f}, {c.boxX, 0}, {90, 90});
  auto* boxImg = box->AddComponent<Image>();
  boxImg->sprite = SceneKit::UiSprite("checkbox");
  boxImg->color = Palette::Cream;
  boxImg->raycastTarget = false;
  SceneObject* mark = SceneObject::CreateUI("Check", box);
  mark->transform().SetStretch(10, 10, 10, 10);
  auto* check = mark->AddComponent<Image>();
  check->sprite = SceneKit::UiSprite("icon_check");
  check->color = Palette::Green;
  check->raycastTarget = false;
  check->SetEnabled(get());
  Text* t = SceneKit::Label(row, "Label", label, c.labelSize, {0, 0.5f}, {c.labelX, 0}, {c.labelWidth, 100},
                            Palette::TextDark, TextAlign::Left);
  t->autoSize = true;
  t->minFontSize = 26;
  Localizator::Add(t);
  ButtonAnimated* button = UIKit::MakeAnimated(row);
  Ref<Image> checkRef(check);
  button->OnClickFunction.AddListener([checkRef, get, set, analytics] {
    const bool now = !get();
    set(now);
    AudioManager::PlayButtonForwardEffect();
    if (checkRef) checkRef->SetEnabled(now);
    AnalyticsManager::SendAction(GameAnalyticScene::home, analytics + (now ? "_on" : "_off"));
  });
  return row;
}

}  // namespace

AccessSettings::Rows AccessSettings::Build(SceneObject* card) {
  Rows r;
  r.shapeFeedback = Row(card, "ShapeFeedback", "Ticks and crosses", kLeft, 73, &AccessOptions::ShapeFeedback,
                        &AccessOptions::SetShapeFeedback, "settings_shapeFeedback");
  r.leftHanded = Row(card, "LeftHanded", "Left-handed", kLeft, -60, &AccessOptions::LeftHanded,
                     &AccessOptions::SetLeftHanded, "settings_leftHanded");
  r.largerText = Row(card, "LargerText", "Larger text", kLeft, -193, &AccessOptions::LargerText,
                     &AccessOptions::SetLargerText, "settings_largerText");
  // The fourth row takes the free place under the game's options, level with "Larger text".
  r.speech = Row(card, "Speech", "Read aloud", kRight, -193, &AccessOptions::Speech, &AccessOptions::SetSpeech,
                 "settings_speech");
  return r;
}
