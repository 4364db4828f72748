// The robot dresses itself from the saved choices whenever it is enabled.
#include <gtest/gtest.h>

#include "model/DataManager.h"
#include "robot/RobotAnimatorController.h"
#include "robot/RobotPrefab.h"
#include "support/GameHarness.h"

namespace {

std::string SpriteName(const SpriteRenderer* sr) { return sr && sr->sprite ? sr->sprite->name() : "<empty>"; }

RobotAnimatorController* BuildRobot() {
  RobotAnimatorController* robot = nullptr;
  {
    ConstructionScope scope;
    robot = RobotPrefab::Build(nullptr, {0.5f, 0.5f}, {0, 0}, 600);
  }
  return robot;
}

}  // namespace

TEST(RobotSavedLook, AFreshInstallWearsOnlyTheDefaults) {
  GameHarness game;
  RobotAnimatorController* robot = BuildRobot();
  const auto& s = *RobotPartsSettings::Game();
  EXPECT_EQ(robot->hatSpriteRenderer->sprite, s.hatDefault);
  EXPECT_EQ(robot->headSpriteRenderer->sprite, s.headDefault);
  EXPECT_EQ(robot->bodySpriteRenderer->sprite, s.bodyDefault);
  EXPECT_EQ(robot->accesorySpriteRenderer->sprite, s.accesoryDefault);
  EXPECT_EQ(robot->accesoryEyesSpriteRenderer->sprite, s.faceAccesoryDefault);
  for (SpriteRenderer* arm : {robot->armLeftSpriteRenderer.get(), robot->armRightSpriteRenderer.get()})
    EXPECT_EQ(arm->sprite, s.armDefault);
  for (SpriteRenderer* hand : {robot->handLeftSpriteRenderer.get(), robot->handRightSpriteRenderer.get()})
    EXPECT_EQ(hand->sprite, s.handDefault);
  for (SpriteRenderer* leg : {robot->legLeftSpriteRenderer.get(), robot->legRightSpriteRenderer.get()})
    EXPECT_EQ(leg->sprite, s.legDefault);
  for (SpriteRenderer* foot : {robot->feetLeftSpriteRenderer.get(), robot->feetRightSpriteRenderer.get()})
    EXPECT_EQ(foot->sprite, s.feetDefault);
}

TEST(RobotSavedLook, StoredPiecesAreWornAndUnknownOnesFallBackToTheDefault) {
  GameHarness game;
  DataManager::SetCurrentRobotPieceID(RobotPartType::HAT, 3);       // crown
  DataManager::SetCurrentRobotPieceID(RobotPartType::ARMSHAND, 1);  // crab claws
  DataManager::SetCurrentRobotPieceID(RobotPartType::LEGSFEET, 4);  // dino feet
  DataManager::SetCurrentRobotPieceID(RobotPartType::BODY, 777);    // not in the catalogue
  RobotAnimatorController* robot = BuildRobot();
  EXPECT_EQ(SpriteName(robot->hatSpriteRenderer), "hat_crown");
  EXPECT_EQ(SpriteName(robot->armLeftSpriteRenderer), "arm_claw");
  EXPECT_EQ(SpriteName(robot->handRightSpriteRenderer), "hand_claw");
  EXPECT_EQ(SpriteName(robot->legRightSpriteRenderer), "leg_dino");
  EXPECT_EQ(SpriteName(robot->feetLeftSpriteRenderer), "foot_dino");
  EXPECT_EQ(SpriteName(robot->bodySpriteRenderer), "body_default");
  EXPECT_EQ(SpriteName(robot->headSpriteRenderer), "head_default");
}

TEST(RobotSavedLook, EnablingAgainShowsTheLatestChoices) {
  GameHarness game;
  RobotAnimatorController* robot = BuildRobot();
  game.AdvanceFrames(1);
  EXPECT_EQ(SpriteName(robot->accesoryEyesSpriteRenderer), "<empty>");
  robot->owner()->SetActive(false);
  DataManager::SetCurrentRobotPieceID(RobotPartType::ACCESSORY_EYES, 1);  // sunglasses
  DataManager::SetCurrentRobotPieceID(RobotPartType::HEAD, 3);            // cat face
  robot->owner()->SetActive(true);
  EXPECT_EQ(SpriteName(robot->accesoryEyesSpriteRenderer), "eyes_sunglasses");
  EXPECT_EQ(SpriteName(robot->headSpriteRenderer), "head_cat");
  DataManager::SetCurrentRobotPieceID(RobotPartType::HEAD, 0);
  robot->owner()->SetActive(false);
  robot->owner()->SetActive(true);
  EXPECT_EQ(SpriteName(robot->headSpriteRenderer), "head_default");
}
