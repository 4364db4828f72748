#pragma once
// One piece button of the robot screen: the piece's thumbnail on a background
// coloured by selection, and a veil (lock and level) over it while the table
// tied to the button is below the button's unlock threshold. The first time
// the piece is seen available, the veil fades away with sparkles and a pulse
// (once per piece for the life of the saved data).
//
// Taps reach the button only through `clickZone`, an invisible graphic;
// while the veil shows, taps are ignored.

#include <memory>

#include "model/RobotPieceHorquilla.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "robot/RobotPieceSO.h"

class CanvasGroup;
class GameSettingsSO;
class Graphic;
class Image;

class UIRobotPieceButton : public Component {
 public:
  GameSettingsSO* gameSettingsSO = nullptr;  // levels and the two colours
  Ref<Image> thumbnailImage;
  Ref<Image> bgImage;
  Ref<Image> notAvailableVeil;
  Ref<CanvasGroup> notAvailableVeilCG;
  Ref<Graphic> clickZone;
  Ref<SceneObject> particlesGO;
  RobotPieceRef robotPieceSO;  // may be empty
  std::shared_ptr<const RobotPieceHorquilla> robotPieceHorquilla;
  int32_t tableNumber = 2;

  // The tap handler (wired to the button's click).
  void B_Piece();
  void SetSelectedUIStatus(bool status);
  void SetThumbailUI();
  // A piece is set and its unlock has never been shown.
  bool ShouldShowUnlockAnim() const;
  Routine C_PlayUnlockAnim();

  // The veil shows (locked, or still unlocking): taps are ignored.
  bool IsVeiled() const;
  bool isSelected() const { return selected_; }

 protected:
  void OnStart() override;

 private:
  void SetVeil(bool on);
  void SetClickZone(bool on);
  bool selected_ = false;
};
