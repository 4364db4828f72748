#pragma once
// Turns its object about the screen axis at a constant speed (degrees per
// second, counter-clockwise for positive speeds). The angle accumulates.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Rotate2D : public Component {
 public:
  float RotationSpeed = 1;
  Vec3 eulerAngles{};  // captured when enabled; z is the screen axis

 protected:
  void OnEnable() override { eulerAngles = {0, 0, transform().localRotation()}; }
  void OnUpdate() override;
};
