#include "progression/TableLevelViewer.h"

#include "exercises/LevelingSystem.h"
#include "model/DataManager.h"
#include "model/GameSettingsSO.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

GameSettingsSO& TableLevelViewer::Settings() const {
  return gameSettings ? *gameSettings : GameSettingsSO::Game();
}

std::string TableLevelViewer::TableLabel(int table) { return std::to_string(table) + "<size=40>X.."; }

std::string TableLevelViewer::LevelText(int level, int maxLevel) {
  if (level < 10) return "0" + std::to_string(level);
  if (level < maxLevel) return std::to_string(level);
  return "MAX";
}

void TableLevelViewer::SetTableNumber(int table) {
  tableNumber = table;
  if (tableNumberText) tableNumberText->SetText(TableLabel(table));
}

void TableLevelViewer::OnStart() {
  // A new player starts with table 1 chosen.
  if (tableNumber == 1 && !DataManager::HasSeenSelectorIntro()) DataManager::SetTableSelectedStatus(1, true);
  UpdateUI();
}

void TableLevelViewer::UpdateUI() {
  const LevelingSystem* ls = Settings().levelingSystem.get();
  if (!ls) return;
  const int level = ls->GetCurrentLevel(tableNumber);
  if (currentLevelText) currentLevelText->SetText(LevelText(level, ls->maxLevel));
  SetFillUI(ls->GetPercentageToNextLevel(tableNumber));
}

void TableLevelViewer::DeactivateFills() {
  for (Image* f : {fill1.get(), fill2.get(), fill3.get(), fill4.get(), fill5.get()})
    if (f) f->gameObject()->SetActive(false);
}

void TableLevelViewer::SetFillUI(float fillAmount) {
  DeactivateFills();
  auto on = [](const Ref<Image>& f) {
    if (f) f->gameObject()->SetActive(true);
  };
  if (fillAmount > 0) on(fill1);
  if (fillAmount >= 0.3f) on(fill2);
  if (fillAmount >= 0.6f) on(fill3);
  if (fillAmount >= 0.9f) on(fill4);
}

void TableLevelViewer::OnToggleValueChange(bool newValue) {
  DataManager::SetTableSelectedStatus(tableNumber, newValue);
}
