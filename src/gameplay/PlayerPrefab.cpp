/*
 * Builds the whole interface of one player as a tree of scene objects: exercise panel, keypad,
 * offered answers, skip button and feedback bubbles. Build adds the logic components to the root
 * first, because the keys and options are given pointers to them as they are made, and collects
 * the pieces in a Parts struct that the builder functions fill and read. WireParts then connects
 * the finished pieces, and the optional keyboard bridge comes last, since it needs the keys. At
 * run time a keypad press goes through its VirtualKey, which was given the InputManager.
 */
#include "gameplay/PlayerPrefab.h"

#include <algorithm>

#include "answers/InputManager.h"
#include "answers/KeyboardAlternativeInput.h"
#include "answers/NumberSelection.h"
#include "answers/Option.h"
#include "answers/OptionsManager.h"
#include "answers/VirtualKey.h"
#include "audio/AudioEffects.h"
#include "exercises/Multiplicacion.h"
#include "gameplay/ActivityMessagesController.h"
#include "gameplay/MultiplicationManager.h"
#include "gameplay/Player.h"
#include "localization/Localizator.h"
#include "look/SceneKit.h"
#include "look/UIKit.h"
#include "platform/ui/Animator.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FocusFirst.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "uikit/ButtonAnimated.h"

namespace {
// Layout positions are measured from the parent's bottom-left corner, with y growing upward.
const Vec2 kBottomLeft{0, 0};

// The slot's three border colours: calm, "type here", "not this one".
constexpr Color kSlotIdle = Color::Hex(0x34508F);
constexpr Color kSlotSelected = Palette::Yellow;
constexpr Color kSlotWrong = Palette::Red;
constexpr Color kSlotAnswer = Color(0, 1, 0, 1);  // the green of right numbers: "this was the answer"
constexpr Color kExercisePanel = Palette::Night;

Text* Number(SceneObject* parent, const std::string& name, const std::string& text, int size, Vec2 pos, Vec2 box) {
  Text* t = SceneKit::Label(parent, name, text, size, kBottomLeft, pos, box, Palette::White);
  t->bold = true;
  t->wrap = false;
  t->autoSize = true;
  t->minFontSize = 40;
  t->followsSizeScale = false;  // 170 units already: larger text would push them out of the panel
  return t;
}

// Back image, border and label are handed to the NumberSelection, which recolours the border and
// writes the digits. The background remains a target for the click; the border lies over it and
// must let pointer events through.
NumberSelection* Slot(SceneObject* parent, Vec2 pos, Vec2 size, int fontSize) {
  SceneObject* o = SceneObject::CreateUI("Slot", parent);
  o->transform().SetFixed(kBottomLeft, pos, size);
  auto* back = o->AddComponent<Image>();
  back->sprite = LoadSprite("sprites/gameplay/slot_back.svg");
  back->color = kSlotIdle;
  SceneObject* bo = SceneObject::CreateUI("Border", o);
  bo->transform().SetStretch();
  auto* border = bo->AddComponent<Image>();
  border->sprite = LoadSprite("sprites/gameplay/slot_border.svg");
  border->color = kSlotIdle;
  border->raycastTarget = false;
  Text* number = SceneKit::Label(o, "Number", "", fontSize, {0.5f, 0.5f}, {0, 0}, size * 0.92f, Palette::White);
  number->bold = true;
  number->wrap = false;
  number->autoSize = true;
  number->minFontSize = 40;
  number->followsSizeScale = false;  // as large as the slot holds
  auto* slot = o->AddComponent<NumberSelection>();
  slot->nonSelected = kSlotIdle;
  slot->selected = kSlotSelected;
  slot->wrongAnswer = kSlotWrong;
  slot->rightAnswer = kSlotAnswer;
  slot->border = border;
  slot->background = back;
  slot->number = number;
  return slot;
}

// Pointers into the scene tree, which keeps the objects; nothing is freed through them. The field
// second is the other factor in the normal row and the product in the missing-factor row.
struct ExerciseRow {
  SceneObject* root;
  Text* first;
  Text* second;
  NumberSelection* slot;
};

// "a x b = [ ]" or, for the missing factor, "a x [ ] = p".
ExerciseRow Row(SceneObject* parent, const std::string& name, bool missingFactor, const PlayerPrefab::Layout& L) {
  ExerciseRow r{};
  r.root = SceneObject::CreateUI(name, parent);
  r.root->transform().SetStretch();
  const float w = L.exerciseWidth, h = L.exerciseHeight;
  // The parts add up to 0.9 of the width, which leaves 0.05 on either side. At a width of 1000 the
  // row starts at 50, and the numbers are 220, the signs 100 and the slot 260 wide.
  const float num = w * 0.22f, sign = w * 0.10f, slotW = w * 0.26f;
  const float total = num * 2 + sign * 2 + slotW;
  float x = (w - total) / 2;
  const float cy = h / 2;
  const Vec2 numBox{num, h * 0.8f};
  // Gives the centre of the next piece and moves x past it, so the calls must come in reading
  // order. At width 1000 the normal row's centres are 160, 320, 480, 640 and 820.
  auto place = [&](float width) {
    const float c = x + width / 2;
    x += width;
    return Vec2{c, cy};
  };
  r.first = Number(r.root, "First", "", L.numberFontSize, place(num), numBox);
  Number(r.root, "Times", "\u00D7", L.numberFontSize, place(sign), {sign, h * 0.8f})->color = Palette::Yellow;
  // The slot takes the second factor's place and the product goes last: at width 1000 the slot is
  // at 500, the equals sign at 680 and the product at 840.
  if (missingFactor) {
    r.slot = Slot(r.root, place(slotW), {slotW, h * 0.74f}, L.numberFontSize);
    Number(r.root, "Equals", "=", L.numberFontSize, place(sign), {sign, h * 0.8f})->color = Palette::Yellow;
    r.second = Number(r.root, "Product", "", L.numberFontSize, place(num), numBox);
  } else {
    r.second = Number(r.root, "Second", "", L.numberFontSize, place(num), numBox);
    Number(r.root, "Equals", "=", L.numberFontSize, place(sign), {sign, h * 0.8f})->color = Palette::Yellow;
    r.slot = Slot(r.root, place(slotW), {slotW, h * 0.74f}, L.numberFontSize);
  }
  return r;
}

// A square key. Its click goes through a VirtualKey that holds the input manager and the key's
// code, so a tap and the hardware keyboard, which presses these same buttons, take one path.
UIKit::AnimatedButtonParts Key(SceneObject* parent, const std::string& name, const std::string& label,
                               const std::string& icon, Vec2 pos, float size, Color color, Color textColor,
                               InputManager* input, VirtualKeyType code) {
  auto b = UIKit::AnimatedButton(parent, name, label, icon, kBottomLeft, pos, {size, size}, color, textColor);
  if (b.label) {
    b.label->fontSize = int(size * 0.5f);
    b.label->autoSize = false;
  }
  auto* vk = b.object->AddComponent<VirtualKey>();
  vk->input_manager = input;
  vk->key = code;
  Ref<VirtualKey> ref(vk);
  b.animated->OnClickFunction.AddListener([ref] {
    if (ref) ref->B_OnClick();
  });
  return b;
}

// Slightly larger than its button, so it shows as a rim: for 300 wide it is 348, 24 more on either
// side. It starts switched off and lets pointer events through to the button.
Image* Glow(SceneObject* parent, const std::string& name, const std::string& sprite, Vec2 size) {
  SceneObject* o = SceneObject::CreateUI(name, parent);
  o->transform().SetFixed({0.5f, 0.5f}, {0, 0}, size * 1.16f);
  auto* img = o->AddComponent<Image>();
  img->sprite = LoadSprite(sprite);
  img->raycastTarget = false;
  img->SetEnabled(false);
  return img;
}

// Fills the bubble group and starts inactive. The bubbles lie on top of one another, so just the
// one for the current message should be active.
SceneObject* Bubble(SceneObject* parent, const std::string& name, const std::string& sprite) {
  SceneObject* o = SceneObject::CreateUI(name, parent);
  o->transform().SetStretch();
  auto* img = o->AddComponent<Image>();
  img->sprite = LoadSprite(sprite);
  img->raycastTarget = false;
  o->SetActive(false);
  return o;
}

Text* BubbleText(SceneObject* bubble, const std::string& name, const std::string& text, int size, Vec2 pos, Vec2 box,
                 bool words = false) {
  Text* t = SceneKit::Label(bubble, name, text, size, kBottomLeft, pos, box, Palette::White);
  t->bold = true;
  // Words may take a second line when that leaves them larger ("Hier ist die
  // Lösung!"); numbers stay on one.
  t->wrap = words;
  t->lineSpacing = words ? 0.85f : 1.0f;
  t->autoSize = true;
  t->minFontSize = 24;
  return t;
}
// The keypad's keys the hardware keyboard bridge presses.
struct KeypadKeys {
  // Indexed by the digit itself, not by place in the keypad: 0 comes first here though its key is
  // in the bottom row.
  std::array<SceneObject*, 10> digits{};
  UIKit::AnimatedButtonParts erase, check;
};

// Keypad: 1 2 3 / 4 5 6 / 7 8 9 / erase 0 check, as on phones.
KeypadKeys BuildKeypad(PlayerPrefab::Parts& p, const PlayerPrefab::Layout& L) {
  p.keypad = SceneObject::CreateUI("Keypad", p.inputs);
  p.keypad->transform().SetStretch();
  const float step = L.keySize + L.keyGap;
  // L.keypad is the centre of a grid of 3 columns and 4 rows, so column 1 has no offset and the
  // rows lie at 1.5, 0.5, -0.5 and -1.5 steps. With a step of 160, key 1 is 160 left of the centre
  // and 240 above it.
  auto keyPos = [&](int col, int row) { return Vec2{L.keypad.x + (col - 1) * step, L.keypad.y + (1.5f - row) * step}; };
  KeypadKeys k;
  for (int d = 1; d <= 9; ++d) {
    // Digit 6 gives 5 / 3 = 1 and 5 % 3 = 2, the right end of the second row.
    const int row = (d - 1) / 3, col = (d - 1) % 3;
    // The cast relies on VirtualKeyType giving the keys 1 to 9 the values 1 to 9; zero is named on
    // its own below.
    k.digits[d] = Key(p.keypad, "Key" + std::to_string(d), std::to_string(d), "", keyPos(col, row), L.keySize,
                      Palette::Cream, Palette::Night, p.input, static_cast<VirtualKeyType>(d))
                      .object;
  }
  k.digits[1]->AddComponent<FocusFirst>();  // focus: the keyboard starts on the keypad
  k.erase = Key(p.keypad, "KeyErase", "", "icon_erase", keyPos(0, 3), L.keySize, Palette::Orange, Palette::White,
                p.input, VirtualKeyType::BORRAR);
  k.digits[0] = Key(p.keypad, "Key0", "0", "", keyPos(1, 3), L.keySize, Palette::Cream, Palette::Night, p.input,
                    VirtualKeyType::CERO)
                    .object;
  k.check = Key(p.keypad, "KeyCheck", "", "icon_check", keyPos(2, 3), L.keySize, Palette::Green, Palette::White,
                p.input, VirtualKeyType::CHECK);
  return k;
}

// Two offered answers, each with its right and wrong glow.
void BuildOfferedAnswers(PlayerPrefab::Parts& p, const PlayerPrefab::Layout& L) {
  p.optionContainer = SceneObject::CreateUI("Options", p.inputs);
  p.optionContainer->transform().SetStretch();
  p.options->input_manager = p.input;
  for (int i = 0; i < 2; ++i) {
    // The pair is centred on L.options. At 400 wide with a gap of 40 the centres lie 220 to the
    // left and to the right.
    const float dx = (i == 0 ? -1 : 1) * (L.optionSize.x + L.optionGap) / 2;
    auto b = UIKit::AnimatedButton(p.optionContainer, "Option" + std::to_string(i), "0", "", kBottomLeft,
                                   {L.options.x + dx, L.options.y}, L.optionSize, Palette::Blue, Palette::White);
    if (b.label) {
      b.label->fontSize = int(L.optionSize.y * 0.55f);
      b.label->autoSize = true;
    }
    b.object->AddComponent<FocusFirst>();  // focus: or on the offered answers
    auto* op = b.object->AddComponent<Option>();
    op->baseImage = b.image;
    op->text = b.label;
    op->shineCorrect = Glow(b.object, "ShineCorrect", "sprites/gameplay/glow_right.svg", L.optionSize);
    op->shineWrong = Glow(b.object, "ShineWrong", "sprites/gameplay/glow_wrong.svg", L.optionSize);
    // The index given here matches the option's place in the list filled below; Player lights
    // options by that place.
    op->SetManagerAndIndex(p.options, i);
    Ref<Option> ref(op);
    b.animated->OnClickFunction.AddListener([ref] {
      if (ref) ref->B_Select();
    });
    p.options->options.push_back(op);
  }
  // The input manager gets both containers here, which is why the keypad has to be built before
  // the options.
  p.input->keyboardContainer = p.keypad;
  p.input->optionContainer = p.optionContainer;
}

// Skip, with three bolts that go out one by one.
void BuildSkip(PlayerPrefab::Parts& p, const PlayerPrefab::Layout& L) {
  // A group of its own, so UpdateSkipsUI can dim the button and its bolts together while the other
  // inputs stay as they are.
  SceneObject* skipGroup = SceneObject::CreateUI("SkipGroup", p.inputs);
  skipGroup->transform().SetStretch();
  p.player->skipsCG = skipGroup->AddComponent<CanvasGroup>();
  auto skip = UIKit::AnimatedButton(skipGroup, "Skip", "Skip", "icon_skip", kBottomLeft, {L.skip.x - 100, L.skip.y},
                                    {320, 130}, Palette::Purple, Palette::White);
  if (skip.label) {
    skip.label->fontSize = 48;
    skip.label->minFontSize = 24;
    skip.label->autoSize = true;
    Localizator::Add(skip.label);
  }
  auto* vk = skip.object->AddComponent<VirtualKey>();
  vk->input_manager = p.input;
  vk->key = VirtualKeyType::SKIP;
  Ref<VirtualKey> ref(vk);
  skip.animated->OnClickFunction.AddListener([ref] {
    if (ref) ref->B_OnClick();
  });
  p.skip = skip.object;
  Image* fills[3]{};
  for (int i = 0; i < 3; ++i) {
    // The button spans -260 to +60 around L.skip.x and the bolts sit at +110, +180 and +250, each
    // 60 wide, so 20 stay free between button and first bolt and 10 between bolts.
    const Vec2 pos{L.skip.x + 110 + i * 70.0f, L.skip.y};
    // The empty socket is made first and the bolt after it at the same place, so a switched-off
    // fill leaves the socket visible.
    SceneKit::Picture(skipGroup, "SkipSlot" + std::to_string(i + 1), "sprites/gameplay/bolt_slot.svg", kBottomLeft, pos,
                      {60, 76});
    fills[i] = SceneKit::Picture(skipGroup, "SkipFill" + std::to_string(i + 1), "sprites/gameplay/bolt.svg",
                                 kBottomLeft, pos, {60, 76});
  }
  // Numbered from left to right; spent skips take them away starting with the third, so the row
  // empties from the right.
  p.player->skipFill1 = fills[0];
  p.player->skipFill2 = fills[1];
  p.player->skipFill3 = fills[2];
}

// The right-answer bubble with points and combo side by side, the pair
// centred (the points alone without a combo).
SceneObject* ScoreBubble(SceneObject* bubbles, ActivityMessagesController* messages, Vec2 textCentre, Vec2 textBox) {
  SceneObject* rightScore = Bubble(bubbles, "RightWithScore", "sprites/gameplay/bubble_right.svg");
  SceneObject* scoreRow = SceneObject::CreateUI("Row", rightScore);
  scoreRow->transform().SetFixed(kBottomLeft, textCentre, textBox);
  auto* scoreRowLayout = scoreRow->AddComponent<HorizontalLayoutGroup>();
  scoreRowLayout->childAlignment = TextAlign::Center;
  scoreRowLayout->spacing = 6;
  messages->scoreBaseText = BubbleText(scoreRow, "Points", "+10", 72, {0, 0}, {180, textBox.y});
  SceneObject* combo = SceneObject::CreateUI("Combo", scoreRow);
  combo->transform().SetFixed(kBottomLeft, {0, 0}, {150, textBox.y});
  Text* comboText = BubbleText(combo, "Count", "X2", 72, {75, textBox.y / 2}, {150, textBox.y});
  comboText->color = Palette::Yellow;
  messages->comboCounterGO = combo;
  messages->comboCountText = comboText;
  return rightScore;
}

// Feedback bubbles, faded in and out by their animator.
void BuildBubbles(PlayerPrefab::Parts& p, const PlayerPrefab::Layout& L) {
  SceneObject* bubbles = SceneObject::CreateUI("Bubbles", p.root);
  bubbles->transform().SetFixed(kBottomLeft, L.bubble, {460, 180});
  auto* bubblesCG = bubbles->AddComponent<CanvasGroup>();
  // Invisible until the animator fades the group in. Pointer events pass through it, so a bubble
  // does not block what lies beneath.
  bubblesCG->alpha = 0;
  bubblesCG->blocksRaycasts = false;
  auto* bubbleAnim = bubbles->AddComponent<Animator>();
  bubbleAnim->LoadController("anim/gameplay_bubbles");
  // Added before ScoreBubble runs, which stores its texts in it, and before WireParts, which hands
  // it to the player.
  p.messages = p.root->AddComponent<ActivityMessagesController>();
  p.messages->animator = bubbleAnim;
  // Texts sit in the body right of the round icon (its centre at 62, 100 of
  // the 460x180 art), level with the icon's middle.
  const Vec2 textCentre{272, 100}, textBox{320, 130};
  SceneObject* right = Bubble(bubbles, "Right", "sprites/gameplay/bubble_right.svg");
  Localizator::Add(BubbleText(right, "Text", "Well done!", 60, textCentre, textBox, true));
  SceneObject* rightScore = ScoreBubble(bubbles, p.messages, textCentre, textBox);
  SceneObject* wrong = Bubble(bubbles, "Wrong", "sprites/gameplay/bubble_wrong.svg");
  Localizator::Add(BubbleText(wrong, "Text", "Try again!", 60, textCentre, textBox, true));
  SceneObject* wrongShown = Bubble(bubbles, "WrongAnswerShown", "sprites/gameplay/bubble_wrong.svg");
  Localizator::Add(BubbleText(wrongShown, "Text", "Here's the answer!", 60, textCentre, textBox, true));
  SceneObject* wrongTime = Bubble(bubbles, "WrongWithTime", "sprites/gameplay/bubble_wrong.svg");
  // Not given to Localizator, like the record text below: these are filled in while playing and
  // are not fixed phrases.
  Text* timeText = BubbleText(wrongTime, "Time", "", 60, textCentre, textBox);
  SceneObject* record = Bubble(bubbles, "Record", "sprites/gameplay/bubble_right.svg");
  p.messages->recordText = BubbleText(record, "Text", "", 60, textCentre, textBox, true);
  p.messages->recordMessageGO = record;
  p.messages->rightMessageGO = right;
  p.messages->rightMessageWithScoreGO = rightScore;
  p.messages->wrongMessageGO = wrong;
  p.messages->wrongMessageWithTimeGO = wrongTime;
  p.messages->wrongAnswerShownMessageGO = wrongShown;
  p.messages->timeText = timeText;
  p.messages->rightFractionSound = AudioEffects::Get("right");
  p.messages->wrongFractionSound = AudioEffects::Get("wrong");
}

// The exercise's logic, its sequencer and the player, each told of the others.
void WireParts(PlayerPrefab::Parts& p, GameStatus* status, GameSettingsSO* settings, const ExerciseRow& normal,
               const ExerciseRow& missing) {
  p.multiplicacion->game_settings = settings;
  p.multiplicacion->game_status = status;
  p.multiplicacion->option_manager = p.options;
  p.multiplicacion->player = p.player;
  p.sequencer->gameStatusSO = status;
  p.sequencer->gameSettingsSO = settings;
  p.sequencer->multNormalContainer = normal.root;
  p.sequencer->mult2Container = missing.root;
  p.sequencer->mult1 = normal.first;
  p.sequencer->mult2 = normal.second;
  // Both rows are wired; SetMultiplicationGUI picks one by activity kind and hands its slot to the
  // player, which is why numberEditable is not set here.
  p.sequencer->editableNumber = normal.slot;
  p.sequencer->mult1_m2 = missing.first;
  p.sequencer->mult2_m2 = missing.second;
  p.sequencer->editableNumber_m2 = missing.slot;
  p.sequencer->multiplication = p.multiplicacion;
  p.sequencer->player = p.player;
  Player* pl = p.player;
  pl->gameStatusSO = status;
  pl->gameSettingsSO = settings;
  pl->option_manager = p.options;
  pl->input_manager = p.input;
  pl->multiplicationManager = p.sequencer;
  pl->multiplicacion = p.multiplicacion;
  pl->activityMessagesController = p.messages;
}

// The hardware keyboard presses the keypad's keys.
void AddKeyboard(PlayerPrefab::Parts& p, const KeypadKeys& keys) {
  p.keyboard = p.root->AddComponent<KeyboardAlternativeInput>();
  for (int d = 0; d < 10; ++d) {
    p.keyboard->button[d] = keys.digits[d];
    // Digits go in from 0 to 9, then check and erase, so with a Selectable on each digit check has
    // index 10 and erase 11.
    if (auto* s = keys.digits[d]->GetComponent<Selectable>()) p.keyboard->keyboardButtons.push_back(s);
  }
  p.keyboard->buttonCheck = keys.check.object;
  p.keyboard->buttonErase = keys.erase.object;
  p.keyboard->keyboardButtons.push_back(keys.check.animated);
  p.keyboard->keyboardButtons.push_back(keys.erase.animated);
}
}  // namespace

// The pointers returned in Parts belong to the scene tree under parent. The player's race counter
// and uppperPlayer are not set here and keep their defaults unless the caller sets them.
PlayerPrefab::Parts PlayerPrefab::Build(SceneObject* parent, const std::string& name, const Layout& L,
                                        GameStatus* status, GameSettingsSO* settings, bool withKeyboard) {
  Parts p;
  p.root = SceneObject::CreateUI(name, parent);
  p.root->transform().SetStretch();

  p.input = p.root->AddComponent<InputManager>();
  p.options = p.root->AddComponent<OptionsManager>();
  p.multiplicacion = p.root->AddComponent<Multiplicacion>();
  p.sequencer = p.root->AddComponent<MultiplicationManager>();
  p.player = p.root->AddComponent<Player>();
  p.input->gameStatusSO = status;
  p.input->numberInputEffect = AudioEffects::Get("keyTap");

  // The exercise, on a dark panel so white and green numbers stand out.
  Image* panel =
      SceneKit::Panel(p.root, "Exercise", kBottomLeft, L.exercise, {L.exerciseWidth, L.exerciseHeight}, kExercisePanel);
  p.exercise = panel->owner();
  // Both rows stretch over the same panel, so one of them has to be hidden; the sequencer does
  // that.
  ExerciseRow normal = Row(p.exercise, "Normal", false, L);
  ExerciseRow missing = Row(p.exercise, "MissingFactor", true, L);

  // Everything the player presses, in one group the scene can fade.
  p.inputs = SceneObject::CreateUI("Inputs", p.root);
  p.inputs->transform().SetStretch();
  p.inputs->AddComponent<CanvasGroup>();
  const KeypadKeys keys = BuildKeypad(p, L);
  BuildOfferedAnswers(p, L);
  BuildSkip(p, L);
  BuildBubbles(p, L);
  WireParts(p, status, settings, normal, missing);
  if (withKeyboard) AddKeyboard(p, keys);
  return p;
}
