#pragma once
// The robot mascot's component: dresses the thirteen sprite slots from the worn
// pieces every time the robot is enabled, swaps one part when the player
// changes a piece, and plays the robot's reactions as named states of its
// animator (clips in assets/anim/robot.json).
//
// Right and wrong reactions come from two independent bags of the numbers
// 1..5: each draw takes one out, so within a cycle of five every reaction
// plays once; an empty bag refills itself.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/SpriteRenderer.h"
#include "robot/RobotPartsSettings.h"

class Animator;

class RobotAnimatorController : public Component {
 public:
  std::shared_ptr<const RobotPartsSettings> robotPartsList;

  Ref<SpriteRenderer> hatSpriteRenderer;
  Ref<SpriteRenderer> headSpriteRenderer;
  Ref<SpriteRenderer> accesorySpriteRenderer;
  Ref<SpriteRenderer> accesoryEyesSpriteRenderer;
  Ref<SpriteRenderer> bodySpriteRenderer;
  Ref<SpriteRenderer> legLeftSpriteRenderer;
  Ref<SpriteRenderer> feetLeftSpriteRenderer;
  Ref<SpriteRenderer> legRightSpriteRenderer;
  Ref<SpriteRenderer> feetRightSpriteRenderer;
  Ref<SpriteRenderer> armLeftSpriteRenderer;
  Ref<SpriteRenderer> handLeftSpriteRenderer;
  Ref<SpriteRenderer> armRightSpriteRenderer;
  Ref<SpriteRenderer> handRightSpriteRenderer;

  Ref<Animator> anim;  // taken from the robot's own object on creation

  std::vector<int> rightUnplayedAnims;
  std::vector<int> wrongUnplayedAnims;

  // Dressing.
  static void SetSingleSpritePart(SpriteRenderer* spriteRenderer, const RobotPieceSO* robotPartSO,
                                  const SpriteRef& defaultSprite);
  static void SetPairSpritePart(SpriteRenderer* mainSpriteRenderer, SpriteRenderer* secondSpriteRenderer,
                                const RobotPieceSO* robotPartSO, const SpriteRef& defaultSprite,
                                const SpriteRef& secondDefaultSprite);
  // Redraws the slots of one part type with `robotPieceSO`, or the defaults
  // when it is null. NaN changes nothing.
  void UpdateRobotPart(RobotPartType robotPartType, const RobotPieceSO* robotPieceSO);
  // Dresses every slot from the saved choices (what enabling does).
  void DressFromSavedParts();

  // Reactions.
  void PlayIdle1();
  void PlayIdle2();  // state "ldle2", spelled with a lower-case L
  void PlayCombo();
  void PlayEmpezarPartida();
  void PlayFinPartida1();
  void PlayFinPartida2();
  void PlayNuevoRecord();
  void PlayAciertoAnimation1();
  void PlayAciertoAnimation2();
  void PlayAciertoAnimation3();
  void PlayAciertoAnimation4();
  void PlayAciertoAnimation5();
  void PlayFalloAnimation1();
  void PlayFalloAnimation2();
  void PlayFalloAnimation3();
  void PlayFalloAnimation4();
  void PlayFalloAnimation5();
  void PlayRandomRightAnim();
  void PlayRandomWrongAnim();

  int GetRightAnimRandNumber();
  int GetWrongRandomIndex();
  void ResetRightUnplayedAnim();
  void ResetWrongUnplayedAnim();

  // The state asked for last (empty before the first reaction).
  const std::string& lastRequestedState() const { return lastRequestedState_; }

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  void PlayState(const std::string& state);
  static int DrawFromBag(std::vector<int>& bag);
  static void RefillBag(std::vector<int>& bag);
  std::string lastRequestedState_;
};
