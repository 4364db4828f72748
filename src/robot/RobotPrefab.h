#pragma once
// The robot mascot as every screen shows it: a rectangle object holding the
// rigged robot (legs, torso, arms with hands, head with hat and face
// accessory), its RobotAnimatorController and Animator, dressed from the saved
// choices when it becomes active.
//
//   auto* robot = RobotPrefab::Build(canvas, {0.2f, 0.5f}, {0, -40}, 700);
//   robot->PlayEmpezarPartida();

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

class RobotAnimatorController;
class RobotPartsSettings;

class RobotPrefab {
 public:
  // Design size of the robot's artwork in its own units (feet at the bottom).
  static constexpr float kDesignWidth = 420;
  static constexpr float kDesignHeight = 760;

  // Builds a robot `height` reference units tall whose rectangle sits at `pos`
  // from `anchor` of `parent`. `settings` defaults to the game's catalogue.
  static RobotAnimatorController* Build(SceneObject* parent, Vec2 anchor, Vec2 pos, float height,
                                        const std::string& name = "Robot",
                                        std::shared_ptr<const RobotPartsSettings> settings = nullptr);
};
