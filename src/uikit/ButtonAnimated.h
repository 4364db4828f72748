#pragma once
// A button that squashes on press and springs back on release, and fires only
// on a clean tap: a drag that begins on it (a swipe over a list) plays the
// release animation and can no longer click.
//
// The animations start at the button's next frame step after the event, on
// animPlayer (as forced animations). `interactable` (from Selectable) off:
// presses, releases, drags and clicks are ignored and nothing plays.

#include "platform/ui/CallbackList.h"
#include "platform/ui/Selectable.h"
#include "uikit/AnimCurvePlayer.h"

class AnimationSO;

class ButtonAnimated : public Selectable {
 public:
  Ref<AnimCurvePlayer> animPlayer;  // taken from the same object when left empty
  AnimationSO* pressAnimSO = nullptr;
  AnimationSO* releaseAnimSO = nullptr;
  CallbackList<> OnClickFunction;
  CallbackList<> OnDownFunction;

  bool buttonProcessSuccesful = false;
  bool pointerDown = false;
  bool pointerUp = false;
  bool isUp = false;
  bool alreadyPlayedDownAnim = false;
  bool alreadyPlayedUpAnim = false;

  uint32_t PointerEventMask() const override { return kPointerDown | kPointerUp | kPointerClick | kBeginDrag; }
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;

 protected:
  void OnCreate() override;
  void OnUpdate() override;
};
