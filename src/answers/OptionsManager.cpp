/*
 * Links the options to this manager, numbered from 0 in list order; empty entries are skipped but
 * still use up a position.
 */
#include "answers/OptionsManager.h"

#include "answers/Option.h"

void OptionsManager::DeselectAllOptions() {
  for (auto& o : options)
    if (o) o->Deselect();
}

void OptionsManager::SetOptionIndex() {
  for (size_t i = 0; i < options.size(); ++i)
    if (options[i]) options[i]->SetManagerAndIndex(this, int(i));
}

int OptionsManager::IndexOf(const Option* op) const {
  if (!op) return -1;
  for (size_t i = 0; i < options.size(); ++i)
    if (options[i].get() == op) return int(i);
  return -1;
}
