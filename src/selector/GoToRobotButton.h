#pragma once
// The selector's button to the robot screen. Its highlight pulses while a new
// robot piece is waiting (in both modes).

#include "platform/core/Component.h"
#include "platform/ui/Tween.h"

class CanvasGroup;
class GameStatus;

class GoToRobotButton : public Component {
 public:
  Ref<CanvasGroup> robotHighlightCG;
  GameStatus* gameStatusSO = nullptr;

  void B_RobotCustomize();

 protected:
  void OnStart() override;

 private:
  Tween pulse_;
};
