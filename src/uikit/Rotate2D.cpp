/*
 * Scales each step by the frame time, so the frame rate does not change the speed.
 */
#include "uikit/Rotate2D.h"

#include "platform/system/Time.h"

void Rotate2D::OnUpdate() {
  eulerAngles.z += RotationSpeed * Time::deltaTime();
  transform().SetLocalRotation(eulerAngles.z);
}
