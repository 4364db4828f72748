/*
 * Shows the waiting piece's picture when the saved data reports news and pieceFor returns a
 * sprite, and shifts one neighbouring object sideways meanwhile. Hide undoes this by putting that
 * object at x 0, not at the x it had before.
 */
#include "progression/NewPieceAnnouncement.h"

#include "audio/AudioManager.h"
#include "model/DataManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"

namespace {
void MoveAside(SceneObject* o, float x) {
  if (!o) return;
  Vec2 p = o->transform().anchoredPosition();
  p.x = x;
  o->transform().SetAnchoredPosition(p);
}
}  // namespace

void NewPieceAnnouncement::Hide() {
  owner()->SetActive(false);
  MoveAside(makeRoomGO.get(), 0);
}

bool NewPieceAnnouncement::ShowIfAPieceWaits() {
  if (!DataManager::IsThereANewPiece() || !pieceFor) return false;
  SpriteRef picture = pieceFor(DataManager::NewPieceTableNumber());
  // Tested before anything changes, so a table without a picture leaves the object and its
  // neighbour as they were.
  if (!picture) return false;
  if (pieceImage) pieceImage->sprite = std::move(picture);
  owner()->SetActive(true);
  MoveAside(makeRoomGO.get(), makeRoomX);
  if (sparkles) sparkles->Play();
  return true;
}

void NewPieceAnnouncement::B_GoToRobot() {
  AudioManager::PlayButtonForwardEffect();
  if (goToRobot) goToRobot();
}
