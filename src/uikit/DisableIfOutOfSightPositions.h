#pragma once
// The edges of the visible area of a long scrolling list, for the
// DisableIfOutOfSight elements of the scene. One per scene; the last one
// created is the instance.

#include "platform/core/Component.h"

class DisableIfOutOfSightPositions : public Component {
 public:
  Ref<SceneObject> topMostPos, bottomMostPos, leftMostPos, rightMostPos;

  static DisableIfOutOfSightPositions* Instance() { return s_instance.get(); }

 protected:
  void OnCreate() override { s_instance = this; }

 private:
  static inline Ref<DisableIfOutOfSightPositions> s_instance;
};
