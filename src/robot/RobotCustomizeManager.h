#pragma once
// The controller of the robot screen "RobotCustomize": puts pieces on and
// takes them off as the player taps their buttons (storing every choice at
// once), cheers now and then, plays the unlock sound once per visit, scrolls
// the grid to the column of a newly reached piece and, until the player has
// put a piece on for the first time, points at it with a finger.

#include <vector>

#include "model/RobotPartType.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

struct AudioEffectSO;
class CanvasGroup;
class RobotAnimatorController;
class ScrollRect;
class UIRobotPieceButton;

class RobotCustomizeManager : public Component {
 public:
  static RobotCustomizeManager* Instance() { return s_instance.get(); }

  Ref<RobotAnimatorController> robotAnimatorController;
  std::vector<Ref<UIRobotPieceButton>> buttonList;
  const AudioEffectSO* robotHappyAudio = nullptr;
  const AudioEffectSO* unlockPieceSound = nullptr;
  bool bHasPlayedUnlockSound = false;
  Ref<ScrollRect> scrollRect;
  Ref<SceneObject> column2, column3, column4, column5, column6, column7, column8, column9;
  Ref<CanvasGroup> tutorialFinger;
  Ref<CanvasGroup> tutorialVeil;
  float tutorialAnimTime = 0.3f;
  static constexpr float cellWidth = 200;

  void PieceSelected(UIRobotPieceButton* uIRobotPiece);
  void PlayUnlockSoundOnce();
  // Tables 2 to 8 scroll to their column, any other number to column 9.
  void MoveScrollRectToTableColum(int tableNumber);
  // Cheers (sound and a right-answer reaction) when forced, else one time in five.
  void RandomPlayRobotHappy(bool forcePlay);
  // The pointing-finger tutorial; its showing sends "event_tutorial_start"
  // (once per install) and its end "event_tutorial_end".
  Routine C_ShowTutorial();
  void HideTutorial();
  void B_BackButton();

  // How many times the unlock sound and the happy reaction were started this visit.
  int unlockSoundPlays() const { return unlockSoundPlays_; }
  int happyPlays() const { return happyPlays_; }

 protected:
  void OnCreate() override;
  void OnStart() override;
  // The device back key (Escape on a desktop) works as the back button.
  void OnUpdate() override;

 private:
  Routine C_Start();
  void TakeOff(RobotPartType type);
  static inline Ref<RobotCustomizeManager> s_instance;
  int unlockSoundPlays_ = 0;
  int happyPlays_ = 0;
  bool tutorialShowing_ = false;
};
