#pragma once
// A developer button that plays one named state of an animator and wears the
// state's name as its label (the robot workshop scene "DevRobot").

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Animator;
class TextGraphic;

class RobotTestButton : public Component {
 public:
  Ref<Animator> _animator;
  std::string animToPlay;
  Ref<TextGraphic> buttonText;

  // The button's click: plays animToPlay from its start.
  void Pressed();

 protected:
  void OnCreate() override;
};
