#include "answers/KeyboardAlternativeInput.h"

#include "answers/NumberSelection.h"
#include "platform/system/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Selectable.h"

namespace {
// Pointer id of keyboard presses, apart from the mouse, fingers and scripts.
constexpr int kKeyboardPointer = 80;

template <class F>
void SendToHandlers(SceneObject* target, uint32_t bit, F&& call) {
  if (!target || !target->activeInHierarchy()) return;
  PointerEventData e;
  e.pointerId = kKeyboardPointer;
  const Rect r = target->transform().WorldRect();
  e.position = e.pressPosition = {r.x + r.width / 2, r.y + r.height / 2};
  e.pointerPress = target;
  e.rawPointerPress = target;
  e.eligibleForClick = true;
  e.clickCount = 1;
  std::vector<Ref<Component>> handlers;
  for (const auto& c : target->components())
    if ((c->PointerEventMask() & bit) && EventSystem::Receives(c.get())) handlers.emplace_back(c.get());
  for (auto& h : handlers)
    if (Component* c = h.get(); c && c->isLive()) call(*c, e);
}
}  // namespace

void KeyboardAlternativeInput::PressOn(SceneObject* target) {
  SendToHandlers(target, kPointerDown, [](Component& c, PointerEventData& e) { c.OnPointerDown(e); });
}

void KeyboardAlternativeInput::ReleaseAndClickOn(SceneObject* target) {
  SendToHandlers(target, kPointerUp, [](Component& c, PointerEventData& e) { c.OnPointerUp(e); });
  SendToHandlers(target, kPointerClick, [](Component& c, PointerEventData& e) { c.OnPointerClick(e); });
}

void KeyboardAlternativeInput::OnUpdate() {
  auto bridge = [this](Key k, SceneObject* target) {
    if (!target) return;
    // A key pressed and let go between two frames reads as both in one
    // frame; it still presses the button once.
    if (Input::GetKeyDown(k)) PressOn(target);
    if (Input::GetKeyUp(k)) ReleaseAndClickOn(target);
  };
  // focus: a typed answer is checked by Return again, whatever is focused;
  // a Return that pressed the focused element is not the check key's.
  if (Input::DigitDown() >= 0 || Input::GetKeyDown(Key::BackSpace)) FocusNavigator::YieldReturn();
  for (int d = 0; d < 10; ++d) {
    bridge(static_cast<Key>(static_cast<int>(Key::D0) + d), button[d].get());
    bridge(static_cast<Key>(static_cast<int>(Key::Keypad0) + d), button[d].get());
  }
  if (!FocusNavigator::TookKey(Key::Return)) bridge(Key::Return, buttonCheck.get());
  bridge(Key::BackSpace, buttonErase.get());

  if (numeratorSelector && denoSelector && (Input::GetKeyDown(Key::Up) || Input::GetKeyDown(Key::Down))) {
    if (denoSelector->isSelected)
      numeratorSelector->Select();
    else
      denoSelector->Select();
  }
}

void KeyboardAlternativeInput::OnStart() {
  // focus: with two answer slots the up and down arrows are the slots', not the focus's.
  if (numeratorSelector && denoSelector) FocusNavigator::LeaveKeysTo(this, {Key::Up, Key::Down});
}

void KeyboardAlternativeInput::SetButtonsInteractibility(bool interactable) {
  for (auto& b : keyboardButtons)
    if (b) b->interactable = interactable;
}
