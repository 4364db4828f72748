/*
 * Labels the button with its state's name once, at creation; a press with no animator only logs a
 * warning.
 */
#include "robot/RobotTestButton.h"

#include "platform/system/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"

void RobotTestButton::OnCreate() {
  if (buttonText) buttonText->SetText(animToPlay);
}

void RobotTestButton::Pressed() {
  if (!_animator) {
    Log::Warning("RobotTestButton: animator is null");
    return;
  }
  _animator->Play(animToPlay, 0, 0);
}
