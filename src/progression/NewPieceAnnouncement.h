#pragma once
// The experience screen's news of a new robot piece: when the saved data says
// a piece is waiting (DataManager::IsThereANewPiece, for NewPieceTableNumber),
// its picture, a line saying so and the robot button that opens the robot
// screen. Which picture goes with a table is the screen's to say
// (`pieceFor`): the piece layout belongs to the robot screen.

#include <functional>

#include "platform/core/Component.h"
#include "platform/media/Sprite.h"

class Image;
class ParticleEffect;

class NewPieceAnnouncement : public Component {
 public:
  // The picture of the newest piece `table` has made wearable; none: no news.
  std::function<SpriteRef(int table)> pieceFor;
  // Opens the robot screen (the activity's way out; a fallback elsewhere).
  std::function<void()> goToRobot;
  Ref<Image> pieceImage;
  Ref<ParticleEffect> sparkles;
  // What steps aside to make room while the news shows (the menu's tray), and
  // to which x; it goes back to x 0 when the news hides.
  Ref<SceneObject> makeRoomGO;
  float makeRoomX = 0;

  // Shows itself when a piece waits and has a picture; true when shown.
  bool ShowIfAPieceWaits();
  void Hide();
  void B_GoToRobot();
};
