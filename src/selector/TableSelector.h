#pragma once
// One toggle of a table picker, standing for one multiplication table. In a
// single-table picker (the toggles share a ToggleGroup) exactly one table is
// chosen and stored as SingleTableSelected; in a multi-table picker each
// table is stored on or off by itself.

#include "platform/core/Component.h"

class TextGraphic;
class Toggle;

class TableSelector : public Component {
 public:
  int tableNumber = 1;
  bool singleTableSelector = false;
  Ref<Toggle> tableToggle;  // its onValueChanged is wired to OnToggleValueChange
  Ref<TextGraphic> tableNumberText;

  // What the editor does when the table number is set: "7X..".
  void SetTableNumber(int table);
  // The stored choice for this toggle.
  bool StoredValue() const;
  void UpdateUI();
  void OnToggleValueChange(bool newValue);

 protected:
  void OnStart() override { UpdateUI(); }
};
