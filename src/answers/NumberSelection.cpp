/*
 * Keeps the typed number in value and mirrors it in the label, with isEmpty telling a blank slot
 * from one holding 0. MarkAsWrong and ShowAnswer leave a mark as well as a border colour, and the
 * next Select wipes a marked slot so that typing starts afresh.
 */
#include "answers/NumberSelection.h"

#include <string>

#include "audio/AudioManager.h"
#include "platform/system/Log.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void NumberSelection::OnStart() {
  // A slot selected before its start keeps its selected border.
  if (isSelected) return;
  if (background) background->color = nonSelected;
  SetBorder(nonSelected);
}

void NumberSelection::SetBorder(Color c) {
  if (border) border->color = c;
}

void NumberSelection::SetLabel(const std::string& s) {
  if (number) number->SetText(s);
}

void NumberSelection::AddNumber(int numero) {
  // A 0 is replaced rather than extended: 0 then 5 gives 5.
  if (!isEmpty && value != 0) {
    const int next = value * 10 + numero;
    // 12 and 3 make 123; a further 4 would make 1234, so it is refused and the slot stays at 123.
    if (next >= 1000) {
      Log::Info("No puedes meter más numeros!!");
      return;
    }
    value = next;
    // The label always reads as the value (the same as appending a digit).
    SetLabel(std::to_string(value));
    return;
  }
  value = numero;
  SetLabel(std::to_string(numero));
  isEmpty = false;
}

void NumberSelection::RemoveNumber() {
  SetLabel("");
  isEmpty = true;
  value = 0;
}

void NumberSelection::Clean() {
  SetLabel("");
  value = 0;
  SetBorder(nonSelected);
  markedAsWrong = false;
  markedAsAnswer = false;
  isEmpty = true;
}

void NumberSelection::Select() {
  // Clean also resets the border, so it has to run before the selected colour is set.
  if (markedAsWrong || markedAsAnswer) Clean();
  SetBorder(selected);
  markedAsWrong = false;
  isSelected = true;
}

void NumberSelection::Deselect() {
  SetBorder(nonSelected);
  isSelected = false;
}

void NumberSelection::MarkAsWrong() {
  SetBorder(wrongAnswer);
  markedAsWrong = true;
}

void NumberSelection::ShowAnswer(int answer) {
  value = answer;
  isEmpty = false;
  markedAsWrong = false;
  markedAsAnswer = true;
  SetLabel(std::to_string(answer));
  SetBorder(rightAnswer);
  if (number) number->color = rightAnswer;
}

void NumberSelection::OnPointerClick(PointerEventData& e) {
  e.Use();
  AudioManager::PlayButtonForwardEffect();
  Select();
}
