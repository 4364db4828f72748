#pragma once
// Right and wrong told by shape as well as colour: with the option on, the
// feedback bubbles carry a tick or a cross in their badge and the option
// glows get a large tick or cross badge, the wrong one a dashed outline.

class OptionsManager;
class SceneObject;

class AccessFeedback {
 public:
  // Swaps the art of a built play area's bubbles (under `playArea`) and its
  // options' glows; nothing changes while the option is off.
  static void Decorate(SceneObject* playArea, OptionsManager* options);
};
