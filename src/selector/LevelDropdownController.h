#pragma once
// The level dropdown of the activity selector: unfolds the per-table level
// badges. Opening and closing each run three 0.2 s tweens (alpha, the body's
// vertical scale, the arrow's horizontal scale); presses meanwhile are ignored.
// While it is open, a tap anywhere outside it closes it.

#include "platform/core/Component.h"

class Canvas;
class CanvasGroup;

class LevelDropdownController : public Component {
 public:
  static constexpr float kAnimTime = 0.2f;

  Ref<Canvas> dropdownCanvas;
  Ref<CanvasGroup> dropdownCanvasGroup;
  Ref<SceneObject> dropdownGO;
  Ref<SceneObject> arrowGO;
  bool isShown = false;
  bool animPlaying = false;

  void DropdownButtonPressed();
  void ShowDropdown();
  void HideDropdown();
  // A tap outside the open list closes it (ignored while it unfolds or folds).
  void B_TapOutside();

 protected:
  void OnStart() override;
};
