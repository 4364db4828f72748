#include "robot/RobotPrefab.h"

#include "platform/ui/Animator.h"
#include "platform/ui/SpriteRenderer.h"
#include "robot/RobotAnimatorController.h"

// Clips (assets/anim/robot.json) address these objects by path from the
// robot's root, e.g. "Rig/Pose/Torso/ArmLeft": keep names and nesting.
//
// The rig, in design units with the origin between the feet and y up. Parents
// sit at the joints (hips, shoulders, neck) so clips can swing limbs and nod
// the head by rotating one object. Draw order is child order: legs behind the
// body, then the head with its hat and face accessory, the arms in front.
namespace {

struct SlotPlacement {
  const char* name;
  Vec2 position;  // from the parent object
  Vec2 size;      // drawn size of the sprite
  Vec2 pivot;     // where `position` sits on the sprite
};

constexpr SlotPlacement kLegLeft{"LegLeft", {-62, 205}, {66, 150}, {0.5f, 0.95f}};
constexpr SlotPlacement kLegRight{"LegRight", {62, 205}, {66, 150}, {0.5f, 0.95f}};
constexpr SlotPlacement kFoot{"Foot", {0, -162}, {120, 70}, {0.5f, 0.6f}};
constexpr SlotPlacement kArmLeft{"ArmLeft", {-148, 175}, {62, 160}, {0.5f, 0.92f}};
constexpr SlotPlacement kArmRight{"ArmRight", {148, 175}, {62, 160}, {0.5f, 0.92f}};
constexpr SlotPlacement kHand{"Hand", {0, -142}, {90, 90}, {0.5f, 0.62f}};
constexpr SlotPlacement kBody{"Body", {0, -20}, {280, 240}, {0.5f, 0.0f}};
constexpr SlotPlacement kAccessory{"Accessory", {0, 200}, {170, 130}, {0.5f, 1.0f}};
constexpr SlotPlacement kHead{"Head", {0, 0}, {300, 230}, {0.5f, 0.0f}};
constexpr SlotPlacement kEyes{"FaceAccessory", {0, 120}, {250, 110}, {0.5f, 0.5f}};
constexpr SlotPlacement kHat{"Hat", {0, 212}, {240, 170}, {0.5f, 0.12f}};

SpriteRenderer* Slot(SceneObject* parent, const SlotPlacement& place, const std::string& name, bool flip = false) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->transform().SetLocalPosition(Vec3(place.position));
  auto* sr = o->AddComponent<SpriteRenderer>();
  sr->size = place.size;
  sr->pivot = place.pivot;
  sr->flipX = flip;
  return sr;
}

SceneObject* Joint(SceneObject* parent, const std::string& name, Vec2 position) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->transform().SetLocalPosition(Vec3(position));
  return o;
}

}  // namespace

RobotAnimatorController* RobotPrefab::Build(SceneObject* parent, Vec2 anchor, Vec2 pos, float height,
                                            const std::string& name,
                                            std::shared_ptr<const RobotPartsSettings> settings) {
  SceneObject* root = SceneObject::CreateUI(name, parent);
  const float scale = height / kDesignHeight;
  root->transform().SetFixed(anchor, pos, {kDesignWidth * scale, height});

  // Feet on the bottom edge of the rectangle.
  SceneObject* rig = Joint(root, "Rig", {0, -height / 2});
  rig->transform().SetLocalScale({scale, scale, 1});

  // Jumps, squashes and turns move the pose; the rig keeps the placement.
  SceneObject* pose = Joint(rig, "Pose", {0, 0});

  auto* legL = Slot(pose, kLegLeft, "LegLeft");
  auto* footL = Slot(legL->owner(), kFoot, "FootLeft");
  auto* legR = Slot(pose, kLegRight, "LegRight", true);
  auto* footR = Slot(legR->owner(), kFoot, "FootRight", true);

  SceneObject* torso = Joint(pose, "Torso", {0, 215});
  auto* body = Slot(torso, kBody, "Body");
  auto* accessory = Slot(torso, kAccessory, "Accessory");
  SceneObject* neck = Joint(torso, "Neck", {0, 205});
  auto* head = Slot(neck, kHead, "Head");
  auto* eyes = Slot(head->owner(), kEyes, "FaceAccessory");
  auto* hat = Slot(head->owner(), kHat, "Hat");
  // Arms last: claps and facepalms cross the body and the face.
  auto* armL = Slot(torso, kArmLeft, "ArmLeft");
  auto* handL = Slot(armL->owner(), kHand, "HandLeft");
  auto* armR = Slot(torso, kArmRight, "ArmRight", true);
  auto* handR = Slot(armR->owner(), kHand, "HandRight", true);

  // The animator comes first: the controller takes it on creation.
  auto* animator = root->AddComponent<Animator>();
  animator->LoadController("anim/robot");
  animator->decorative = true;  // frames: its idle loop slows and settles when the screen is still
  auto* rac = root->AddComponent<RobotAnimatorController>();
  rac->robotPartsList = settings ? std::move(settings) : RobotPartsSettings::Game();
  rac->hatSpriteRenderer = hat;
  rac->headSpriteRenderer = head;
  rac->accesorySpriteRenderer = accessory;
  rac->accesoryEyesSpriteRenderer = eyes;
  rac->bodySpriteRenderer = body;
  rac->legLeftSpriteRenderer = legL;
  rac->feetLeftSpriteRenderer = footL;
  rac->legRightSpriteRenderer = legR;
  rac->feetRightSpriteRenderer = footR;
  rac->armLeftSpriteRenderer = armL;
  rac->handLeftSpriteRenderer = handL;
  rac->armRightSpriteRenderer = armR;
  rac->handRightSpriteRenderer = handR;
  return rac;
}
