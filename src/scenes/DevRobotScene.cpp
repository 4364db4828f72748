#include "scenes/DevRobotScene.h"

#include <functional>
#include <string>
#include <vector>

#include "look/Names.h"
#include "look/SceneKit.h"
#include "platform/core/Scenes.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "robot/RobotAnimatorController.h"
#include "robot/RobotPrefab.h"
#include "robot/RobotTestButton.h"
#include "scenes/PersistentServices.h"

namespace {

// Dresses one robot of the showcase after it has dressed itself from the
// saved choices. Outfits name their pieces, so the catalogue can be reordered.
class DevRobotOutfit : public Component {
 public:
  Ref<RobotAnimatorController> robot;
  std::vector<std::string> pieceNames;

 protected:
  void OnStart() override {
    if (!robot || !robot->robotPartsList) return;
    for (const auto& piece : robot->robotPartsList->AllPieces())
      for (const auto& n : pieceNames)
        if (piece->name == n) {
          robot->UpdateRobotPart(piece->robotPartType, piece.get());
          robot->UpdateRobotPart(piece->excludePartType, nullptr);
        }
  }
};

// Together the outfits wear every piece of the catalogue once.
const std::vector<std::vector<std::string>> kOutfits = {
    {"Pirate hat", "Eye patch", "Pirate vest", "Crab claws"},
    {"Chef hat", "Bow tie", "Boxing springs", "Spring sneakers"},
    {"Knight helmet", "Knight armour", "Knight gauntlets", "Wheels"},
    {"Astronaut helmet", "Space suit", "Rocket boots"},
    {"Crown", "Cat face", "Heart glasses", "Gold medal"},
    {"Wizard hat", "Panda face", "Goggles", "Striped scarf", "Octopus sleeves"},
    {"Propeller cap", "Sunglasses", "Sheriff star", "Hero suit"},
    {"Top hat", "Dino feet"},
};

struct Reaction {
  const char* label;
  bool play;  // a named state; false: the random right-answer draw
};
constexpr Reaction kReactions[] = {
    {"Idle1", true},       {"ldle2", true},         {"Combo", true},        {"Empezar Partida", true},
    {"FinPartida1", true}, {"FinPartida2", true},   {"Nuevo Record", true}, {"Acierto1", true},
    {"Acierto2", true},    {"Acierto3", true},      {"Acierto4", true},     {"Acierto5", true},
    {"Fallo1", true},      {"Fallo2", true},        {"Fallo3", true},       {"Fallo4", true},
    {"Fallo5", true},      {"Random right", false},
};

}  // namespace

void BuildDevRobot() {
  SpawnPersistentServices();
  SceneObject* root = SceneKit::CanvasRoot("Canvas");
  SceneKit::Label(root, "Title", "Robot workshop", 56, {0.5f, 1}, {0, -50}, {900, 80}, Palette::White);

  // The big robot on the left plays the reactions.
  RobotAnimatorController* big = RobotPrefab::Build(root, {0, 0}, {250, 400}, 680, "BigRobot");

  // The dressed robots in a row.
  for (size_t i = 0; i < kOutfits.size(); ++i) {
    auto* r = RobotPrefab::Build(root, {0, 1}, {570.0f + i * 180.0f, -310}, 340, "Outfit" + std::to_string(i + 1));
    auto* o = r->owner()->AddComponent<DevRobotOutfit>();
    o->robot = r;
    o->pieceNames = kOutfits[i];
  }

  // Reaction buttons, three rows of six: every state of the robot's
  // animator, and the right-answer draw from its bag.
  Text* playing = SceneKit::Label(root, "Playing", "", 40, {0, 0}, {1180, 560}, {900, 60}, Palette::Night);
  Ref<RobotAnimatorController> bigRef(big);
  int n = 0;
  for (const Reaction& r : kReactions) {
    const int row = n / 6, col = n % 6;
    std::string objName = std::string("Play") + r.label;
    std::erase(objName, ' ');  // scripts tap single words
    auto b = SceneKit::BigButton(root, objName, "", "", {0, 0}, {610.0f + col * 228.0f, 460.0f - row * 150.0f},
                                 {218, 130}, Palette::Blue);
    if (!b.label)
      b.label = SceneKit::Label(b.object, "Label", "", 30, {0.5f, 0.5f}, {0, 4}, {200, 100}, Palette::White);
    b.label->fontSize = 30;
    if (r.play) {
      auto* t = b.object->AddComponent<RobotTestButton>();
      t->_animator = big->owner()->GetComponent<Animator>();
      t->animToPlay = r.label;
      t->buttonText = b.label;
      Ref<RobotTestButton> tref(t);
      b.button->onClick.AddListener([tref, playing] {
        if (!tref) return;
        tref->Pressed();
        playing->SetText("Playing: " + tref->animToPlay);
      });
    } else {
      b.label->SetText(r.label);
      b.button->onClick.AddListener([bigRef, playing] {
        if (!bigRef) return;
        bigRef->PlayRandomRightAnim();
        playing->SetText("Playing: " + bigRef->lastRequestedState());
      });
    }
    ++n;
  }
}

void RegisterDevRobotScene() {
  Scenes::Register(SceneName::DevRobot, [] { BuildDevRobot(); });
}
