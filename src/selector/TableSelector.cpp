/*
 * Connects one toggle with the stored table choice: the toggle is set from StoredValue at start,
 * and its changes are written back through OnToggleValueChange.
 */
#include "selector/TableSelector.h"

#include "model/DataManager.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

void TableSelector::SetTableNumber(int table) {
  tableNumber = table;
  if (tableNumberText) tableNumberText->SetText(std::to_string(table) + "X..");
}

bool TableSelector::StoredValue() const {
  // A single picker compares the one stored number with its own, so at most one table matches; a
  // multiple picker reads this table's own flag.
  return singleTableSelector ? DataManager::SingleTableSelected() == tableNumber
                             : DataManager::GetTableSelectedStatus(tableNumber);
}

void TableSelector::UpdateUI() {
  if (tableToggle) tableToggle->SetIsOn(StoredValue());
}

void TableSelector::OnToggleValueChange(bool newValue) {
  if (singleTableSelector && newValue)
    DataManager::SetSingleTableSelected(tableNumber);
  else
    DataManager::SetTableSelectedStatus(tableNumber, newValue);
}
