#pragma once
// The level dropdown of the activity selector: unfolds the per-table level
// badges. Opening and closing each run three 0.2 s tweens (alpha, the body's
// vertical scale, the arrow's horizontal scale); presses meanwhile are ignored.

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

 protected:
  void OnStart() override;
};
