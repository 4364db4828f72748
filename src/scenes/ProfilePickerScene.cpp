/*
 * Builds the screen of child cards and the panel that renames a child, and switches the saved data
 * to the child picked. Cards are laid out from the store's current list and are not updated in
 * place: renaming, adding or deleting changes the store and then loads the scene again. A tap on a
 * card first makes that child active and then applies its language and sound, because those are
 * read from whichever child is active. Rename, delete and add do their work in a callback given to
 * one parental gate that the cards share.
 */
#include "scenes/ProfilePickerScene.h"

#include <algorithm>
#include <tuple>

#include "audio/AudioManager.h"
#include "localization/LocalizationManager.h"
#include "localization/Localizator.h"
#include "look/Names.h"
#include "look/SceneKit.h"
#include "look/UIKit.h"
#include "model/DataManager.h"
#include "platform/core/Component.h"
#include "platform/core/Scenes.h"
#include "platform/media/Sprite.h"
#include "platform/system/Crypto.h"
#include "platform/system/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profiles/NameAlphabet.h"
#include "profiles/ProfileStore.h"
#include "robot/RobotAnimatorController.h"
#include "robot/RobotPartsSettings.h"
#include "robot/RobotPrefab.h"
#include "scenes/MenuScene.h"
#include "scenes/PersistentServices.h"
#include "shell/CurtainsManager.h"
#include "shell/ParentalGate.h"
#include "uikit/ButtonAnimated.h"

namespace {
// An index outside the table is clamped to its nearest end, so -1 gives blue and a too large index
// gives the last colour.
Color ColourOf(int index) {
  static constexpr Color colours[ProfileStore::kMaxProfiles] = {Palette::Blue,   Palette::Orange, Palette::Green,
                                                                Palette::Purple, Palette::Pink,   Palette::Yellow};
  return colours[std::clamp(index, 0, ProfileStore::kMaxProfiles - 1)];
}

// Dresses a card's robot in its child's pieces once the robot has dressed
// itself from the playing child's store.
class ProfileRobotDresser : public Component {
 public:
  Ref<RobotAnimatorController> robot;
  std::map<RobotPartType, int> pieces;

 protected:
  void OnStart() override {
    if (!robot) return;
    const auto& settings = RobotPartsSettings::Game();
    // An id of 0, or a part type without a list, passes a null piece on to the robot instead of
    // skipping the part, so that what the playing child wears there is not simply left on.
    for (const auto& [type, id] : pieces) {
      const RobotPartsSettings::PieceList* list = settings->ListFor(type);
      RobotPieceRef piece = list && id ? RobotPartsSettings::GetRobotPieceInList(*list, id) : nullptr;
      robot->UpdateRobotPart(type, piece.get());
    }
  }
};

void Reload() { Scenes::Load(SceneName::ProfilePicker); }

// The playing child's own choices from its store.
void ApplyChildChoices() {
  // These getters take no child id and answer for the active child, so call this only after the
  // store has switched.
  LocalizationManager::CambiarIdioma(DataManager::Idioma());
  AudioManager::SetMusic(DataManager::Music());
  AudioManager::SetSoundEffects(DataManager::SoundEffects());
}

// On-screen keys for a child's name (grown-ups, after the gate).
void OpenRenamePanel(int id) {
  SceneObject* root = SceneKit::DialogRoot("RenamePanel");
  SceneObject* card = SceneKit::Panel(root, "Card", {0.5f, 0.5f}, {0, 0}, {1720, 980})->owner();
  // The edited name is shared by the key listeners and lives only in this panel until OK stores
  // it. A child without a name starts from its displayed fallback, such as "Child 2".
  auto name = std::make_shared<std::string>(ProfilePickerScene::DisplayName(id));
  Text* preview = SceneKit::Label(card, "Name", *name, 76, {0.5f, 1}, {0, -100}, {1100, 120});
  preview->bold = true;
  Ref<Text> previewRef = preview;
  auto show = [previewRef, name] {
    if (previewRef) previewRef->SetText(name->empty() ? std::string("_") : *name);
  };
  auto type = [name, show](std::string next) {
    // The limit counts characters, not bytes: an accented letter takes two bytes in UTF-8 but
    // counts once. A text that would be too long is refused whole and the name stays as it was.
    if (Utf8::Length(next) > size_t(ProfileStore::kMaxNameLength)) return;
    *name = std::move(next);
    show();
  };
  const auto letters = NameAlphabet::For(LocalizationManager::Language());
  constexpr int cols = 12;
  constexpr float kw = 124, kh = 118, gap = 10;
  // Centres the columns: 12 keys at a pitch of 134 put the first key's centre at -737 and the last
  // at 737.
  const float left = -(cols - 1) * (kw + gap) / 2;
  for (size_t i = 0; i < letters.size(); ++i) {
    // Both operands of i / cols are integers, so it gives the row. Key 13 lands in column 1 of row
    // 1, at x = -603 and y = 102.
    const float x = left + float(i % cols) * (kw + gap), y = 230 - float(i / cols) * (kh + gap);
    auto key = SceneKit::BigButton(card, "Key" + std::to_string(i), letters[i].upper, "", {0.5f, 0.5f}, {x, y},
                                   {kw, kh}, Palette::Blue);
    // The letter is copied into the listener because the letters list is gone once this function
    // returns.
    key.button->onClick.AddListener([name, type, l = letters[i]] { type(NameAlphabet::Append(*name, l)); });
  }
  // Rounds the number of letter rows up. With 26 letters there are 3 rows, so the bottom keys sit
  // at 230 - 3 * 128 - 30 = -184, clear of the last letters at -26.
  const float lastRow = 230 - float((letters.size() + cols - 1) / cols) * (kh + gap) - 30;
  auto space = SceneKit::BigButton(card, "Space", "", "", {0.5f, 0.5f}, {-260, lastRow}, {520, kh}, Palette::SkyDeep);
  space.button->onClick.AddListener([name, type] {
    // Refuses a space at the start and a second one in a row.
    if (!name->empty() && name->back() != ' ') type(*name + " ");
  });
  auto erase =
      SceneKit::BigButton(card, "Erase", "", "icon_erase", {0.5f, 0.5f}, {130, lastRow}, {200, kh}, Palette::Orange);
  erase.button->onClick.AddListener([name, show] {
    *name = NameAlphabet::DropLast(*name);
    show();
  });
  Ref<SceneObject> rootRef = root;
  auto ok = SceneKit::BigButton(card, "OK", "", "icon_check", {0.5f, 0.5f}, {420, lastRow}, {260, kh}, Palette::Green);
  ok.button->onClick.AddListener([id, name, rootRef] {
    // A refused name leaves the panel open with the text as typed. After a successful rename the
    // reload replaces the whole scene, so the panel is not destroyed separately.
    if (!ProfileStore::Rename(id, *name)) return;  // an empty name keeps the old one
    AudioManager::PlayButtonForwardEffect();
    Reload();
  });
  auto close = SceneKit::RoundButton(card, "Close", "icon_close", {1, 1}, {-70, -70}, 120, Palette::Red);
  close.button->onClick.AddListener([rootRef] {
    AudioManager::PlayButtonBackEffect();
    if (rootRef) SceneObject::Destroy(rootRef.get());
  });
  show();
}

constexpr Vec2 kCardSize{250, 560};

// Under the card, away from where a child taps to play: rename, and delete
// when another child stays.
void ChildCardButtons(SceneObject* card, int id, bool several, const Ref<ParentalGate>& gateRef) {
  // With several children the button moves 60 to the left to make room for delete at 60 on the
  // right; an only child's card has it in the middle.
  auto rename = UIKit::AnimatedRoundButton(card, "Rename", "icon_erase", {0.5f, 0}, {several ? -60.f : 0.f, -100}, 90,
                                           Palette::Night);
  if (rename.icon) rename.icon->sprite = LoadSprite("sprites/profiles/pencil.svg");
  rename.animated->OnClickFunction.AddListener([gateRef, id] {
    if (gateRef) gateRef->Ask([id] { OpenRenamePanel(id); });
  });
  if (!several) return;
  auto del = UIKit::AnimatedRoundButton(card, "Delete", "icon_close", {0.5f, 0}, {60, -100}, 90, Palette::Red);
  del.animated->OnClickFunction.AddListener([gateRef, id] {
    if (!gateRef) return;
    gateRef->Ask([id] {
      // Removing the playing child makes the store's active id change. Comparing it before and
      // after tells whether another child's language and sound must now be applied; deleting a
      // child who is not playing leaves them alone.
      const int before = ProfileStore::ActiveId();
      if (ProfileStore::Remove(id)) Log::Info("Profiles: child " + std::to_string(id) + " deleted");
      if (ProfileStore::ActiveId() != before) ApplyChildChoices();
      Reload();
    });
  });
}

// One child's card: their robot as they dressed it, their name; a tap plays as them.
void ChildCard(SceneObject* row, const ChildProfile& p, float x, bool several, const Ref<ParentalGate>& gateRef) {
  const float w = kCardSize.x, h = kCardSize.y;
  // The child who played last wears a yellow frame.
  if (p.id == ProfileStore::ActiveId())
    SceneKit::Panel(row, "Playing", {0.5f, 0.5f}, {x, 0}, {w + 22, h + 22}, Palette::Yellow);
  Image* face = SceneKit::Panel(row, "Child" + std::to_string(p.id), {0.5f, 0.5f}, {x, 0}, {w, h}, ColourOf(p.colour));
  SceneObject* card = face->owner();
  SceneKit::Panel(card, "Window", {0.5f, 1}, {0, -200}, {w - 30, 360}, Palette::Cream);
  RobotAnimatorController* robot = RobotPrefab::Build(card, {0.5f, 1}, {0, -200}, 330, "Robot");
  auto* dresser = card->AddComponent<ProfileRobotDresser>();
  dresser->robot = robot;
  // The pieces are fetched by child id, so drawing the other children's robots does not switch the
  // playing child.
  dresser->pieces = ProfileStore::SavedRobotPieces(p.id);
  Text* name = SceneKit::Label(card, "Name", ProfilePickerScene::DisplayName(p.id), 46, {0.5f, 0}, {0, 70},
                               {w - 20, 90}, Palette::White);
  name->bold = true;
  name->autoSize = true;
  name->minFontSize = 22;
  auto* play = card->AddComponent<Button>();
  // Takes the id by value: p refers to an entry of the store's list, which may change while the
  // card is alive.
  play->onClick.AddListener([id = p.id] {
    AudioManager::PlayButtonForwardEffect();
    // The switch comes before the menu is loaded, so that the menu is built from this child's
    // data.
    ProfilePickerScene::PlayAs(id);
    CurtainsManager::BehindCurtains([] { Scenes::Load(SceneName::Menu); }, TypeOfCourtains::RIGHT_LEFT);
  });
  UIKit::AddPressSquash(card);
  ChildCardButtons(card, p.id, several, gateRef);
}

// The next colour nobody wears yet.
int FreeColour() {
  // Takes the lowest free index, so a deleted child's colour is used again: with 0, 1 and 3 taken
  // it returns 2. When no colour is free it falls back to 0.
  const auto& ps = ProfileStore::Profiles();
  for (int c = 0; c < ProfileStore::kMaxProfiles; ++c)
    if (std::none_of(ps.begin(), ps.end(), [&](const ChildProfile& q) { return q.colour == c; })) return c;
  return 0;
}

// The card that adds a child (behind the parents' gate).
void AddChildCard(SceneObject* row, float x, const Ref<ParentalGate>& gateRef) {
  Image* face = SceneKit::Panel(row, "AddChild", {0.5f, 0.5f}, {x, 0}, kCardSize, Palette::SkyDeep);
  SceneObject* card = face->owner();
  SceneKit::Picture(card, "Plus", "sprites/profiles/child.svg", {0.5f, 0.5f}, {0, 60}, {150, 150});
  Text* add =
      SceneKit::Label(card, "Label", "Add a child", 40, {0.5f, 0}, {0, 90}, {kCardSize.x - 20, 120}, Palette::White);
  add->autoSize = true;
  add->minFontSize = 20;
  Localizator::Add(add);
  auto* b = card->AddComponent<Button>();
  b->onClick.AddListener([gateRef] {
    if (!gateRef) return;
    gateRef->Ask([] {
      // Colour and number are worked out when the gate's callback runs, from the list as it is
      // then. With two children in the store the new one is saved as "Child 3" in the current
      // language.
      const int colour = FreeColour();
      const std::string name =
          LocalizationManager::LocalizeString("Child") + " " + std::to_string(ProfileStore::Profiles().size() + 1);
      ProfileStore::Add(name, colour);
      Reload();
    });
  });
  UIKit::AddPressSquash(card);
}

void BuildPicker() {
  SpawnPersistentServices();
  SceneObject* canvas = SceneKit::CanvasRoot("PickerCanvas", 0, Palette::Sky);
  Text* title =
      SceneKit::Label(canvas, "Title", "Who is playing?", 84, {0.5f, 1}, {0, -110}, {1400, 130}, Palette::White);
  title->bold = true;
  Localizator::Add(title);
  // One gate serves the whole screen. The listeners hold a Ref to it and check it before asking.
  ParentalGate* gate = ParentalGate::Build(nullptr, 700);
  Ref<ParentalGate> gateRef = gate;

  const auto& profiles = ProfileStore::Profiles();
  const bool canAdd = int(profiles.size()) < ProfileStore::kMaxProfiles;
  const int cards = int(profiles.size()) + (canAdd ? 1 : 0);
  constexpr float gap = 24;
  // Centres the row whatever its length. Three children and the add card make 4 cards at a step of
  // 274, so their centres lie at -411, -137, 137 and 411.
  const float step = kCardSize.x + gap, first = -(cards - 1) * step / 2;
  SceneObject* row = SceneObject::CreateUI("Children", canvas);
  row->transform().SetFixed({0.5f, 0.5f}, {0, -60}, {0, 0});
  for (size_t i = 0; i < profiles.size(); ++i)
    ChildCard(row, profiles[i], first + float(i) * step, profiles.size() > 1, gateRef);
  if (canAdd) AddChildCard(row, first + float(profiles.size()) * step, gateRef);
}
}  // namespace

void ProfilePickerScene::Register() {
  Scenes::Register(SceneName::ProfilePicker, [] { BuildPicker(); });
  // Three dressed children (use a scratch --data-dir: it adds them for real).
  Scenes::Register("DevProfilePicker", [] {
    // Only a store with a single child is filled, so opening the scene again does not add the
    // children twice.
    if (ProfileStore::Profiles().size() == 1) {
      const int first = ProfileStore::ActiveId();
      ProfileStore::Rename(first, "Lucía");
      DataManager::SetCurrentRobotPieceID(RobotPartType::HAT, 1);
      for (auto [name, colour, head] : {std::tuple{"Mateo", 1, 2}, std::tuple{"Sofía", 2, 3}}) {
        const auto id = ProfileStore::Add(name, colour);
        // The piece setters write to the active child, hence the switch before dressing each one
        // and the switch back to the first child after the loop.
        if (!id || !ProfileStore::SwitchTo(*id)) continue;
        DataManager::SetCurrentRobotPieceID(RobotPartType::HEAD, head);
        DataManager::SetCurrentRobotPieceID(RobotPartType::BODY, colour);
      }
      ProfileStore::SwitchTo(first);
    }
    BuildPicker();
  });
}

bool ProfilePickerScene::PlayAs(int profileId) {
  // Compared before the switch, which changes the active id. Picking the child who is already
  // playing succeeds without applying the choices again, and a failed switch leaves them
  // untouched.
  const bool changed = profileId != ProfileStore::ActiveId();
  if (!ProfileStore::SwitchTo(profileId)) return false;
  if (changed) ApplyChildChoices();
  return true;
}

std::string ProfilePickerScene::DisplayName(int profileId) {
  const ChildProfile* p = ProfileStore::Find(profileId);
  if (p && !p->name.empty()) return p->name;
  // The fallback number is the child's place in the list, not its id: an unnamed child with id 7
  // in second place is shown as "Child 2", and moves up when an earlier child is deleted.
  const auto& ps = ProfileStore::Profiles();
  const auto it = std::find_if(ps.begin(), ps.end(), [&](const ChildProfile& q) { return q.id == profileId; });
  return LocalizationManager::LocalizeString("Child") + " " + std::to_string(int(it - ps.begin()) + 1);
}
