#pragma once
// Group alpha: fades every graphic below it; `interactable` false makes every
// pointer handler below ignore the pointer; `blocksRaycasts` false lets the
// pointer pass through the group's graphics. Values multiply down the tree.

#include "platform/core/Component.h"

class CanvasGroup : public Component {
 public:
  uint32_t CanvasRoles() const override { return kCanvasGroupRole; }
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Combined values at an object, from the groups on it and above it.
  static float AlphaAt(const SceneObject* obj);
  static bool InteractableAt(const SceneObject* obj);
  static bool BlocksRaycastsAt(const SceneObject* obj);
};
