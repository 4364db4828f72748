#pragma once
// A page arrow of a list: plays the forward button sound when pressed and
// keeps its shown/hidden state. Show and Hide both leave the button not
// interactable and play no animation (no screen of the game calls them).

#include "platform/core/Component.h"

class AnimRectTransformPositionPlayer;
class AnimationSO;
class ButtonAnimated;

class PaginationButton : public Component {
 public:
  Ref<AnimRectTransformPositionPlayer> animPlayer;
  AnimationSO* showAnimCurve = nullptr;
  AnimationSO* hideAnimCurve = nullptr;
  Ref<ButtonAnimated> buttonAnimated;
  bool isShown = true;
  bool isHidden = false;

  void B_PlayPressedSound();
  void Show();
  void Hide();
};
