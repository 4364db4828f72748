#include "uikit/UIKit.h"

#include "platform/ui/Button.h"
#include "uikit/AnimScalePlayer.h"
#include "uikit/AnimationSO.h"
#include "uikit/ButtonAnimated.h"
#include "uikit/PressSquash.h"

namespace {

// The scene kit's plain button is switched off: the animated one decides
// what a tap is (a clean tap only), so the two never both fire.
UIKit::AnimatedButtonParts Convert(const SceneKit::ButtonParts& b) {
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
AnimScalePlayer* SquashPlayer(SceneObject* object) {
  auto* player = object->AddComponent<AnimScalePlayer>();
  player->targetT = object;
  // The press curve goes 0 -> 1 (squashed), the release curve 1 -> 0 with a
  // springy overshoot, both blending between these two scales.
  player->startPos = {1, 1, 1};
  player->endPos = {0.9f, 0.9f, 1};
  player->modifyX = player->modifyY = true;
  return player;
}
}  // namespace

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
