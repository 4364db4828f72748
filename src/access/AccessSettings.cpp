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

SceneObject* Row(SceneObject* card, const std::string& name, const std::string& label, float y,
                 std::function<bool()> get, std::function<void(bool)> set, const std::string& analytics) {
  SceneObject* row = SceneObject::CreateUI(name, card);
  row->transform().SetFixed({0.5f, 0.5f}, {-400, y}, {560, 120});
  auto* face = row->AddComponent<Image>();
  face->sprite = SceneKit::UiSprite("panel");
  face->type = Image::Type::Sliced;
  face->color = Palette::White;
  SceneObject* box = SceneObject::CreateUI("Box", row);
  box->transform().SetFixed({0, 0.5f}, {70, 0}, {90, 90});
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
  Text* t = SceneKit::Label(row, "Label", label, 46, {0, 0.5f}, {340, 0}, {420, 100}, Palette::TextDark,
                            TextAlign::Left);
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
  r.shapeFeedback = Row(card, "ShapeFeedback", "Ticks and crosses", 73, &AccessOptions::ShapeFeedback,
                        &AccessOptions::SetShapeFeedback, "settings_shapeFeedback");
  r.leftHanded = Row(card, "LeftHanded", "Left-handed", -60, &AccessOptions::LeftHanded,
                     &AccessOptions::SetLeftHanded, "settings_leftHanded");
  r.largerText = Row(card, "LargerText", "Larger text", -193, &AccessOptions::LargerText,
                     &AccessOptions::SetLargerText, "settings_largerText");
  return r;
}
