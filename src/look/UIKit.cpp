/*
 * Gives buttons a squash on press and a spring on release. The two animated builders let SceneKit
 * make a finished button, then Convert switches off its plain Button and calls MakeAnimated, which
 * takes over the scale player that AddPressSquash left on the object. CheckRow builds its own
 * object and has MakeAnimated add a new player. Through all of this one object must have one
 * active tap handler and one component driving its scale.
 */
#include "look/UIKit.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "uikit/AnimScalePlayer.h"
#include "uikit/AnimationSO.h"
#include "uikit/ButtonAnimated.h"
#include "uikit/PressSquash.h"

namespace {

// The scene kit's plain button is switched off: the animated one decides
// what a tap is (a clean tap only), so the two never both fire.
UIKit::AnimatedButtonParts Convert(const SceneKit::ButtonParts& b) {
  // Needs a non-null button, which both SceneKit button builders supply.
  b.button->SetEnabled(false);
  UIKit::AnimatedButtonParts out;
  out.object = b.object;
  out.image = b.image;
  out.label = b.label;
  out.icon = b.icon;
  out.animated = UIKit::MakeAnimated(b.object, &out.scalePlayer);
  return out;
}

}  // namespace

namespace {
// Adds a new player on each call, which is why MakeAnimated looks for an existing one first.
AnimScalePlayer* SquashPlayer(SceneObject* object) {
  auto* player = object->AddComponent<AnimScalePlayer>();
  player->targetT = object;
  // The press curve goes 0 -> 1 (squashed), the release curve 1 -> 0 with a
  // springy overshoot, both blending between these two scales.
  player->startPos = {1, 1, 1};
  // Pressed, the object shrinks to 90 percent about its pivot: a face 380 wide shows 342. Depth
  // stays as it is, since just x and y are modified.
  player->endPos = {0.9f, 0.9f, 1};
  player->modifyX = player->modifyY = true;
  return player;
}
}  // namespace

// Does not look for an earlier PressSquash, so call it once per object. MakeAnimated may follow
// later and will reuse the player made here.
PressSquash* UIKit::AddPressSquash(SceneObject* object) {
  auto* squash = object->AddComponent<PressSquash>();
  squash->player = SquashPlayer(object);
  squash->pressAnimSO = AnimationAssets::Get("buttonPress");
  squash->releaseAnimSO = AnimationAssets::Get("buttonRelease");
  return squash;
}

ButtonAnimated* UIKit::MakeAnimated(SceneObject* object, AnimScalePlayer** playerOut) {
  // A kit button already has a squash player: the animated button takes it over.
  PressSquash* squash = object->GetComponent<PressSquash>();
  AnimScalePlayer* player = squash && squash->player ? squash->player.get() : SquashPlayer(object);
  // Both components now point at the same player; left enabled, the old one would start its curves
  // on the same press as the new one.
  if (squash) squash->SetEnabled(false);
  auto* button = object->AddComponent<ButtonAnimated>();
  button->animPlayer = player;
  button->pressAnimSO = AnimationAssets::Get("buttonPress");
  button->releaseAnimSO = AnimationAssets::Get("buttonRelease");
  if (playerOut) *playerOut = player;
  return button;
}

UIKit::AnimatedButtonParts UIKit::AnimatedButton(SceneObject* parent, const std::string& name, const std::string& label,
                                                 const std::string& icon, Vec2 anchor, Vec2 pos, Vec2 size, Color color,
                                                 Color textColor) {
  return Convert(SceneKit::BigButton(parent, name, label, icon, anchor, pos, size, color, textColor));
}

UIKit::AnimatedButtonParts UIKit::AnimatedRoundButton(SceneObject* parent, const std::string& name,
                                                      const std::string& icon, Vec2 anchor, Vec2 pos, float diameter,
                                                      Color color, Color iconColor) {
  return Convert(SceneKit::RoundButton(parent, name, icon, anchor, pos, diameter, color, iconColor));
}

UIKit::CheckRowParts UIKit::CheckRow(SceneObject* parent, const std::string& name, const std::string& label,
                                     Vec2 anchor, Vec2 pos, Vec2 size, int labelSize) {
  // Just the height is raised to the touch minimum; the width is used as given and must leave room
  // for the box and the label.
  size.y = std::max(size.y, SceneKit::kMinTouch);
  CheckRowParts r;
  r.object = SceneObject::CreateUI(name, parent);
  r.object->transform().SetFixed(anchor, pos, size);
  // The face keeps its raycastTarget so the whole row takes the tap, while the box and the mark
  // give theirs up.
  auto* face = r.object->AddComponent<Image>();
  face->sprite = SceneKit::UiSprite("panel");
  face->type = Image::Type::Sliced;
  face->color = Palette::White;
  const float boxSize = size.y * 0.75f, margin = 35, gap = 28;
  SceneObject* box = SceneObject::CreateUI("Box", r.object);
  box->transform().SetFixed({0, 0.5f}, {margin + boxSize / 2, 0}, {boxSize, boxSize});
  auto* boxImg = box->AddComponent<Image>();
  boxImg->sprite = SceneKit::UiSprite("checkbox");
  boxImg->color = Palette::Cream;
  boxImg->raycastTarget = false;
  SceneObject* mark = SceneObject::CreateUI("Check", box);
  // A ninth on each side: a box of 90 leaves a mark of 70.
  const float inset = boxSize / 9;
  mark->transform().SetStretch(inset, inset, inset, inset);
  r.check = mark->AddComponent<Image>();
  r.check->sprite = SceneKit::UiSprite("icon_check");
  r.check->color = Palette::Green;
  r.check->raycastTarget = false;
  // For the default 740 by 120 row the box is 90, so the label starts at 35 + 90 + 28 = 153, is
  // 740 - 153 - 35 = 552 wide and has its centre at 429.
  const float labelLeft = margin + boxSize + gap, labelWidth = size.x - labelLeft - margin;
  r.label = SceneKit::Label(r.object, "Label", label, labelSize, {0, 0.5f}, {labelLeft + labelWidth / 2, 0},
                            {labelWidth, size.y - 20}, Palette::TextDark, TextAlign::Left);
  r.label->autoSize = true;
  // The lower limit must not exceed the label's own size, so a label asked for at 20 keeps 20
  // instead of 26.
  r.label->minFontSize = std::min(labelSize, 26);
  r.button = MakeAnimated(r.object);
  return r;
}
