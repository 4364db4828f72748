/*
 * Holds one answer value with its label and glows; a press travels through the manager to its
 * input manager, so it does nothing until SetManagerAndIndex has run.
 */
#include "answers/Option.h"

#include <string>

#include "answers/InputManager.h"
#include "answers/OptionsManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void Option::B_Select() {
  if (manager && manager->input_manager) manager->input_manager->HandleOptionPressed(this);
}

void Option::SetOption(int val) {
  sol = val;
  if (text) text->SetText(std::to_string(val));
}

// Sets both glows each time, so going from wrong to right needs no Deselect between.
void Option::SetUIAs(bool correct) {
  if (shineCorrect) shineCorrect->SetEnabled(correct);
  if (shineWrong) shineWrong->SetEnabled(!correct);
}

void Option::Select(bool correct) {
  SetUIAs(correct);
  selected = true;
}

void Option::Deselect() {
  selected = false;
  if (shineCorrect) shineCorrect->SetEnabled(false);
  if (shineWrong) shineWrong->SetEnabled(false);
}

void Option::SetManagerAndIndex(OptionsManager* om, int index_) {
  manager = om;
  index = index_;
}
