#pragma once
// One player's play area as both activity scenes use it: the exercise in its
// two layouts (normal "7 x 8 = [ ]" and missing factor "7 x [ ] = 56"), the
// answer slot, the keypad (phone order, erase / 0 / check), the two option
// buttons, the skip button with its three indicators and the feedback
// bubbles, with every component wired: Player, InputManager, OptionsManager,
// Multiplicacion, MultiplicationManager, ActivityMessagesController and the
// hardware keyboard bridge.
//
// Objects are named for scripts: <name>/Inputs/Keypad/Key0..Key9, KeyErase,
// KeyCheck; <name>/Inputs/Options/Option0, Option1; <name>/Inputs/SkipGroup/Skip;
// <name>/Exercise/Normal/Slot.

#include <string>

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

class ActivityMessagesController;
class GameSettingsSO;
class GameStatus;
class InputManager;
class KeyboardAlternativeInput;
class Multiplicacion;
class MultiplicationManager;
class OptionsManager;
class Player;

class PlayerPrefab {
 public:
  // Positions are centres, in reference units from the bottom-left corner of
  // the parent's rect.
  struct Layout {
    Vec2 exercise{820, 620};
    float exerciseWidth = 1000;
    float exerciseHeight = 280;
    int numberFontSize = 170;
    Vec2 keypad{1620, 430};
    float keySize = 150;
    float keyGap = 18;
    Vec2 options{820, 330};
    Vec2 optionSize{380, 200};
    float optionGap = 60;
    Vec2 skip{820, 120};
    Vec2 bubble{820, 860};
  };

  struct Parts {
    SceneObject* root = nullptr;
    Player* player = nullptr;
    InputManager* input = nullptr;
    OptionsManager* options = nullptr;
    Multiplicacion* multiplicacion = nullptr;
    MultiplicationManager* sequencer = nullptr;
    ActivityMessagesController* messages = nullptr;
    KeyboardAlternativeInput* keyboard = nullptr;  // null unless asked for
    SceneObject* inputs = nullptr;                 // keypad, options and skip, under one CanvasGroup
    SceneObject* keypad = nullptr;
    SceneObject* optionContainer = nullptr;
    SceneObject* skip = nullptr;
    SceneObject* exercise = nullptr;
  };

  // Builds the area as a child of `parent` stretched over it. `withKeyboard`
  // adds the hardware keyboard bridge (one player per scene should have it).
  static Parts Build(SceneObject* parent, const std::string& name, const Layout& layout, GameStatus* status,
                     GameSettingsSO* settings, bool withKeyboard);
};
