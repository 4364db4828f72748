/*
 * Pointer events set flags and fire the callbacks, and OnUpdate turns the flags into at most one
 * press and one release animation. buttonProcessSuccesful links press and click: a press sets it,
 * a drag clears it.
 */
#include "uikit/ButtonAnimated.h"

#include "platform/ui/EventSystem.h"

void ButtonAnimated::OnCreate() {
  if (!animPlayer) animPlayer = owner()->GetComponent<AnimCurvePlayer>();
}

void ButtonAnimated::OnPointerDown(PointerEventData&) {
  if (!interactable) return;
  alreadyPlayedDownAnim = false;
  buttonProcessSuccesful = true;
  pointerDown = true;
  pointerUp = false;
  isUp = false;
  OnDownFunction.Invoke();
}

void ButtonAnimated::OnPointerUp(PointerEventData&) {
  // A release after a drag was already handled when the drag began.
  if (!interactable || pointerUp) return;
  isUp = true;
  pointerDown = false;
  pointerUp = true;
  alreadyPlayedUpAnim = false;
}

void ButtonAnimated::OnBeginDrag(PointerEventData&) {
  if (!interactable) return;
  alreadyPlayedUpAnim = false;
  buttonProcessSuccesful = false;
  pointerDown = false;
  // Makes the later OnPointerUp return early, so the release animation isn't started twice.
  pointerUp = true;
  isUp = true;
}

void ButtonAnimated::OnPointerClick(PointerEventData& e) {
  if (!interactable || !buttonProcessSuccesful) return;
  e.Use();
  OnClickFunction.Invoke();
}

void ButtonAnimated::OnUpdate() {
  // If press and release both come before this update, pointerDown is already false and just the
  // release animation plays.
  if (pointerDown && !alreadyPlayedDownAnim) {
    alreadyPlayedDownAnim = true;
    if (animPlayer) animPlayer->PlayAnim(pressAnimSO);
  }
  if (pointerUp && !alreadyPlayedUpAnim) {
    alreadyPlayedUpAnim = true;
    if (animPlayer) animPlayer->PlayAnim(releaseAnimSO);
  }
}
