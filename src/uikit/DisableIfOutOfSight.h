#pragma once
// Switches off the drawing of a list element (its images, labels and canvas)
// while it is outside the marked visible area, and back on when it returns.
// It switches only when the visibility changes (or right after being
// enabled), never every frame. The lists are filled when the element is
// built (E_FillElements), not searched at run time.

#include <vector>

#include "platform/core/Component.h"

class Canvas;
class Image;
class RichText;

class DisableIfOutOfSight : public Component {
 public:
  Ref<SceneObject> m_rectTransfom;                                        // its own rectangle, found on first use
  Ref<SceneObject> topMostPos, bottomMostPos, leftMostPos, rightMostPos;  // empty: from the scene's markers
  bool isVisible = true;
  bool hasCheckAtLeastOnce = false;
  Ref<Canvas> canvasToHide;
  std::vector<Ref<SceneObject>> parentsToSearch;
  std::vector<Ref<Image>> imagesToHideShow;
  std::vector<Ref<RichText>> textsToHideShow;

  void CheckVisibility(bool forceChange);
  // Inside means strictly between the markers (on a marker is outside).
  bool IsInsideView();
  // Fills the two lists from parentsToSearch (inactive objects included).
  void E_FillElements();

 protected:
  void OnStart() override { isVisible = true; }
  void OnEnable() override;
  void OnUpdate() override { CheckVisibility(false); }

 private:
  void Apply(bool visible);
};
