/*
 * Draws the robot's worn pieces into its sprite slots and starts its reactions on the animator.
 * Enabling reads the saved choices through the parts catalogue and fills every slot, while
 * UpdateRobotPart redraws one part type without reading or storing anything. Both go through the
 * same two setters, which decide between a piece's sprite and the default. Reactions all pass
 * through PlayState; the random ones first take a number from a bag that OnCreate fills.
 */
#include "robot/RobotAnimatorController.h"

#include "platform/system/Log.h"
#include "platform/system/Random.h"
#include "platform/ui/Animator.h"

void RobotAnimatorController::OnCreate() {
  anim = owner()->GetComponent<Animator>();
  ResetRightUnplayedAnim();
  ResetWrongUnplayedAnim();
}

void RobotAnimatorController::OnEnable() { DressFromSavedParts(); }

// Without a catalogue the slots keep the sprites they have. Asking the catalogue for the current
// parts can also write saved data, because it resets a stored ID it does not know.
void RobotAnimatorController::DressFromSavedParts() {
  if (!robotPartsList) return;
  const RobotPartsSettings& s = *robotPartsList;
  // Holds the pieces for the whole method, since the setters below receive bare pointers taken
  // from it.
  const RobotAssemblyInParts worn = s.GetCurrentRobotParts();
  SetSingleSpritePart(hatSpriteRenderer, worn.hatPart.get(), s.hatDefault);
  SetSingleSpritePart(headSpriteRenderer, worn.headPart.get(), s.headDefault);
  SetSingleSpritePart(bodySpriteRenderer, worn.bodyPart.get(), s.bodyDefault);
  SetSingleSpritePart(accesorySpriteRenderer, worn.accesoryPart.get(), s.accesoryDefault);
  SetSingleSpritePart(accesoryEyesSpriteRenderer, worn.faceAccesoryPart.get(), s.faceAccesoryDefault);
  // One piece dresses both arms, so left and right get the same arm and hand sprites; the legs
  // below work the same way.
  SetPairSpritePart(armLeftSpriteRenderer, handLeftSpriteRenderer, worn.armsHandPart.get(), s.armDefault,
                    s.handDefault);
  SetPairSpritePart(armRightSpriteRenderer, handRightSpriteRenderer, worn.armsHandPart.get(), s.armDefault,
                    s.handDefault);
  SetPairSpritePart(legLeftSpriteRenderer, feetLeftSpriteRenderer, worn.legFeetPart.get(), s.legDefault, s.feetDefault);
  SetPairSpritePart(legRightSpriteRenderer, feetRightSpriteRenderer, worn.legFeetPart.get(), s.legDefault,
                    s.feetDefault);
}

void RobotAnimatorController::SetSingleSpritePart(SpriteRenderer* spriteRenderer, const RobotPieceSO* robotPartSO,
                                                  const SpriteRef& defaultSprite) {
  if (!spriteRenderer) return;
  // A piece with no sprite empties the slot on purpose (a head piece that
  // hides the face accessory, say); only "no piece" shows the default.
  spriteRenderer->sprite = robotPartSO ? robotPartSO->pieceSprite : defaultSprite;
}

// The two slots treat a missing sprite differently. A worn piece without pieceSprite empties the
// main slot, but one without secondPieceSprite keeps the default in the second: an arms piece with
// no hand picture shows its own arms and the default hands. Either renderer may be null and is
// then skipped.
void RobotAnimatorController::SetPairSpritePart(SpriteRenderer* mainSpriteRenderer,
                                                SpriteRenderer* secondSpriteRenderer, const RobotPieceSO* robotPartSO,
                                                const SpriteRef& defaultSprite, const SpriteRef& secondDefaultSprite) {
  if (robotPartSO) {
    if (mainSpriteRenderer) mainSpriteRenderer->sprite = robotPartSO->pieceSprite;
    if (secondSpriteRenderer)
      secondSpriteRenderer->sprite =
          robotPartSO->secondPieceSprite ? robotPartSO->secondPieceSprite : secondDefaultSprite;
  } else {
    if (mainSpriteRenderer) mainSpriteRenderer->sprite = defaultSprite;
    if (secondSpriteRenderer) secondSpriteRenderer->sprite = secondDefaultSprite;
  }
}

// Changes the picture alone. The caller must store the choice itself, or the next enabling dresses
// the robot from the old saved ID again.
void RobotAnimatorController::UpdateRobotPart(RobotPartType robotPartType, const RobotPieceSO* robotPieceSO) {
  if (!robotPartsList) return;
  const RobotPartsSettings& s = *robotPartsList;
  switch (robotPartType) {
    case RobotPartType::HEAD:
      SetSingleSpritePart(headSpriteRenderer, robotPieceSO, s.headDefault);
      break;
    case RobotPartType::ARMSHAND:
      SetPairSpritePart(armLeftSpriteRenderer, handLeftSpriteRenderer, robotPieceSO, s.armDefault, s.handDefault);
      SetPairSpritePart(armRightSpriteRenderer, handRightSpriteRenderer, robotPieceSO, s.armDefault, s.handDefault);
      break;
    case RobotPartType::BODY:
      SetSingleSpritePart(bodySpriteRenderer, robotPieceSO, s.bodyDefault);
      break;
    case RobotPartType::LEGSFEET:
      SetPairSpritePart(legLeftSpriteRenderer, feetLeftSpriteRenderer, robotPieceSO, s.legDefault, s.feetDefault);
      SetPairSpritePart(legRightSpriteRenderer, feetRightSpriteRenderer, robotPieceSO, s.legDefault, s.feetDefault);
      break;
    case RobotPartType::HAT:
      SetSingleSpritePart(hatSpriteRenderer, robotPieceSO, s.hatDefault);
      break;
    case RobotPartType::ACCESSORY:
      SetSingleSpritePart(accesorySpriteRenderer, robotPieceSO, s.accesoryDefault);
      break;
    case RobotPartType::ACCESSORY_EYES:
      SetSingleSpritePart(accesoryEyesSpriteRenderer, robotPieceSO, s.faceAccesoryDefault);
      break;
    default:
      break;  // NaN: nothing to redraw
  }
}

void RobotAnimatorController::PlayState(const std::string& state) {
  // Recorded before the animator is checked, so lastRequestedState reports the request even when
  // nothing could play.
  lastRequestedState_ = state;
  if (!anim) {
    Log::Warning("RobotAnimatorController: no animator to play " + state);
    return;
  }
  anim->Play(state);
}

void RobotAnimatorController::PlayIdle1() { PlayState("Idle1"); }
void RobotAnimatorController::PlayIdle2() { PlayState("ldle2"); }
void RobotAnimatorController::PlayCombo() { PlayState("Combo"); }
void RobotAnimatorController::PlayEmpezarPartida() { PlayState("Empezar Partida"); }
void RobotAnimatorController::PlayFinPartida1() { PlayState("FinPartida1"); }
void RobotAnimatorController::PlayFinPartida2() { PlayState("FinPartida2"); }
void RobotAnimatorController::PlayNuevoRecord() { PlayState("Nuevo Record"); }
// The numbered reactions play directly and leave the bags alone, so the same number can still be
// drawn at random straight afterwards.
void RobotAnimatorController::PlayAciertoAnimation1() { PlayState("Acierto1"); }
void RobotAnimatorController::PlayAciertoAnimation2() { PlayState("Acierto2"); }
void RobotAnimatorController::PlayAciertoAnimation3() { PlayState("Acierto3"); }
void RobotAnimatorController::PlayAciertoAnimation4() { PlayState("Acierto4"); }
void RobotAnimatorController::PlayAciertoAnimation5() { PlayState("Acierto5"); }
void RobotAnimatorController::PlayFalloAnimation1() { PlayState("Fallo1"); }
void RobotAnimatorController::PlayFalloAnimation2() { PlayState("Fallo2"); }
void RobotAnimatorController::PlayFalloAnimation3() { PlayState("Fallo3"); }
void RobotAnimatorController::PlayFalloAnimation4() { PlayState("Fallo4"); }
void RobotAnimatorController::PlayFalloAnimation5() { PlayState("Fallo5"); }

// The drawn number completes the state name: 3 gives "Acierto3". The bag's range must therefore
// match the numbered states.
void RobotAnimatorController::PlayRandomRightAnim() { PlayState("Acierto" + std::to_string(GetRightAnimRandNumber())); }
void RobotAnimatorController::PlayRandomWrongAnim() { PlayState("Fallo" + std::to_string(GetWrongRandomIndex())); }

// Each call uses up a number, so drawing without playing removes that reaction from the current
// cycle.
int RobotAnimatorController::GetRightAnimRandNumber() { return DrawFromBag(rightUnplayedAnims); }
int RobotAnimatorController::GetWrongRandomIndex() { return DrawFromBag(wrongUnplayedAnims); }
void RobotAnimatorController::ResetRightUnplayedAnim() { RefillBag(rightUnplayedAnims); }
void RobotAnimatorController::ResetWrongUnplayedAnim() { RefillBag(wrongUnplayedAnims); }

// Clearing first keeps a reset in the middle of a cycle from leaving duplicates of the numbers not
// yet drawn.
void RobotAnimatorController::RefillBag(std::vector<int>& bag) {
  bag.clear();
  for (int i = 1; i <= 5; ++i) bag.push_back(i);
}

int RobotAnimatorController::DrawFromBag(std::vector<int>& bag) {
  // The refill waits for the next draw instead of following the last one. The new cycle knows
  // nothing of the old, so the number that ended one cycle can also begin the next.
  if (bag.empty()) RefillBag(bag);
  // The upper end is exclusive, so the index runs from 0 to size - 1. From {1, 2, 3, 4, 5}, index
  // 2 returns 3 and leaves {1, 2, 4, 5}.
  const int index = Random::Range(0, static_cast<int>(bag.size()));
  const int number = bag[index];
  bag.erase(bag.begin() + index);
  return number;
}
