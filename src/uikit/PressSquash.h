#pragma once
// The press feel for the scene kit's plain buttons: while a finger holds the
// button it squashes, and it springs back when let go, with the same
// animations as ButtonAnimated. It only looks; the button decides the click.

#include "platform/core/Component.h"
#include "uikit/AnimScalePlayer.h"

class AnimationSO;

class PressSquash : public Component {
 public:
  Ref<AnimScalePlayer> player;
  AnimationSO* pressAnimSO = nullptr;
  AnimationSO* releaseAnimSO = nullptr;
  bool wasPressed = false;

 protected:
  void OnUpdate() override;
  void OnDisable() override { wasPressed = false; }
};
