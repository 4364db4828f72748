/*
 * Key and option presses come in through HandleInput and HandleOptionPressed, are dropped unless
 * Accepts() lets them pass, and go out through one callback list per kind of input. Digits carry
 * their value and options their pointer; the other keys carry nothing. ActiveInputSource
 * separately decides which container is on screen.
 */
#include "answers/InputManager.h"

#include "audio/AudioManager.h"
#include "model/ActivitySO.h"
#include "model/GameStatus.h"
#include "platform/system/Log.h"

void InputManager::SubscribeToKeyNumberInput(KeyNumberInput k) { keyNumberInputBroadcast.AddListener(std::move(k)); }

void InputManager::SubscribeToSpecialInput(KeySpecialInput k, VirtualKeyType vkt) {
  switch (vkt) {
    case VirtualKeyType::SKIP:
      SkipInputBroadcast.AddListener(std::move(k));
      break;
    case VirtualKeyType::CHECK:
      CheckInputBroadcast.AddListener(std::move(k));
      break;
    case VirtualKeyType::BORRAR:
      EraseInputBroadcast.AddListener(std::move(k));
      break;
    // Digits end up here too: they have their own subscribe call, so k is dropped with only a
    // warning.
    default:
      Log::Warning("El input al que estas intentando subscribirte no es una tecla especial");
      break;
  }
}

void InputManager::SubscribeToOption(OptionInput oi) { OptionInputBroadcast.AddListener(std::move(oi)); }

void InputManager::HandleInput(VirtualKeyType vk) {
  // Comes before the sounds, so a blocked key is silent as well.
  if (!Accepts()) return;
  const int code = static_cast<int>(vk);
  if (code >= 0 && code <= 9) {
    AudioManager::PlayEffect(numberInputEffect);
    keyNumberInputBroadcast.Invoke(code);
    return;
  }
  if (vk == VirtualKeyType::SKIP) {
    SkipInputBroadcast.Invoke();
  } else if (vk == VirtualKeyType::BORRAR) {
    AudioManager::PlayButtonBackEffect();
    EraseInputBroadcast.Invoke();
  } else {
    CheckInputBroadcast.Invoke();
  }
}

void InputManager::HandleOptionPressed(Option* op) {
  if (!Accepts()) return;
  OptionInputBroadcast.Invoke(op);
}

void InputManager::ActiveInputSource() {
  // Without a status or a selected activity the keypad is the fallback.
  const bool keypad =
      !gameStatusSO || !gameStatusSO->activity_selected || gameStatusSO->activity_selected->variant == 0;
  if (keyboardContainer) keyboardContainer->SetActive(keypad);
  if (optionContainer) optionContainer->SetActive(!keypad);
}
